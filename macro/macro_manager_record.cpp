// The macro manager's recording: start, stop and the recorded events, on
// the macro recorder through its list editor (the hook is in
// keystroke_recorder.cpp).
#include "macro/macro_manager.h"

void CMacroProgramDialog::StartRecording() { m_editor.StartRecording(); }

void CMacroProgramDialog::StopRecording() {
  // 1..3, 5, then 4: the lists, the recorded steps included.
  if (m_editor.EndRecording()) OnWriteMacroToIni();
}

LRESULT CMacroProgramDialog::OnRecordedKey(WPARAM wParam, LPARAM) {
  // 1. Past the limit the recording stops and the event is not recorded.
  if (m_editor.RecordKey(wParam) == vq::RecordedKey::kPastLimit) StopRecording();
  return 1;
}
