// Window classes: the class table, registration (the system classes
// included), lookup by name or atom, GetClassNameW, InitCommonControlsEx.
#include <algorithm>
#include <cwctype>

#include "platform/base/kernel.h"
#include "platform/user/window_internal.h"

namespace vq::user {

namespace {

// The table is allocated once and never freed, so it stays usable while static objects are being
// destroyed.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static auto* v = new std::vector<std::shared_ptr<WindowClass>>;
  return *v;
}
// Classes registered without a fixed atom get atoms counting up from here; an atom is not handed
// out again after its class is unregistered.
ATOM g_nextAtom = 0xC000;

}  // namespace

// Compares case-insensitively with towlower, and b must end exactly where a ends. "Static" matches
// "STATIC". "Static" against "Stat" fails at b[4]==0, and "Stat" against "Static" fails at
// b[4]=='i'. A null b never matches.
bool SameName(const std::wstring& a, LPCWSTR b) {
  if (!b) return false;
  size_t n = a.size();
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == 0 || std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return b[n] == 0;
}

// The system classes are registered before the search, so looking up a system class works even
// before anything else has been registered. An atom-valued name is matched against the atom, and a
// string is matched by SameName.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  RegisterSystemClasses();
  Lock lock(g_lock);
  for (auto& c : Classes()) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : SameName(c->name, name))
      return c;
  }
  return nullptr;
}

ATOM RegisterClassInternal(const WNDCLASSW& wc, bool system, ATOM atom) {
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && wc.lpszClassName[0] == 0) || !wc.lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lock(g_lock);
  // Only string names are checked for duplicates; a class named by an atom skips this loop.
  for (auto& c : Classes()) {
    if (!IS_INTRESOURCE(wc.lpszClassName) && SameName(c->name, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  // The class keeps its own copy of the name, and wc.lpszClassName is pointed at that copy, so it
  // stays valid after the caller's string is gone. The menu name is not kept.
  c->name = IS_INTRESOURCE(wc.lpszClassName) ? L"" : wc.lpszClassName;
  c->atom = atom ? atom : g_nextAtom++;
  c->wc = wc;
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = nullptr;
  c->system = system;
  Classes().push_back(c);
  return c->atom;
}

void RegisterSystemClassInternal(const WNDCLASSW& wc, ATOM atom) { RegisterClassInternal(wc, true, atom); }

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The system classes are registered first, so a program class with the name of a system class
  // fails with ERROR_CLASS_ALREADY_EXISTS.
  RegisterSystemClasses();
  return RegisterClassInternal(*wc, false, 0);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Lock lock(g_lock);
  for (auto& [h, w] : Windows())
    if (w->cls == c) return FALSE;  // still in use
  auto& v = Classes();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW out) {
  auto c = FindClass(className);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = c->wc;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The copy is truncated to size-1 characters. With a size of 4 and the name "Static", the buffer
  // gets "Sta" and 3 is returned.
  int n = std::min(static_cast<int>(w->cls->name.size()), size - 1);
  std::copy_n(w->cls->name.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  // The standard classes are always registered; none of the common control
  // classes (list views, progress bars, ...) exists, and none of the
  // standard-classes group's combo box.  Success only when every class asked
  // for is there.
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterSystemClasses();
  // With no bits available, any bit set in dwICC returns FALSE, and only a dwICC of 0 returns
  // TRUE.
  constexpr DWORD kAvailable = 0;
  return (icc->dwICC & ~kAvailable) == 0;
}
