/*
 * Two recorders, the macro manager's and the gun manager's, each bind one set of globals into a
 * vq::KeystrokeRecorder built on first use, so a hook procedure and its manager read and write the
 * same state. Each hook procedure forwards to RecordHookEvent with its own recorder. That function
 * drops auto-repeat, names the key, numbers the event, queues the name with its number, posts the
 * recorder's message to its window and swallows the key. ResetRecorder returns one set to its
 * start values and removes any hook it still held.
 */
#include "macro/keystroke_recorder.h"

#include "ids/resource.h"
#include "platform/base/debug.h"
#include "profile/key_tables.h"

HHOOK g_hMacroRecordHook = nullptr;
HWND g_hMacroRecordWnd = nullptr;
DWORD g_nMacroRecordedEvents = 0;
DWORD g_nMacroHookLastVk = 0;
DWORD g_nMacroHookLastFlags = 0;
CString g_strMacroHookKeyName;
BOOL g_bMacroRecording = FALSE;
int g_nMacroRecordState = MACRO_RECORD_STARTED;
BOOL g_bMacroRecordDelay = FALSE;
std::vector<CString> RecordedMacroArray;
std::deque<MacroHookEvent> g_MacroHookKeyNames;

HHOOK g_hGunRecordHook = nullptr;
HWND g_hGunRecordWnd = nullptr;
DWORD g_nGunRecordedEvents = 0;
DWORD g_nGunHookLastVk = 0;
DWORD g_nGunHookLastFlags = 0;
CString g_strGunHookKeyName;
BOOL g_bGunRecording = FALSE;
int g_nGunRecordState = MACRO_RECORD_STARTED;
BOOL g_bGunRecordDelay = FALSE;
std::vector<CString> GunRecordedMacroArray;
std::deque<MacroHookEvent> g_GunHookKeyNames;

namespace {

LRESULT RecordHookEvent(vq::KeystrokeRecorder& r, int nCode, WPARAM wParam, LPARAM lParam);

// Used only by the test reset. A hook still held is removed before its handle is cleared, so no
// hook is left installed.
void ResetRecorder(vq::KeystrokeRecorder& r) {
  if (r.hook) UnhookWindowsHookEx(r.hook);
  r.hook = nullptr;
  r.wnd = nullptr;
  r.events = 0;
  r.lastVk = 0;
  r.lastFlags = 0;
  r.keyName.Empty();
  r.recording = FALSE;
  r.recordState = MACRO_RECORD_STARTED;
  r.recordDelay = FALSE;
  r.recordedArray.clear();
  r.queue.clear();
}

}  // namespace

vq::KeystrokeRecorder& vq::MacroKeystrokeRecorder() {
  // As a function-local static, the references are bound on the first call and every later call
  // returns this same object, so the manager and JournalRecordHook share these globals.
  static KeystrokeRecorder r{g_hMacroRecordHook,     g_hMacroRecordWnd,     g_nMacroRecordedEvents, g_nMacroHookLastVk,
                             g_nMacroHookLastFlags,  g_strMacroHookKeyName, g_MacroHookKeyNames,    g_bMacroRecording,
                             g_nMacroRecordState,    g_bMacroRecordDelay,   RecordedMacroArray,     WM_MACRO_KEYEVENT,
                             kMacroRecordEventLimit, &JournalRecordHook};
  return r;
}

vq::KeystrokeRecorder& vq::GunKeystrokeRecorder() {
  static KeystrokeRecorder r{g_hGunRecordHook,     g_hGunRecordWnd,      g_nGunRecordedEvents,  g_nGunHookLastVk,
                             g_nGunHookLastFlags,  g_strGunHookKeyName,  g_GunHookKeyNames,     g_bGunRecording,
                             g_nGunRecordState,    g_bGunRecordDelay,    GunRecordedMacroArray, WM_GUNMACRO_KEYEVENT,
                             kGunRecordEventLimit, &GunJournalRecordHook};
  return r;
}

void vq::ResetKeystrokeRecorderForTesting() {
  ResetRecorder(MacroKeystrokeRecorder());
  ResetRecorder(GunKeystrokeRecorder());
}

LRESULT CALLBACK JournalRecordHook(int nCode, WPARAM wParam, LPARAM lParam) {
  return RecordHookEvent(vq::MacroKeystrokeRecorder(), nCode, wParam, lParam);
}

LRESULT CALLBACK GunJournalRecordHook(int nCode, WPARAM wParam, LPARAM lParam) {
  return RecordHookEvent(vq::GunKeystrokeRecorder(), nCode, wParam, lParam);
}

namespace {

LRESULT RecordHookEvent(vq::KeystrokeRecorder& r, int nCode, WPARAM wParam, LPARAM lParam) {
  // 1.
  if (nCode != HC_ACTION) return CallNextHookEx(r.hook, nCode, wParam, lParam);
  // 2.
  const auto* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  // Only the release and extended bits are kept, so other flag bits cannot make a held key's
  // repeats look new. Holding A posts one press, drops the repeats, then posts the release.
  const DWORD flags = pKey->flags & (LLKHF_UP | LLKHF_EXTENDED);
  // The key the user pressed, by its place: the one the mouse will send.
  DWORD vk = KeyAtPosition(pKey->vkCode, pKey->scanCode, flags);
  // 3. The keyboard's auto-repeat of the last transition goes on unrecorded.
  if (vk == r.lastVk && flags == r.lastFlags) return 0;
  // 4.
  r.lastVk = vk;
  r.lastFlags = flags;
  CString text;
  text.Format(L"vk code=%x,scan code=%x,key flag=%x\n", pKey->vkCode, pKey->scanCode, flags);
  OutputDebugStringW(text);
  // 5. Keypad Enter has a name of its own.
  if (vk == VK_RETURN && (flags & LLKHF_EXTENDED)) vk = 0x6C;
  // 6.
  const CString strName = GetKeyStr(vk);
  text.Format(L"virtual-key code :%xl;GetKeyStr(%x)=%s\n", static_cast<unsigned>(wParam), vk,
              static_cast<LPCWSTR>(strName));
  OutputDebugStringW(text);
  r.keyName = strName;
  // 7.
  ++r.events;
  // The counter is raised first, so a recording's first event is numbered 1. The queue entry and
  // the posted message go out in the same order, so the handler pairs each message with the oldest
  // entry.
  r.queue.push_back({strName, r.events});
  // wParam is 1 for a release and 0 for a press.
  PostMessageW(r.wnd, r.message, (flags & LLKHF_UP) ? 1 : 0, 1);
  // 8. Swallowed.
  return 1;
}

}  // namespace
