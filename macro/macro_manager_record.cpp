// The macro manager's recording: start, stop and the recorded events, on
// the macro recorder (the hook is in keystroke_recorder.cpp).
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"

void CMacroProgramDialog::StartRecording() {
  // 1.
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  CString strLoop;
  m_editLoop.GetWindowText(strLoop);
  // 5.
  EnableLoopEdit();
  // 2..4, 6, 7.  The hook first: a refused hook leaves the macro's steps as
  // they were.
  vq::StartKeystrokeRecording(vq::MacroKeystrokeRecorder(), *this, m_listSteps, m_btnRecord, LineText(m_listNames, sel),
                              strLoop, m_strRecordStop, m_bHookInstalled);
}

bool CMacroProgramDialog::EndRecording() {
  // 1..3, 5.
  if (!vq::EndKeystrokeRecording(vq::MacroKeystrokeRecorder(), m_btnRecord, m_strRecordIdle, m_bHookInstalled))
    return false;
  EnableLoopEdit();
  return true;
}

void CMacroProgramDialog::StopRecording() {
  // 4. The lists, the recorded steps included.
  if (EndRecording()) OnWriteMacroToIni();
}

LRESULT CMacroProgramDialog::OnRecordedKey(WPARAM wParam, LPARAM) {
  // 1. Past the limit the recording stops and the event is not recorded.
  if (vq::RecordKeystroke(vq::MacroKeystrokeRecorder(), wParam, m_bHookInstalled, m_dwLastEventTick, m_listSteps) ==
      vq::RecordedKey::kPastLimit)
    StopRecording();
  return 1;
}
