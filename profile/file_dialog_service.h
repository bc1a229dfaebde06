// The common file dialog as a service (FileDialogService, declared with the
// common dialogs in platform/base/commdlg.h), so that the profile import and
// export can ask for a path without knowing which window answers.
//
// The program installs the service that shows the real dialog window
// (vq::WindowFileDialogs() of platform/mfc/afxdlgs.h) at start; until one is
// installed, and in tests that need only a chosen path, a headless service
// answers: it hands out the answers a test has queued, in order, and
// cancels when none is left.  Every request is recorded, so a test can check
// what was asked.
#pragma once

#include <deque>
#include <vector>

#include "platform/base/commdlg.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The installed service; the headless one when none is installed.
FileDialogService& GetFileDialogService();
// Installs a service (not owned); nullptr goes back to the headless one.
void SetFileDialogService(FileDialogService* service);

// The headless service: scripted answers, then cancel.
class HeadlessFileDialogService : public FileDialogService {
 public:
  BOOL DoModal(const FileDialogRequest& request, CString& pathName) override;

  void QueueAnswer(const CString& pathName);  // the next dialog chooses this path
  void QueueCancel();                         // the next dialog is cancelled
  void Reset();                               // forgets answers and requests

  const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

 private:
  struct Answer {
    BOOL bOk;
    CString strPath;
  };
  std::deque<Answer> m_answers;
  std::vector<FileDialogRequest> m_requests;
};

// The headless service that GetFileDialogService falls back to.
HeadlessFileDialogService& HeadlessFileDialogs();
