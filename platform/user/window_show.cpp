// Showing, hiding, minimising and enabling windows, and what the display
// backend is told of a window's state.
#include "platform/display/display.h"
#include "platform/user/window_internal.h"

namespace vq::user {

bool IsEffectivelyVisible(Window* w) {
  for (; w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
  }
  return true;
}

namespace {
// The kind a window manager is told: menus, dialogs (owned windows) and the
// splash (a modal, captionless dialog without a single control).
WindowKind KindOf(Window* w) {
  if (w->cls->name == L"#32768") return WindowKind::kPopupMenu;
  if (!w->owner) return WindowKind::kNormal;
  Window* owner = Find(w->owner);
  if (owner && (owner->style & WS_DISABLED) && w->children.empty() && (w->style & WS_CAPTION) != WS_CAPTION)
    return WindowKind::kSplash;
  return WindowKind::kDialog;
}
}  // namespace

void NotifyBackend(Window* w, bool destroyed) {
  if (!w) return;
  if (w->parent) {
    // A child that appears, moves or goes changes its top-level window's pixels.
    Window* top = w;
    while (top->parent && Find(top->parent)) top = Find(top->parent);
    if (!top->parent) CurrentDisplay().TopLevelDirty(top->hwnd, kWholeWindow);
    return;
  }
  TopLevelState s;
  s.hwnd = w->hwnd;
  s.rect = w->rect;
  s.visible = (w->style & WS_VISIBLE) != 0;
  s.iconic = (w->style & WS_MINIMIZE) != 0;
  s.toolWindow = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  s.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  s.owner = w->owner;
  s.title = w->text.c_str();
  s.kind = KindOf(w);
  CurrentDisplay().TopLevelChanged(s, destroyed);
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

namespace {

// The position messages around a show or hide: the window keeps its place
// and size.  `changing` picks WM_WINDOWPOSCHANGING (before) or
// WM_WINDOWPOSCHANGED (after).
void SendShowPos(HWND hwnd, bool show, bool activate, bool changing) {
  Window* w = Find(hwnd);
  if (!w) return;
  WINDOWPOS wp{hwnd,
               nullptr,
               w->rect.left,
               w->rect.top,
               w->rect.right - w->rect.left,
               w->rect.bottom - w->rect.top,
               (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOCLIENTSIZE |
                   SWP_NOCLIENTMOVE | (activate && !w->parent ? 0u : (SWP_NOACTIVATE | SWP_NOZORDER))};
  Send(hwnd, changing ? WM_WINDOWPOSCHANGING : WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool top = w->parent == nullptr;
  auto show = [&](bool activate) {
    if (!(w->style & WS_VISIBLE)) {
      Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SendShowPos(hwnd, true, activate, true);
      w = Find(hwnd);
      if (!w) return;
      w->style |= WS_VISIBLE;
      if (top) RaiseTopLevel(hwnd);
      NotifyBackend(w);
      if (IsEffectivelyVisible(w)) MarkShown(w, true);
      SendShowPos(hwnd, true, activate, false);
      w = Find(hwnd);
      if (!w) return;
    }
    if (activate && top && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) Activate(hwnd, WA_ACTIVE);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SendShowPos(hwnd, false, false, true);
      w = Find(hwnd);
      if (!w) return TRUE;
      w->style &= ~WS_VISIBLE;
      NotifyBackend(w);
      if (top && Ui().active == hwnd) ActivateOtherThan(hwnd);
      // A hidden child keeps no focus: it goes to the parent, so keys typed
      // next do not edit what is not seen.
      if (!top && Ui().focus && IsSelfOrDescendant(hwnd, Ui().focus)) SetFocus(w->parent);
      if (!Find(hwnd)) return TRUE;
      SendShowPos(hwnd, false, false, false);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!(w->style & WS_MINIMIZE)) {
        w->style |= WS_MINIMIZE;
        if (!(w->style & WS_VISIBLE)) {
          Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
          if (!(w = Find(hwnd))) return wasVisible;
          w->style |= WS_VISIBLE;
        }
        NotifyBackend(w);
        Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        if (top && Ui().active == hwnd) ActivateOtherThan(hwnd);
      }
      return wasVisible;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    default:
      // A minimised window comes back at its size (SW_SHOW included: without
      // a taskbar nothing else would bring it back).
      if (w->style & WS_MINIMIZE) {
        w->style &= ~WS_MINIMIZE;
        NotifyBackend(w);
        Send(hwnd, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                        static_cast<WORD>(w->client.bottom - w->client.top)));
        if (!(w = Find(hwnd))) return wasVisible;
        if (w->style & WS_VISIBLE) MarkShown(w, true);
        if (!(w = Find(hwnd))) return wasVisible;
      }
      show(true);
      return wasVisible;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: show(false); return wasVisible;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return Find(hwnd) != nullptr;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // A window being disabled first gives up what it tracks (capture, a
    // scroll-bar press, a menu).
    Send(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = Find(hwnd))) return FALSE;
    w->style |= WS_DISABLED;
    ReleaseCaptureIfWithin(hwnd);
    if (Ui().focus && IsSelfOrDescendant(hwnd, Ui().focus)) SetFocus(nullptr);
    Send(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}
