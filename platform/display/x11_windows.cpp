// The X11 display's top-level windows: one X window per top-level window of
// the window system with its hints (class, protocols, size, type, owner,
// title, _NET_WM_STATE, icon), showing, hiding and minimising it, following
// a window manager's minimise and restore, the X focus, and the work area.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vq {

namespace {

// _NET_WM_ICON's form: width, height, then ARGB pixels (as ours are), one a long.
std::vector<unsigned long> IconProperty(const Surface& pixels) {
  // An empty surface gives an empty vector, which callers take as "no icon".
  std::vector<unsigned long> prop;
  if (pixels.width <= 0 || pixels.height <= 0) return prop;
  prop.push_back(static_cast<unsigned long>(pixels.width));
  prop.push_back(static_cast<unsigned long>(pixels.height));
  // Each 32-bit ARGB pixel widens into its own unsigned long, the form Xlib expects for format-32
  // property data.
  for (std::uint32_t p : pixels.pixels) prop.push_back(p);
  return prop;
}

}  // namespace

// Creates the X window for a new top-level and sets every hint before it is first mapped, since a
// window manager reads most of them at map time.
void X11Display::Impl::CreateTop(Top& t) {
  const RECT& r = t.state.rect;
  // A zero or negative rect size still gives a 1x1 window, since X rejects zero sizes.
  int w = std::max(1, static_cast<int>(r.right - r.left)), h = std::max(1, static_cast<int>(r.bottom - r.top));
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.border_pixel = 0;
  a.colormap = DefaultColormap(dpy, screen);
  // Popup menus bypass the window manager (override-redirect), so they get no frame, focus
  // handling or placement from it.
  a.override_redirect = t.state.kind == WindowKind::kPopupMenu ? True : False;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                 LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                 PropertyChangeMask;
  a.cursor = CursorFor(cursorShape);
  t.f.xwin = XCreateWindow(dpy, root, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, depth,
                           InputOutput, visual,
                           CWBackPixmap | CWBorderPixel | CWColormap | CWOverrideRedirect | CWEventMask | CWCursor, &a);
  t.f.width = w;
  t.f.height = h;
  t.xOrigin = {r.left, r.top};
  // byX maps the X window back to its hwnd for events; DestroyTop removes the entry before
  // destroying the window.
  byX[t.f.xwin] = t.hwnd;

  XClassHint cls;
  std::string resName = program_invocation_short_name, resClass = "VQ318";
  cls.res_name = resName.data();
  cls.res_class = resClass.data();
  XSetClassHint(dpy, t.f.xwin, &cls);
  // WM_DELETE_WINDOW turns a window manager's close into a message instead of a killed connection.
  XSetWMProtocols(dpy, t.f.xwin, &wmDelete, 1);
  long pid = getpid();
  XChangeProperty(dpy, t.f.xwin, netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(dpy, t.f.xwin, &hints);
  // No decorations: the windows draw their own frames.
  long motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
  XChangeProperty(dpy, t.f.xwin, motifHints, motifHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif),
                  5);
  SetSizeHints(t);
  SetType(t);
  SetTitle(t);
  SetNetState(t, false);
  // The input context needs the window to exist, so it comes after XCreateWindow.
  CreateInputContext(t);
  // The program's picture until the window is given an icon of its own.
  if (icons.find(t.hwnd) == icons.end()) icons[t.hwnd] = IconProperty(IconPixels(nullptr));
  if (auto it = icons.find(t.hwnd); it != icons.end() && !it->second.empty())
    XChangeProperty(dpy, t.f.xwin, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(it->second.data()), static_cast<int>(it->second.size()));
}

// Min and max equal the current size, so a window manager offers no resizing; US flags make it
// honour the given position and size.
void X11Display::Impl::SetSizeHints(Top& t) {
  XSizeHints* sh = XAllocSizeHints();
  sh->flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
  sh->x = t.state.rect.left;
  sh->y = t.state.rect.top;
  sh->width = sh->min_width = sh->max_width = std::max(1, static_cast<int>(t.state.rect.right - t.state.rect.left));
  sh->height = sh->min_height = sh->max_height = std::max(1, static_cast<int>(t.state.rect.bottom - t.state.rect.top));
  XSetWMNormalHints(dpy, t.f.xwin, sh);
  XFree(sh);
}

