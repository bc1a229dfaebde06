// The low-level keyboard hooks of the windows that take keys from the
// whole desktop: the key-capture dialog (app/key_capture.h), the key insert
// dialog (macro/gun_insert_key.h) and the two keystroke recorders
// (macro/keystroke_recorder.h).  Each installs its hook in one way, with
// one box when it is refused; the two key dialogs also name the hooked key
// in one way.
//
// UI thread only: the layer calls a WH_KEYBOARD_LL procedure on the thread
// that installed it, inside that thread's message retrieval.  A test
// refuses the installation with vq::FailHooksForTesting(WH_KEYBOARD_LL, e)
// (platform/user/winuser.h).
#pragma once

#include "platform/base/cstring.h"
#include "platform/mfc/afxwin.h"
#include "platform/user/winuser.h"

namespace vq {

// SetWindowsHookExW of the WH_KEYBOARD_LL procedure `proc` for every
// thread, with the program's instance handle.  Refused: the box "JournalRecordHook
// Install error code :%d\n" with the system error code, no caption of its
// own, OK only, owned by `owner`; then NULL.
HHOOK InstallKeyboardHook(CWnd& owner, HOOKPROC proc);

// The naming step of a key dialog's hook, for one event of the hook code
// HC_ACTION: the debug text "vk code=%x,scan code=%x,key flag=%x\n" (the
// flags masked with LLKHF_EXTENDED and LLKHF_UP), the key taken by its
// place on the keyboard (KeyAtPosition), keypad Enter named as 0x6C ("Num
// Enter"), its GetKeyStr name stored into `strName` (empty for a key
// without one) and `message` (0, 0) posted to `hDlg`.  The hook then
// swallows the event.
void PostHookedKeyName(const KBDLLHOOKSTRUCT& key, CString& strName, HWND hDlg, UINT message);

}  // namespace vq
