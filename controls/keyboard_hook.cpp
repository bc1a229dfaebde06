#include "controls/keyboard_hook.h"

#include "platform/base/debug.h"
#include "profile/key_tables.h"

HHOOK vq::InstallKeyboardHook(CWnd& owner, HOOKPROC proc) {
  const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, proc, AfxGetInstanceHandle(), 0);
  if (hook) return hook;
  CString text;
  text.Format(L"JournalRecordHook Install error code :%d\n", static_cast<int>(GetLastError()));
  owner.MessageBox(text, nullptr, MB_OK);
  return nullptr;
}

void vq::PostHookedKeyName(const KBDLLHOOKSTRUCT& key, CString& strName, HWND hDlg, UINT message) {
  const DWORD flags = key.flags & (LLKHF_EXTENDED | LLKHF_UP);
  CString text;
  text.Format(L"vk code=%x,scan code=%x,key flag=%x\n", key.vkCode, key.scanCode, flags);
  OutputDebugStringW(text);
  // The key the user pressed, by its place: the one the mouse will send.
  DWORD vk = KeyAtPosition(key.vkCode, key.scanCode, flags);
  // Keypad Enter is the extended Enter; its name is that of 0x6C.
  if (vk == VK_RETURN && (flags & LLKHF_EXTENDED)) vk = 0x6C;
  strName = GetKeyStr(vk);
  PostMessageW(hDlg, message, 0, 0);
}