// Maps the window kind to _NET_WM_WINDOW_TYPE and keeps WM_TRANSIENT_FOR in step with the owner.
void X11Display::Impl::SetType(Top& t) {
  Atom type = typeNormal;
  switch (t.state.kind) {
    case WindowKind::kDialog: type = typeDialog; break;
    case WindowKind::kPopupMenu: type = typeMenu; break;
    case WindowKind::kSplash: type = typeSplash; break;
    case WindowKind::kNormal: break;
  }
  XChangeProperty(dpy, t.f.xwin, netWmType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
  Top* owner = nullptr;
  if (t.state.owner) {
    auto it = tops.find(t.state.owner);
    if (it != tops.end()) owner = &it->second;
  }
  // An owner that is not a known top-level, or none at all, clears the transient hint, so a
  // changed owner never leaves a stale one.
  if (owner && owner->f.xwin)
    XSetTransientForHint(dpy, t.f.xwin, owner->f.xwin);
  else
    XDeleteProperty(dpy, t.f.xwin, XA_WM_TRANSIENT_FOR);
}

void X11Display::Impl::SetTitle(Top& t) {
  std::string title = Utf8(t.title);
  auto data = reinterpret_cast<const unsigned char*>(title.c_str());
  // Both _NET_WM_NAME and WM_NAME carry the UTF-8 title, typed UTF8_STRING.
  XChangeProperty(dpy, t.f.xwin, netWmName, utf8, 8, PropModeReplace, data, static_cast<int>(title.size()));
  XChangeProperty(dpy, t.f.xwin, XA_WM_NAME, utf8, 8, PropModeReplace, data, static_cast<int>(title.size()));
}

// Before mapping, _NET_WM_STATE is written directly, for the manager to read at map time; once
// mapped, it can only change through client messages to the root.
void X11Display::Impl::SetNetState(Top& t, bool mappedNow) {
  if (!mappedNow) {
    std::vector<Atom> states;
    if (t.state.toolWindow) states.push_back(netWmStateSkipTaskbar);
    if (t.state.topmost) states.push_back(netWmStateAbove);
    XChangeProperty(dpy, t.f.xwin, netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    return;
  }
  // A managed window's state changes through the window manager.
  auto send = [&](Atom what, bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.f.xwin;
    e.xclient.message_type = netWmState;
    e.xclient.format = 32;
    // l[0] is 1 to add and 0 to remove the state named in l[1]; l[3] = 1 marks the request as
    // coming from an application.
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(what);
    e.xclient.data.l[3] = 1;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  };
  send(netWmStateSkipTaskbar, t.state.toolWindow);
  send(netWmStateAbove, t.state.topmost);
}

// Releases everything the window holds, grabs, focus and input context, before the X window itself
// goes, so nothing refers to a destroyed window.
void X11Display::Impl::DestroyTop(HWND hwnd) {
  auto it = tops.find(hwnd);
  if (it == tops.end()) return;
  Top& t = it->second;
  if (pointerGrab == t.f.xwin) {
    XUngrabPointer(dpy, CurrentTime);
    pointerGrab = 0;
    // Cleared before the keyboard-grab test below, so a root grab made for this menu capture is
    // re-evaluated.
    menuCapture = false;
  }
  if (xFocus == t.f.xwin) {
    xFocus = 0;
    // The lost focus is recorded for later handling instead of a FocusOut the destroyed window can
    // no longer give.
    focusOutPending = true;
  }
  if (keyboardGrab == t.f.xwin || (keyboardGrab == root && !menuCapture)) UpdateKeyboardGrab();
  if (pendingFocus == t.f.xwin) pendingFocus = 0;
  FreeImage(t.f);
  DestroyInputContext(t);
  byX.erase(t.f.xwin);
  XDestroyWindow(dpy, t.f.xwin);
  tops.erase(it);
  // The icon goes with the window; a later window with the same hwnd starts from the program's
  // picture.
  icons.erase(hwnd);
  XFlush(dpy);
}

// Starts the settle period FollowServer uses after the window system asked to minimise or restore.
void X11Display::Impl::Settle(Top& t) {
  t.settling = true;
  t.askedAt = std::chrono::steady_clock::now();
}

// A window manager minimises a window the window system shows (WM_STATE
// IconicState, _NET_WM_STATE_HIDDEN, unmapped) or brings it back (mapped
// again, on a taskbar's or a pager's activation); the window system follows.
// Right after the window system asked for one of the two, what the server
// shows is on its way there: the other is not followed until it has arrived,
// or for kSettleTime if it never does.
bool X11Display::Impl::FollowServer(Top& t) {
  // Only windows the window system shows are checked; a withdrawn one has nothing to follow.
  if (!t.mapped) return false;
  XWindowAttributes a{};
  const bool viewable = XGetWindowAttributes(dpy, t.f.xwin, &a) && a.map_state == IsViewable;
  bool iconicState = false, hidden = false;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, t.f.xwin, wmState, 0, 2, False, wmState, &type, &format, &n, &after, &data) == Success &&
      data && format == 32 && n >= 1)
    iconicState = reinterpret_cast<const long*>(data)[0] == IconicState;
  if (data) XFree(data);
  data = nullptr;
  if (XGetWindowProperty(dpy, t.f.xwin, netWmState, 0, 64, False, XA_ATOM, &type, &format, &n, &after, &data) ==
          Success &&
      data && format == 32)
    for (unsigned long i = 0; i < n; ++i)
      if (reinterpret_cast<const Atom*>(data)[i] == netWmStateHidden) hidden = true;
  if (data) XFree(data);
  // Without a window manager a minimised window is one we unmapped.
  const bool iconicThere = !viewable && (iconicState || hidden || (t.iconified && !HasWindowManager()));
  // A window counts as shown only if it is viewable and not flagged hidden.
  const bool normalThere = viewable && !hidden;
  if (t.settling) {
    // The asked-for state has arrived, so settling ends quietly with no event.
    if (t.iconified ? iconicThere : normalThere) {
      t.settling = false;
      return false;
    }
    // Before kSettleTime runs out, a server state that contradicts the request is taken as still
    // on its way and not followed.
    if (std::chrono::steady_clock::now() - t.askedAt < kSettleTime) return false;
    t.settling = false;
  }
  // The window system's flag changes only on a real difference: an iconified window that is shown
  // again is restored, a shown one that became iconic is minimised.
  if (t.iconified && normalThere)
    t.iconified = false;
  else if (!t.iconified && iconicThere)
    t.iconified = true;
  else
    return false;
  // A restored window may have lost its contents while unmapped, so all of it is repainted.
  if (!t.iconified) t.Damage(kWholeWindow);
  InputEvent e;
  e.kind = InputEvent::kIconic;
  e.hwnd = t.hwnd;
  // down is true for minimised and false for restored.
  e.down = t.iconified;
  Push(e);
  return true;
}

