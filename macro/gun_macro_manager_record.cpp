// The gun-macro manager's recording: start, stop and the recorded events,
// on the gun recorder through its list editor (its hook is
// GunJournalRecordHook of keystroke_recorder.cpp).
#include "macro/gun_macro_manager.h"

void CDlgMacroGunMan::StartRecording() {
  if (PresetSelected()) return;
  m_editor.StartRecording();
}

void CDlgMacroGunMan::StopRecording() {
  if (m_editor.EndRecording()) OnWriteMacroToIni();
}

LRESULT CDlgMacroGunMan::OnRecordedKey(WPARAM wParam, LPARAM) {
  if (m_editor.RecordKey(wParam) == vq::RecordedKey::kPastLimit) StopRecording();
  return 1;
}
