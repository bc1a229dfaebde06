#include "macro/keystroke_recorder.h"

#include "ids/resource.h"
#include "platform/base/debug.h"
#include "platform/base/kernel.h"
#include "platform/mfc/afxwin.h"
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

DWORD g_dwHookFailureForTesting = 0;

// One recorder's state as its hook procedure uses it.
struct RecorderState {
  HHOOK& hook;
  HWND& wnd;
  DWORD& events;
  DWORD& lastVk;
  DWORD& lastFlags;
  CString& keyName;
  std::deque<MacroHookEvent>& queue;
  UINT message;
};

RecorderState MacroRecorder() {
  return {g_hMacroRecordHook,  g_hMacroRecordWnd,        g_nMacroRecordedEvents, g_nMacroHookLastVk,
          g_nMacroHookLastFlags, g_strMacroHookKeyName, g_MacroHookKeyNames,   WM_MACRO_KEYEVENT};
}

RecorderState GunRecorder() {
  return {g_hGunRecordHook,  g_hGunRecordWnd,        g_nGunRecordedEvents, g_nGunHookLastVk,
          g_nGunHookLastFlags, g_strGunHookKeyName, g_GunHookKeyNames,   WM_GUNMACRO_KEYEVENT};
}

LRESULT RecordHookEvent(const RecorderState& r, int nCode, WPARAM wParam, LPARAM lParam);

}  // namespace

void vq::ResetKeystrokeRecorderForTesting() {
  if (g_hMacroRecordHook) UnhookWindowsHookEx(g_hMacroRecordHook);
  g_hMacroRecordHook = nullptr;
  g_hMacroRecordWnd = nullptr;
  g_nMacroRecordedEvents = 0;
  g_nMacroHookLastVk = 0;
  g_nMacroHookLastFlags = 0;
  g_strMacroHookKeyName.Empty();
  g_bMacroRecording = FALSE;
  g_nMacroRecordState = MACRO_RECORD_STARTED;
  g_bMacroRecordDelay = FALSE;
  RecordedMacroArray.clear();
  g_MacroHookKeyNames.clear();
  if (g_hGunRecordHook) UnhookWindowsHookEx(g_hGunRecordHook);
  g_hGunRecordHook = nullptr;
  g_hGunRecordWnd = nullptr;
  g_nGunRecordedEvents = 0;
  g_nGunHookLastVk = 0;
  g_nGunHookLastFlags = 0;
  g_strGunHookKeyName.Empty();
  g_bGunRecording = FALSE;
  g_nGunRecordState = MACRO_RECORD_STARTED;
  g_bGunRecordDelay = FALSE;
  GunRecordedMacroArray.clear();
  g_GunHookKeyNames.clear();
  g_dwHookFailureForTesting = 0;
}

void vq::FailMacroRecordHookForTesting(DWORD error) { g_dwHookFailureForTesting = error; }

HHOOK vq::InstallKeyboardHook(HOOKPROC proc) {
  if (g_dwHookFailureForTesting != 0) {
    SetLastError(g_dwHookFailureForTesting);
    return nullptr;
  }
  return SetWindowsHookExW(WH_KEYBOARD_LL, proc, AfxGetInstanceHandle(), 0);
}

HHOOK vq::InstallMacroRecordHook() { return InstallKeyboardHook(&JournalRecordHook); }
HHOOK vq::InstallGunRecordHook() { return InstallKeyboardHook(&GunJournalRecordHook); }

LRESULT CALLBACK JournalRecordHook(int nCode, WPARAM wParam, LPARAM lParam) {
  return RecordHookEvent(MacroRecorder(), nCode, wParam, lParam);
}

LRESULT CALLBACK GunJournalRecordHook(int nCode, WPARAM wParam, LPARAM lParam) {
  return RecordHookEvent(GunRecorder(), nCode, wParam, lParam);
}

namespace {

LRESULT RecordHookEvent(const RecorderState& r, int nCode, WPARAM wParam, LPARAM lParam) {
  // 1.
  if (nCode != HC_ACTION) return CallNextHookEx(r.hook, nCode, wParam, lParam);
  // 2.
  const auto* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  const DWORD flags = pKey->flags & (LLKHF_UP | LLKHF_EXTENDED);
  DWORD vk = pKey->vkCode;
  // 3. The keyboard's auto-repeat of the last transition goes on unrecorded.
  if (vk == r.lastVk && flags == r.lastFlags) return 0;
  // 4.
  r.lastVk = vk;
  r.lastFlags = flags;
  CString text;
  text.Format(L"vk code=%x,scan code=%x,key flag=%x\n", vk, pKey->scanCode, flags);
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
  r.queue.push_back({strName, r.events});
  PostMessageW(r.wnd, r.message, (flags & LLKHF_UP) ? 1 : 0, 1);
  // 8. Swallowed.
  return 1;
}

}  // namespace
