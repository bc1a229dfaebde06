// GetVersion: the Windows version the layer reports to the programs, a
// setting of the layer (6.2 build 9200 unless changed), since the programs
// choose fonts by it.  Any thread.
#pragma once

#include "platform/base/types.h"

// LOBYTE(LOWORD) the major version, HIBYTE(LOWORD) the minor one, HIWORD
// the build number.
DWORD GetVersion();

namespace vq {
void SetReportedWindowsVersion(BYTE major, BYTE minor, WORD build);
}  // namespace vq
