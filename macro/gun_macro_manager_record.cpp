// The gun-macro manager's recording: start, stop and the recorded events,
// on the gun recorder (its hook is GunJournalRecordHook of
// keystroke_recorder.cpp).
#include "macro/gun_macro_manager.h"
#include "macro/keystroke_recorder.h"

void CDlgMacroGunMan::StartRecording() {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0 || PresetSelected()) return;
  CString strLoop;
  m_editLoop.GetWindowText(strLoop);
  EnableLoopEdit();
  // The hook first: a refused hook leaves the gun macro's steps as they
  // were.
  vq::StartKeystrokeRecording(vq::GunKeystrokeRecorder(), *this, m_listSteps, m_btnRecord, LineText(m_listNames, sel),
                              strLoop, m_strRecordStop, m_bHookInstalled);
}

bool CDlgMacroGunMan::EndRecording() {
  if (!vq::EndKeystrokeRecording(vq::GunKeystrokeRecorder(), m_btnRecord, m_strRecordIdle, m_bHookInstalled))
    return false;
  EnableLoopEdit();
  return true;
}

void CDlgMacroGunMan::StopRecording() {
  if (EndRecording()) OnWriteMacroToIni();
}

LRESULT CDlgMacroGunMan::OnRecordedKey(WPARAM wParam, LPARAM) {
  if (vq::RecordKeystroke(vq::GunKeystrokeRecorder(), wParam, m_bHookInstalled, m_dwLastEventTick, m_listSteps) ==
      vq::RecordedKey::kPastLimit)
    StopRecording();
  return 1;
}
