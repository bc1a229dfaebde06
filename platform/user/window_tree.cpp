// The window tree: parents, owners, ancestors, the z-order of top-level
// windows and of children, SetParent, GetWindow and FindWindowW.
#include <algorithm>

#include "platform/base/kernel.h"
#include "platform/user/window_internal.h"

namespace vq::user {

// Climbs parent links until a window without a parent is reached; a handle that names no window
// gives NULL, and a top-level window gives itself.
HWND Root(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->hwnd : nullptr;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
  // Walks from `hwnd` up through its parents (not owners), so a window counts as its own
  // descendant and owned popups never match.
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (w->hwnd == ancestor) return true;
  return false;
}

// Places a top-level window at the top of its band (topmost or not), with
// the windows it owns directly above it.
void RaiseTopLevel(HWND hwnd) {
  auto& z = Ui().topLevels;
  Window* w = Find(hwnd);
  if (!w || w->parent) return;
  std::vector<HWND> group;  // hwnd and everything it owns, keeping their order
  std::vector<HWND> rest;
  for (HWND h : z) {
    bool mine = false;
    // Follows the owner chain, so windows owned through another owned window join the group as
    // well.
    for (Window* o = Find(h); o; o = Find(o->owner))
      if (o->hwnd == hwnd) mine = true;
    (mine ? group : rest).push_back(h);
  }
  // The owned windows keep their order above the owner; the owner sits last.
  group.erase(std::remove(group.begin(), group.end(), hwnd), group.end());
  // The vector's front is the top of the z-order: with z = [A, B owned by A, C], raising A gives
  // group [B, A] and z = [B, A, C].
  group.push_back(hwnd);
  bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  size_t at = 0;
  // A topmost window goes to index 0; any other is placed after the leading run of topmost
  // windows, so it never rises above them.
  if (!topmost) {
    while (at < rest.size() && Find(rest[at]) && (Find(rest[at])->exStyle & WS_EX_TOPMOST)) ++at;
  }
  rest.insert(rest.begin() + static_cast<long>(at), group.begin(), group.end());
  z = rest;
}

void RemoveFromTree(Window* w) {
  // A window whose parent handle no longer resolves is treated as top-level and taken out of the
  // top-level list.
  if (Window* p = Find(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
  } else {
    auto& z = Ui().topLevels;
    z.erase(std::remove(z.begin(), z.end(), w->hwnd), z.end());
  }
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  // The search starts at the parent, so a window is not its own child: IsChild(h, h) is false.
  return w && w->parent && IsSelfOrDescendant(parent, w->parent);
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // WS_CHILD is checked first; a window with neither style returns NULL even when it has an owner.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    // A top-level window reports the desktop handle, not NULL.
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return Root(hwnd);
    case GA_ROOTOWNER: {
      HWND h = Root(hwnd);
      // GA_ROOTOWNER starts at the root and then follows owner links to the last window that has
      // no owner.
      for (Window* r = Find(h); r && r->owner; r = Find(r->owner)) h = r->owner;
      return h;
    }
  }
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = Find(hwnd);
  Window* np = Find(newParent);
  // Refusing a new parent inside the window's own subtree keeps the parent chain free of cycles.
  if (!w || (newParent && !np) || (np && IsSelfOrDescendant(hwnd, newParent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent ? w->parent : GetDesktopWindow();
  bool visible = (w->style & WS_VISIBLE) != 0;
  RemoveFromTree(w);
  if (np) {
    // The window keeps its coordinate numbers, now in the new parent's client area.
    w->parent = newParent;
    w->owner = nullptr;
    // Inserting at the front places the moved window at the top of its new siblings' z-order.
    np->children.insert(np->children.begin(), hwnd);
  } else {
    w->parent = nullptr;
    Ui().topLevels.insert(Ui().topLevels.begin(), hwnd);
  }
  if (visible && IsEffectivelyVisible(w)) MarkShown(w, false);
  return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  // Returns the first visible, enabled top-level window owned directly by `hwnd`, in z-order;
  // windows owned through another window are not found.
  if (cmd == GW_ENABLEDPOPUP) {
    for (HWND h : Ui().topLevels) {
      Window* o = Find(h);
      if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  const std::vector<HWND>& sib = w->parent ? Find(w->parent)->children : Ui().topLevels;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  // A window missing from its siblings' list gives NULL for every sibling command.
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  // NULL asks for the topmost top-level window.
  if (!hwnd) return Ui().topLevels.empty() ? nullptr : Ui().topLevels.front();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
  // A handle of its own that is no window of ours (WindowFromPoint outside
  // every window returns it).
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
}

HWND GetLastActivePopup(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Window* p = Find(w->lastActivePopup);
  // Falls back to `hwnd` itself when the recorded popup is gone, hidden or disabled.
  if (p && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED)) return p->hwnd;
  return hwnd;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (HWND h : Ui().topLevels) {
    Window* w = Find(h);
    if (!w) continue;
    // Only top-level windows are searched, front to back; a NULL argument matches any window, and
    // the title comparison is case-sensitive.
    if (className &&
        !(IS_INTRESOURCE(className) ? w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                                    : SameName(w->cls->name, className)))
      continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}
