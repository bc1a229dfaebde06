// The macro manager's recording: start, stop and the recorded events
// (the hook is in keystroke_recorder.cpp).
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"
#include "platform/base/clock.h"
#include "platform/base/kernel.h"

void CMacroProgramDialog::StartRecording() {
  // 1.
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  // 2.
  CString strLoop;
  m_editLoop.GetWindowText(strLoop);
  CString strTick;
  strTick.Format(L"%d", g_bMacroRecordDelay ? 1 : 0);
  RecordedMacroArray.assign({LineText(m_listNames, sel), strTick, strLoop});
  // 3.
  g_nMacroRecordedEvents = 0;
  g_MacroHookKeyNames.clear();
  if (g_hMacroRecordHook) {
    UnhookWindowsHookEx(g_hMacroRecordHook);
    g_hMacroRecordHook = nullptr;
  }
  // 5.
  EnableLoopEdit();
  // 6. The hook first: a refused hook leaves the macro's steps as they were.
  g_hMacroRecordHook = vq::InstallMacroRecordHook();
  if (!g_hMacroRecordHook) {
    CString text;
    text.Format(L"JournalRecordHook Install error code :%d\n", static_cast<int>(GetLastError()));
    MessageBox(text, nullptr, MB_OK);
    RecordedMacroArray.clear();
    return;
  }
  // 4. The recording replaces the macro's steps.
  m_listSteps.ResetContent();
  // 7.
  m_bHookInstalled = TRUE;
  g_nMacroRecordState = MACRO_RECORD_STARTED;
  g_bMacroRecording = TRUE;
  m_btnRecord.SetText(m_strRecordStop);
  m_btnRecord.Invalidate();
  if (!m_btnRecord.m_bChecked) m_btnRecord.SetCheck(1);
}

bool CMacroProgramDialog::EndRecording() {
  // 1.
  g_nMacroRecordedEvents = 0;
  // 2.
  if (!m_bHookInstalled || !g_hMacroRecordHook) return false;
  // 3. Events posted before this point are dropped with the names.
  UnhookWindowsHookEx(g_hMacroRecordHook);
  g_hMacroRecordHook = nullptr;
  g_nMacroRecordState = MACRO_RECORD_STOPPED;
  g_bMacroRecording = FALSE;
  g_MacroHookKeyNames.clear();
  EnableLoopEdit();
  // 5.
  m_bHookInstalled = FALSE;
  m_btnRecord.SetText(m_strRecordIdle);
  m_btnRecord.Invalidate();
  if (m_btnRecord.m_bChecked) m_btnRecord.SetCheck(0);
  return true;
}

void CMacroProgramDialog::StopRecording() {
  // 4. The lists, the recorded steps included.
  if (EndRecording()) OnWriteMacroToIni();
}

void CMacroProgramDialog::AppendRecordedStep(const CString& strStep) {
  m_listSteps.AddString(strStep);
  RecordedMacroArray.push_back(strStep);
}

LRESULT CMacroProgramDialog::OnRecordedKey(WPARAM wParam, LPARAM) {
  // Only while this window records: an event posted before a stop belongs
  // to no macro.
  if (!m_bHookInstalled || !g_bMacroRecording || g_MacroHookKeyNames.empty()) return 1;
  const MacroHookEvent event = g_MacroHookKeyNames.front();
  g_MacroHookKeyNames.pop_front();
  const CString& strName = event.strKeyName;
  // 1. Counted by the event's own number, however many were posted since.
  if (event.nNumber > kMacroRecordEventLimit) {
    StopRecording();
    return 1;
  }
  // 2.
  const CString strStep = strName + (wParam == 0 ? L"   Dn" : L"   Up");
  if (g_nMacroRecordState == MACRO_RECORD_STARTED) {
    // 3.
    AppendRecordedStep(strStep);
    m_dwLastEventTick = GetTickCount();
    g_nMacroRecordState = MACRO_RECORD_RUNNING;
  } else {
    // 4.
    const DWORD now = GetTickCount();
    if (g_bMacroRecordDelay) {
      CString strDelay;
      strDelay.Format(L"%d ms", static_cast<int>(now - m_dwLastEventTick));
      AppendRecordedStep(strDelay);
    }
    AppendRecordedStep(strStep);
    m_dwLastEventTick = now;
  }
  // 5.
  m_listSteps.SetCurSel(m_listSteps.GetCount() - 1);
  return 1;
}