// A window asked to be shown is still not on the screen when it should
// have been long since.  A window manager that was starting when the window
// was mapped (openbox, for one) leaves what came before its event loop ran
// unread until something else comes: a request to the loop (one every
// manager answers, and harmless) has it read the map request too.
void X11Display::Impl::WakeWindowManager(Top& t) {
  // Without a manager there is no one to wake.
  if (!HasWindowManager()) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = t.f.xwin;
  e.xclient.message_type = netRequestFrameExtents;
  e.xclient.format = 32;
  // _NET_REQUEST_FRAME_EXTENTS needs no data; it only has to make the manager read its queue.
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(dpy);
}

// Asks the server on each call, a round trip: a manager is present when the root's
// _NET_SUPPORTING_WM_CHECK holds exactly one window.
bool X11Display::Impl::HasWindowManager() {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  bool wm = false;
  if (XGetWindowProperty(dpy, root, netSupportingCheck, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success &&
      data && n == 1)
    wm = true;
  if (data) XFree(data);
  return wm;
}

void X11Display::Impl::SetFocusTo(Top& t) {
  // A window not yet viewable cannot take X focus; ActiveChanged keeps it as pendingFocus instead.
  if (!t.viewable || xFocus == t.f.xwin) return;
  // pendingFocus and pendingSince record the request until the focus arrives.
  pendingFocus = t.f.xwin;
  pendingSince = std::chrono::steady_clock::now();
  if (HasWindowManager()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.f.xwin;
    e.xclient.message_type = netActiveWindow;
    e.xclient.format = 32;
    // Source 1 (application) in _NET_ACTIVE_WINDOW lets the manager apply its own focus rules.
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  // Cleared just before XSetInputFocus, which fails with an error when the window is not viewable.
  g_lastXError = 0;
  // Focus is also set directly, which is all that works without a manager; RevertToParent hands
  // focus to the root if the window goes.
  XSetInputFocus(dpy, t.f.xwin, RevertToParent, CurrentTime);
  XRaiseWindow(dpy, t.f.xwin);
  XFlush(dpy);
}

void X11Display::Impl::ReadWorkArea() {
  // The whole screen is the fallback when _NET_WORKAREA is missing or gives no area.
  workArea = {0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, root, netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data && n >= 4 && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    // Only the first desktop's x, y, width, height are read and turned into edges: 0, 27, 1920,
    // 1053 gives {0, 27, 1920, 1080}.
    if (v[2] > 0 && v[3] > 0)
      workArea = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                  static_cast<LONG>(v[1] + v[3])};
  }
  if (data) XFree(data);
}

RECT X11Display::WorkArea() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  return impl_->workArea;
}

