// What a window keeps for its program: the window longs (procedure,
// instance, owner, id, styles with WM_STYLECHANGING/WM_STYLECHANGED, user
// data, extra bytes), properties and the window text.
#include <cstring>

#include "platform/base/kernel.h"
#include "platform/user/window_internal.h"

using namespace vq;
using namespace vq::user;

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The named indices come first; any other index reads a LONG_PTR from the class's extra bytes.
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child returns its parent; a top-level window returns its owner, which is null when it has
    // none.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Casting through LONG makes a style with its top bit set come back as a negative LONG_PTR.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
  // The whole LONG_PTR must fit in the extra bytes. With cbWndExtra 16 and an 8-byte LONG_PTR,
  // index 8 passes (8+8<=16) and index 9 fails. memcpy allows unaligned offsets.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read before anything changes; for an index that does not exist, this read
  // also sets ERROR_INVALID_PARAMETER.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      // This only affects a top-level window, whose owner becomes Root of the value, as
      // CreateWindowExW does; for a child, only the old value is returned.
      if (!w->parent) w->owner = Root(reinterpret_cast<HWND>(value));
      return old;
    case GWLP_ID: w->id = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // STYLESTRUCT {old, new}
      DWORD ss[2] = {static_cast<DWORD>(old), static_cast<DWORD>(value)};
      WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
      Send(hwnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(ss));
      // The window procedure may destroy the window during the send, so it is looked up again
      // before use.
      w = Find(hwnd);
      if (!w) return old;
      DWORD nv = ss[1];
      if (index == GWL_STYLE) {
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        w->style = nv;
        // Setting WS_VISIBLE through the style marks the window shown only when
        // IsEffectivelyVisible holds; clearing the bit here only changes the style.
        if (!wasVisible && (nv & WS_VISIBLE) && IsEffectivelyVisible(w)) MarkShown(w, false);
      } else {
        w->exStyle = nv;
      }
      Send(hwnd, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(ss));
      if (Window* x = Find(hwnd)) NotifyBackend(x);
      return old;
    }
    case GWLP_USERDATA: w->userData = value; return old;
  }
  // The extra bytes are written in place with the same bounds rule as the read, and the value read
  // before the change is returned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  // Property names are compared case-insensitively; setting an existing name replaces its data
  // instead of adding a second entry.
  for (auto& p : w->props)
    if (SameName(p.first, name)) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(name, data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  for (auto& p : w->props)
    if (SameName(p.first, name)) return p.second;
  return nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (SameName(it->first, name)) {
      HANDLE h = it->second;
      w->props.erase(it);
      return h;
    }
  return nullptr;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Find(hwnd)) return FALSE;
  // A null text is sent as an empty string; TRUE means the window procedure returned nonzero for
  // WM_SETTEXT.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is emptied first, so the caller sees an empty string when the handle is invalid or
  // the procedure writes nothing.
  buffer[0] = 0;
  if (!Find(hwnd)) return 0;
  // The buffer size goes in wParam, and the count the window procedure returns is passed back as
  // is.
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace vq::user {
// The text the default procedure keeps.
std::wstring& DefaultText(HWND hwnd) {
  // A handle with no window gets a reference to one shared static string instead of a window's
  // text.
  static std::wstring none;
  Window* w = Find(hwnd);
  return w ? w->text : none;
}
}  // namespace vq::user
