// The one message box that tells the user a save of their data failed.
//
// Profile records, strings files, the profile list and the macro store are
// written by lower code that returns what went wrong as a SaveFailure (the
// file it could not write and the Windows error code of the failed write);
// the window that started the save shows it here, once per user action, and
// keeps the data it holds, so the user's next Apply or OK tries again.
//
// UI thread only.  The box is modal (MessageBoxW), owned by `owner`, in the
// language of the current profile (AppState().m_strLanguage; an unknown
// code takes English).  Every box shown is also written to the debug output.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/ini/save_failure.h"

namespace vq {

// The reason shown for an error code, in the language of the current profile.
std::wstring SaveFailureReason(DWORD error);

// The box's text and caption, in the language of the current profile.  The
// text names the file as the user's file system has it: the program's own
// Windows-style path ("\home\me\vq318\config0.bin") mapped as every file
// access maps it ("/home/me/vq318/config0.bin").
std::wstring SaveFailureText(const SaveFailure& failure);
std::wstring SaveFailureCaption();

// Shows the box and waits for its OK.
void ShowSaveFailure(HWND owner, const SaveFailure& failure);

}  // namespace vq
