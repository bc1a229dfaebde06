// GlobalAlloc and friends: plain heap blocks behind handles of their own.
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/kernel.h"

namespace {

std::mutex g_mutex;
std::unordered_map<HGLOBAL, std::vector<unsigned char>>& Blocks() {
  static auto* m = new std::unordered_map<HGLOBAL, std::vector<unsigned char>>;
  return *m;
}
ULONG_PTR g_next = 0x6A0000;

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  std::lock_guard lock(g_mutex);
  auto h = reinterpret_cast<HGLOBAL>(g_next);
  g_next += 8;
  Blocks()[h].assign(bytes ? bytes : 1, 0);  // always zeroed; never moves
  return h;
}

LPVOID GlobalLock(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  auto it = Blocks().find(mem);
  return it == Blocks().end() ? nullptr : it->second.data();
}

BOOL GlobalUnlock(HGLOBAL) {
  return FALSE;  // blocks keep no lock count: always unlocked afterwards
}

SIZE_T GlobalSize(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  auto it = Blocks().find(mem);
  return it == Blocks().end() ? 0 : it->second.size();
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  return Blocks().erase(mem) ? nullptr : mem;
}
