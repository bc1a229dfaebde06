/*
 * Keeps the installed file dialog service in an unowned global pointer. Implements the headless
 * service, which records every request and pops its queued answers in order.
 */
#include "profile/file_dialog_service.h"

namespace {
FileDialogService* g_pInstalled = nullptr;
}

HeadlessFileDialogService& HeadlessFileDialogs() {
  static HeadlessFileDialogService service;
  return service;
}

FileDialogService& GetFileDialogService() { return g_pInstalled ? *g_pInstalled : HeadlessFileDialogs(); }

void SetFileDialogService(FileDialogService* service) { g_pInstalled = service; }

BOOL HeadlessFileDialogService::DoModal(const FileDialogRequest& request, CString& pathName) {
  m_requests.push_back(request);
  // The request is recorded even when no answer is queued. The dialog then reports cancel and
  // leaves pathName unchanged.
  if (m_answers.empty()) return FALSE;
  Answer answer = m_answers.front();
  m_answers.pop_front();
  if (answer.bOk) pathName = answer.strPath;
  return answer.bOk;
}

void HeadlessFileDialogService::QueueAnswer(const CString& pathName) { m_answers.push_back({TRUE, pathName}); }

void HeadlessFileDialogService::QueueCancel() { m_answers.push_back({FALSE, CString()}); }

void HeadlessFileDialogService::Reset() {
  m_answers.clear();
  m_requests.clear();
}
