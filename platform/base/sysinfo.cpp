/*
 * Keeps the reported Windows version as one atomic packed word, so any thread may read or change
 * it.
 */
#include "platform/base/sysinfoapi.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_version{(9200u << 16) | (2u << 8) | 6u};
}  // namespace

DWORD GetVersion() { return g_version.load(); }

void vq::SetReportedWindowsVersion(BYTE major, BYTE minor, WORD build) {
  g_version = (static_cast<DWORD>(build) << 16) | (static_cast<DWORD>(minor) << 8) | major;
}
