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

namespace {
DWORD g_dwHookFailureForTesting = 0;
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
  g_dwHookFailureForTesting = 0;
}

void vq::FailMacroRecordHookForTesting(DWORD error) { g_dwHookFailureForTesting = error; }

HHOOK vq::InstallMacroRecordHook() {
  if (g_dwHookFailureForTesting != 0) {
    SetLastError(g_dwHookFailureForTesting);
    return nullptr;
  }
  return SetWindowsHookExW(WH_KEYBOARD_LL, &JournalRecordHook, AfxGetInstanceHandle(), 0);
}

LRESULT CALLBACK JournalRecordHook(int nCode, WPARAM wParam, LPARAM lParam) {
  // 1.
  if (nCode != HC_ACTION) return CallNextHookEx(g_hMacroRecordHook, nCode, wParam, lParam);
  // 2.
  const auto* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  const DWORD flags = pKey->flags & (LLKHF_UP | LLKHF_EXTENDED);
  DWORD vk = pKey->vkCode;
  // 3. The keyboard's auto-repeat of the last transition goes on unrecorded.
  if (vk == g_nMacroHookLastVk && flags == g_nMacroHookLastFlags) return 0;
  // 4.
  g_nMacroHookLastVk = vk;
  g_nMacroHookLastFlags = flags;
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
  g_strMacroHookKeyName = strName;
  // 7.
  ++g_nMacroRecordedEvents;
  g_MacroHookKeyNames.push_back({strName, g_nMacroRecordedEvents});
  PostMessageW(g_hMacroRecordWnd, WM_MACRO_KEYEVENT, (flags & LLKHF_UP) ? 1 : 0, 1);
  // 8. Swallowed.
  return 1;
}
