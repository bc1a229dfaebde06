// The C runtime's wide-character file functions over the path mapping
// (paths.h).  The mode takes the Windows letters: "r", "w", "a", "+", "b"
// (binary, the only kind here), "t" (ignored: no text translation is made),
// "x", "N", "S", "R", "T", "D" (hints, ignored) and ",ccs=..." (ignored).
// A failure sets errno and also the thread's last error (GetLastError) to
// the Windows code the same failure gives there (2 no such file, 3 no such
// folder, 5 access denied, ...).
#pragma once

#include <cstdio>

#include "platform/base/types.h"

FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
int _wfopen_s(FILE** file, const wchar_t* path, const wchar_t* mode);  // 0 or an errno value
int _wremove(const wchar_t* path);

namespace vq {
// The Windows error code for an errno value.
DWORD Win32ErrorFromErrno(int error);
}  // namespace vq