// Brings the X window in line with the window system's state: creates it on first sight, then
// moves, resizes, retitles and re-hints only what changed, then maps, iconifies or withdraws it.
void X11Display::TopLevelChanged(const TopLevelState& state, bool destroyed) {
  Impl& m = *impl_;
  m.OnUiThread();
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  if (destroyed) {
    m.DestroyTop(state.hwnd);
    return;
  }
  const bool isNew = m.tops.find(state.hwnd) == m.tops.end();
  // operator[] creates the entry for a new hwnd; isNew was taken before that.
  Top& t = m.tops[state.hwnd];
  const TopLevelState old = t.state;
  const std::wstring oldTitle = t.title;
  t.hwnd = state.hwnd;
  t.state = state;
  t.title = state.title ? state.title : L"";
  // The title pointer is not kept past the call; the text is copied into t.title first.
  t.state.title = nullptr;  // not kept: the text lives in the window system
  if (isNew) m.CreateTop(t);
  const int w = state.rect.right - state.rect.left, h = state.rect.bottom - state.rect.top;
  if (!isNew) {
    const bool moved = old.rect.left != state.rect.left || old.rect.top != state.rect.top;
    const bool sized = old.rect.right - old.rect.left != w || old.rect.bottom - old.rect.top != h;
    // A resize also repaints the whole window and records the new origin; a plain move needs
    // neither the size nor a repaint.
    if (sized) {
      m.SetSizeHints(t);
      t.f.width = std::max(1, w);
      t.f.height = std::max(1, h);
      XMoveResizeWindow(m.dpy, t.f.xwin, state.rect.left, state.rect.top, static_cast<unsigned>(t.f.width),
                        static_cast<unsigned>(t.f.height));
      t.xOrigin = {state.rect.left, state.rect.top};
      t.Damage(kWholeWindow);
    } else if (moved) {
      m.SetSizeHints(t);
      XMoveWindow(m.dpy, t.f.xwin, state.rect.left, state.rect.top);
      t.xOrigin = {state.rect.left, state.rect.top};
    }
    if (oldTitle != t.title) m.SetTitle(t);
    if (old.owner != state.owner || old.kind != state.kind) m.SetType(t);
    // Passes the mapped flag so a shown window's states go through the manager's messages.
    if (old.toolWindow != state.toolWindow || old.topmost != state.topmost) m.SetNetState(t, t.mapped);
  }
  // A zero-size rect counts as hidden, so a window that shrinks to nothing is withdrawn.
  const bool showable = state.visible && w > 0 && h > 0;
  if (showable && state.iconic) {
    if (!t.iconified || !t.mapped) {
      if (!m.HasWindowManager()) {
        // No one keeps an icon: minimised, the window is off the screen
        // until it is shown again.
        if (t.mapped) XUnmapWindow(m.dpy, t.f.xwin);
        // mapped stays true here though the window is unmapped: it marks the window as shown by
        // the window system, and FollowServer treats the unmapped window as minimised.
        t.mapped = true;
      } else if (t.mapped) {
        XIconifyWindow(m.dpy, t.f.xwin, m.screen);
      } else {
        // A window not yet mapped is asked to start iconic through WM_HINTS, so it never appears
        // on the screen first.
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = IconicState;
        XSetWMHints(m.dpy, t.f.xwin, &hints);
        XMapWindow(m.dpy, t.f.xwin);
        t.mapped = true;
      }
      t.iconified = true;
      m.Settle(t);
    }
  } else if (showable) {
    // Maps a new window, or restores an iconified one; a window already shown normally is left
    // alone.
    if (!t.mapped || t.iconified) {
      XWMHints hints{};
      hints.flags = InputHint | StateHint;
      hints.input = True;
      hints.initial_state = NormalState;
      XSetWMHints(m.dpy, t.f.xwin, &hints);
      // Only a window not yet mapped gets its states written directly; an iconified one is still
      // managed.
      if (!t.mapped) m.SetNetState(t, false);
      XMapRaised(m.dpy, t.f.xwin);
      t.mapped = true;
      t.iconified = false;
      t.Damage(kWholeWindow);
      m.Settle(t);
    }
  } else if (t.mapped) {
    if (m.pendingFocus == t.f.xwin) m.pendingFocus = 0;
    // XWithdrawWindow also tells the manager, so an iconic window is removed and not left as an
    // icon.
    XWithdrawWindow(m.dpy, t.f.xwin, m.screen);
    t.mapped = false;
    t.iconified = false;
    t.settling = false;
    // viewable is cleared here without waiting for the server, so SetFocusTo skips this window at
    // once.
    t.viewable = false;
  }
  XFlush(m.dpy);
}

