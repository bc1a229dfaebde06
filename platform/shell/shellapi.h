// ShellExecuteW: opens a URL or a document with the desktop's opener
// (xdg-open), or starts a program file detached from this process.  Nothing
// is waited for: the call returns once the process has been started.
//
// Paths may be written the Windows way (backslashes); a program is any file
// with the execute permission.  Results as Windows gives them: a value
// above 32 on success, else SE_ERR_FNF (file not found), SE_ERR_PNF (its
// folder not found), SE_ERR_NOASSOC (no opener), SE_ERR_OOM (no process).
// Any thread.  Tests replace the opener (vq::shell::SetShellOpenerForTesting).
#pragma once

#include <string>

#include "platform/base/types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);
#define ShellExecute ShellExecuteW

namespace vq::shell {
// The program that opens URLs and documents ("xdg-open" on the PATH when
// empty).
void SetShellOpenerForTesting(const std::string& opener);
}  // namespace vq::shell
