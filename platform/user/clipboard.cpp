// The clipboard: one per process, formats to memory blocks.
#include <map>

#include "platform/base/kernel.h"
#include "platform/user/internal.h"

namespace {

// Keeps one process-wide clipboard, created on first use and never freed, and every entry point
// holds g_lock. Only the thread that opened the clipboard can empty it, set data, read data or
// close it. Emptying frees every stored handle and makes the opener the owner. The availability
// and owner queries work without opening.
struct Clipboard {
  bool open = false;
  DWORD openThread = 0;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
};

Clipboard& Board() {
  static auto* c = new Clipboard;
  return *c;
}

bool OpenedHere() { return Board().open && Board().openThread == GetCurrentThreadId(); }

}  // namespace

using vq::user::g_lock;
using vq::user::Lock;

BOOL OpenClipboard(HWND owner) {
  Lock lock(g_lock);
  Clipboard& c = Board();
  // The same thread may open again, which only replaces the opener. Another thread is refused
  // until the opener closes.
  if (c.open && c.openThread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.openThread = GetCurrentThreadId();
  c.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Lock lock(g_lock);
  if (!OpenedHere()) return FALSE;
  Board().open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Lock lock(g_lock);
  if (!OpenedHere()) return FALSE;
  Clipboard& c = Board();
  for (auto& [format, h] : c.data) GlobalFree(h);
  c.data.clear();
  c.owner = c.opener;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Lock lock(g_lock);
  if (!OpenedHere() || !data) return nullptr;
  Clipboard& c = Board();
  auto it = c.data.find(format);
  // Setting the same handle again keeps it, while a different handle frees the old one, so the map
  // owns each handle it holds.
  if (it != c.data.end() && it->second != data) GlobalFree(it->second);
  c.data[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Lock lock(g_lock);
  if (!OpenedHere()) return nullptr;
  auto it = Board().data.find(format);
  return it == Board().data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Lock lock(g_lock);
  return Board().data.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  Lock lock(g_lock);
  return Board().owner;
}

BOOL MessageBeep(UINT) { return TRUE; }  // no sound here