// Gives focus now if the server shows the window, defers it if the window is mapped but not yet
// viewable, and ignores hidden or unknown windows.
void X11Display::ActiveChanged(HWND topLevel) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(topLevel);
  if (it == m.tops.end()) return;
  Top& t = it->second;
  if (t.viewable)
    m.SetFocusTo(t);
  else if (t.mapped) {
    m.pendingFocus = t.f.xwin;  // given once the server has mapped it
    m.pendingSince = std::chrono::steady_clock::now();
  }
}

void X11Display::TopLevelIcon(HWND hwnd, const Surface& pixels) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  std::vector<unsigned long> prop = IconProperty(pixels);
  // Stored even for an hwnd with no X window yet, so CreateTop uses it instead of the program's
  // picture.
  m.icons[hwnd] = prop;
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return;
  // An empty surface removes the icon property, leaving the manager's default.
  if (prop.empty())
    XDeleteProperty(m.dpy, it->second.f.xwin, m.netWmIcon);
  else
    XChangeProperty(m.dpy, it->second.f.xwin, m.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(prop.data()), static_cast<int>(prop.size()));
  XFlush(m.dpy);
}

// 0 when the hwnd has no top-level window here.
unsigned long X11Display::XWindowOf(HWND hwnd) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  auto it = impl_->tops.find(hwnd);
  return it == impl_->tops.end() ? 0 : it->second.f.xwin;
}

}  // namespace vq
