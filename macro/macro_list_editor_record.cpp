// The macro list editor's recording: its start, its end and each recorded
// key, on the manager's recorder (the hooks are in keystroke_recorder.cpp).
#include "controls/keyboard_hook.h"
#include "macro/macro_list_editor.h"
#include "platform/base/clock.h"
#include "platform/user/winuser.h"

void vq::MacroListEditor::StartRecording() {
  KeystrokeRecorder& r = parts_.kind.recorder;
  const int sel = parts_.names.GetCurSel();
  if (sel < 0) return;
  const CString strLoop = LoopEditText();
  EnableLoopEdit();
  // The hook first: a refused hook leaves the macro's steps as they were.
  CString strTick;
  strTick.Format(L"%d", r.recordDelay ? 1 : 0);
  r.recordedArray.assign({ListLine(parts_.names, sel), strTick, strLoop});
  r.events = 0;
  r.queue.clear();
  if (r.hook) {
    UnhookWindowsHookEx(r.hook);
    r.hook = nullptr;
  }
  r.hook = InstallKeyboardHook(parts_.dlg, r.proc);
  if (!r.hook) {
    r.recordedArray.clear();
    return;
  }
  // The recording replaces the macro's steps.
  parts_.steps.ResetContent();
  parts_.bHookInstalled = TRUE;
  r.recordState = MACRO_RECORD_STARTED;
  r.recording = TRUE;
  parts_.record.SetText(parts_.strRecordStop);
  parts_.record.Invalidate();
  parts_.record.SetCheck(1);
}

bool vq::MacroListEditor::EndRecording() {
  KeystrokeRecorder& r = parts_.kind.recorder;
  r.events = 0;
  if (!parts_.bHookInstalled || !r.hook) return false;
  // Events posted before this point are dropped with their names.
  UnhookWindowsHookEx(r.hook);
  r.hook = nullptr;
  r.recordState = MACRO_RECORD_STOPPED;
  r.recording = FALSE;
  r.queue.clear();
  parts_.bHookInstalled = FALSE;
  parts_.record.SetText(parts_.strRecordIdle);
  parts_.record.Invalidate();
  parts_.record.SetCheck(0);
  EnableLoopEdit();
  return true;
}

vq::RecordedKey vq::MacroListEditor::RecordKey(WPARAM wParam) {
  KeystrokeRecorder& r = parts_.kind.recorder;
  // Only while this window records: an event posted before a stop belongs
  // to no macro.
  if (!parts_.bHookInstalled || !r.recording || r.queue.empty()) return RecordedKey::kIgnored;
  const MacroHookEvent event = r.queue.front();
  r.queue.pop_front();
  // Counted by the event's own number, however many were posted since.
  if (event.nNumber > r.eventLimit) return RecordedKey::kPastLimit;
  auto append = [&](const CString& strStep) {
    parts_.steps.AddString(strStep);
    r.recordedArray.push_back(strStep);
  };
  const DWORD now = GetTickCount();
  if (r.recordState == MACRO_RECORD_STARTED) {
    r.recordState = MACRO_RECORD_RUNNING;
  } else if (r.recordDelay) {
    CString strDelay;
    strDelay.Format(L"%d ms", static_cast<int>(now - parts_.dwLastEventTick));
    append(strDelay);
  }
  append(event.strKeyName + (wParam == 0 ? L"   Dn" : L"   Up"));
  parts_.dwLastEventTick = now;
  parts_.steps.SetCurSel(parts_.steps.GetCount() - 1);
  return RecordedKey::kRecorded;
}
