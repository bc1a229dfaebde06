// The X11 display's input: X events read on the UI thread and dispatched
// (to input, presentation, windows, tray and balloons), keys through XKB,
// pointer and buttons in the window system's coordinates, the raw input
// queue, the pointer and keyboard grabs, pointer shapes, and the watcher
// thread that wakes the window system when the server sends something.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/base/clock.h"
#include "platform/display/x11_internal.h"
#include "platform/display/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/cursorfont.h>

namespace vq {

namespace {

constexpr DWORD kMkButtons[3] = {0x0001, 0x0002, 0x0010};  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
constexpr int kButtonVk[3] = {0x01, 0x02, 0x04};

// X button number (1 left, 2 middle, 3 right) to ours (0 left, 1 right, 2 middle).
int ButtonIndex(unsigned xbutton) { return xbutton == 1 ? 0 : xbutton == 3 ? 1 : xbutton == 2 ? 2 : -1; }

DWORD ButtonsOf(unsigned state) {
  DWORD b = 0;
  if (state & Button1Mask) b |= kMkButtons[0];
  if (state & Button3Mask) b |= kMkButtons[1];
  if (state & Button2Mask) b |= kMkButtons[2];
  return b;
}

}  // namespace

// The keyboard is grabbed while a popup menu has the capture (on the root,
// with the owner's events: its Esc and arrows come also when no window of
// ours has the X focus, as for the tray's menu of a hidden window), and while
// a low-level keyboard hook is installed and the program is active.
void X11Display::Impl::UpdateKeyboardGrab() {
  ::Window want = 0;
  if (menuCapture)
    want = root;
  else if (hookInstalled && appActive && xFocus)
    want = xFocus;
  if (want == keyboardGrab) return;
  if (want) {
    // Grabbing again moves a grab of ours; the reply says it holds.
    keyboardGrab = XGrabKeyboard(dpy, want, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess ? want : 0;
  } else {
    XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);  // the keyboard is free for others when this returns
    keyboardGrab = 0;
  }
}

Cursor X11Display::Impl::CursorFor(vq::PointerShape s) {
  auto it = cursors.find(s);
  if (it != cursors.end()) return it->second;
  Cursor c;
  if (s == vq::PointerShape::kHidden) {
    char zero = 0;
    Pixmap p = XCreateBitmapFromData(dpy, root, &zero, 1, 1);
    XColor black{};
    c = XCreatePixmapCursor(dpy, p, p, &black, &black, 0, 0);
    XFreePixmap(dpy, p);
  } else {
    unsigned shape = XC_left_ptr;
    switch (s) {
      case vq::PointerShape::kWait: shape = XC_watch; break;
      case vq::PointerShape::kAppStarting: shape = XC_watch; break;
      case vq::PointerShape::kHand: shape = XC_hand2; break;
      case vq::PointerShape::kIBeam: shape = XC_xterm; break;
      case vq::PointerShape::kCross: shape = XC_crosshair; break;
      case vq::PointerShape::kSizeAll: shape = XC_fleur; break;
      case vq::PointerShape::kSizeNS: shape = XC_sb_v_double_arrow; break;
      case vq::PointerShape::kSizeWE: shape = XC_sb_h_double_arrow; break;
      case vq::PointerShape::kSizeNWSE: shape = XC_bottom_right_corner; break;
      case vq::PointerShape::kSizeNESW: shape = XC_bottom_left_corner; break;
      case vq::PointerShape::kNo: shape = XC_X_cursor; break;
      default: break;
    }
    c = XCreateFontCursor(dpy, shape);
  }
  cursors[s] = c;
  return c;
}

void X11Display::Impl::Push(InputEvent e) {
  e.time = static_cast<DWORD>(CurrentClock().NowMs());
  std::lock_guard<std::mutex> lock(inputLock);
  input.push_back(e);
}

// The window system's screen position of a pointer event: the position on
// the root, moved by how far a window manager placed the window from where
// the window system has it, so hit testing agrees with what the user sees.
POINT X11Display::Impl::ScreenPoint(::Window w, int, int, int xRoot, int yRoot) {
  if (Top* t = TopOf(w)) return {xRoot + t->state.rect.left - t->xOrigin.x, yRoot + t->state.rect.top - t->xOrigin.y};
  return {xRoot, yRoot};
}

void X11Display::Impl::HandleKey(XKeyEvent& k, bool imeProcessed) {
  const bool down = k.type == KeyPress;
  if (k.keycode == 0) {
    // No key: the text the input method committed.
    if (!down) return;
    InputEvent e;
    e.kind = InputEvent::kText;
    e.text = KeyText(k);
    if (e.text.empty()) return;
    {
      std::lock_guard<std::mutex> lock(inputLock);
      e.pt = pointer;
    }
    Push(e);
    return;
  }
  // The key's symbols in the layout (group) in use.
  const KeyCode keycode = static_cast<KeyCode>(k.keycode);
  const int group = XkbGroupForCoreState(k.state);
  unsigned long sym = XkbKeycodeToKeysym(dpy, keycode, group, 0);
  const unsigned long shifted = XkbKeycodeToKeysym(dpy, keycode, group, 1);
  if (x11::IsKeypadSymbol(sym) && (k.state & numLockMask) && x11::IsKeypadSymbol(shifted)) sym = shifted;
  x11::KeyCode code = x11::MapKey(sym, shifted, k.keycode);
  if (!code.vk) return;
  InputEvent e;
  e.kind = InputEvent::kKey;
  e.vk = code.vk;
  e.scanCode = code.scan;
  e.flags = code.extended ? 0x01u : 0u;
  e.down = down;
  e.altGr = sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
  e.imeProcessed = imeProcessed;
  if (down && !imeProcessed) {
    e.text = KeyText(k);
    e.hasText = true;
  }
  {
    std::lock_guard<std::mutex> lock(inputLock);
    RecordKeyState(keys, code.vk, down);
    e.pt = pointer;
    e.buttons = buttons;
  }
  Push(e);
}

void X11Display::Impl::HandleFocus(XFocusChangeEvent& f, bool in) {
  // Focus that moves for a grab, or inside and around a window, changes nothing.
  if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
  if (f.detail == NotifyInferior || f.detail == NotifyPointer || f.detail == NotifyPointerRoot ||
      f.detail == NotifyDetailNone)
    return;
  Top* t = TopOf(f.window);
  if (!t) return;
  if (in) {
    // Stale: we asked for another one since (unless the server or a window
    // manager did not give it).
    if (pendingFocus && pendingFocus != f.window &&
        std::chrono::steady_clock::now() - pendingSince < std::chrono::milliseconds(500))
      return;
    pendingFocus = 0;
    xFocus = f.window;
    FocusInputContext();
    focusOutPending = false;
    appActive = true;
    InputEvent e;
    e.kind = InputEvent::kActivateApp;
    e.down = true;
    e.hwnd = t->hwnd;
    Push(e);
    UpdateKeyboardGrab();
  } else if (xFocus == f.window) {
    xFocus = 0;
    FocusInputContext();
    focusOutPending = true;  // resolved after the queue: the focus may come to another of ours
  }
}

bool X11Display::Impl::Handle(XEvent& e, std::vector<std::function<void()>>& calls) {
  switch (e.type) {
    case Expose: {
      if (Top* t = TopOf(e.xexpose.window)) {
        if (t->f.hasFrame)
          ServeExpose(t->f, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        else
          t->Damage(kWholeWindow);
      } else if (TrayEntry* te = TrayOf(e.xexpose.window)) {
        if (e.xexpose.count == 0) DrawTrayIcon(*te);
      } else if (popup && popup->f.xwin == e.xexpose.window) {
        ServeExpose(popup->f, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
      }
      return false;
    }
    case MapNotify:
      if (Top* t = TopOf(e.xmap.window)) {
        t->viewable = true;
        if (pendingFocus == t->f.xwin) {
          pendingFocus = 0;
          SetFocusTo(*t);
        }
        return FollowServer(*t);
      }
      return false;
    case UnmapNotify:
      if (Top* t = TopOf(e.xunmap.window)) {
        t->viewable = false;
        return FollowServer(*t);
      }
      return false;
    case ConfigureNotify:
      // A window manager tells where it put a window with a synthetic event
      // in root coordinates; the server's own events echo our requests.
      if (Top* t = TopOf(e.xconfigure.window); t && e.xconfigure.send_event)
        t->xOrigin = {e.xconfigure.x, e.xconfigure.y};
      if (TrayEntry* te = TrayOf(e.xconfigure.window)) {
        if (te->width != e.xconfigure.width || te->height != e.xconfigure.height) {
          te->width = e.xconfigure.width;
          te->height = e.xconfigure.height;
          DrawTrayIcon(*te);
        }
      }
      return false;
    case DestroyNotify:
      if (trayManager && e.xdestroywindow.window == trayManager) {
        trayManager = 0;
        DropTrayWindows();
      }
      return false;
    case ClientMessage: {
      if (e.xclient.message_type == wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete) {
        if (Top* t = TopOf(e.xclient.window)) {
          InputEvent c;
          c.kind = InputEvent::kClose;
          c.hwnd = t->hwnd;
          Push(c);
          return true;
        }
      } else if (e.xclient.message_type == manager && static_cast<Atom>(e.xclient.data.l[1]) == trayAtom) {
        FindTrayManager();
        DockIcons();
      }
      return false;
    }
    case PropertyNotify:
      if (e.xproperty.window == root && e.xproperty.atom == netWorkarea) ReadWorkArea();
      if (Top* t = TopOf(e.xproperty.window); t && (e.xproperty.atom == wmState || e.xproperty.atom == netWmState))
        return FollowServer(*t);
      return false;
    case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); return false;
    case FocusIn:
    case FocusOut: HandleFocus(e.xfocus, e.type == FocusIn); return true;
    case KeyPress:
    case KeyRelease: HandleKey(e.xkey, false); return true;
    case ButtonPress:
    case ButtonRelease: {
      XButtonEvent& b = e.xbutton;
      if (TrayEntry* te = TrayOf(b.window)) {
        int index = ButtonIndex(b.button);
        if (index < 0 || !te->view.onMouse) return false;
        TrayMouse m;
        m.key = te->view.key;
        m.button = index;
        m.down = e.type == ButtonPress;
        m.pt = {b.x_root, b.y_root};
        m.time = CurrentClock().NowMs();
        {
          std::lock_guard<std::mutex> lock(inputLock);
          pointer = m.pt;
        }
        calls.push_back([cb = te->view.onMouse, m] { cb(m); });
        return true;
      }
      if (popup && b.window == popup->f.xwin) {
        if (e.type == ButtonRelease) ClosePopup();
        return false;
      }
      const ::Window bw = b.window == root && pointerGrab ? pointerGrab : b.window;  // outside ours, grabbed
      if (!TopOf(bw)) return false;
      POINT pt = ScreenPoint(bw, b.x, b.y, b.x_root, b.y_root);
      InputEvent ev;
      ev.pt = pt;
      if (b.button >= 4 && b.button <= 5) {
        if (e.type != ButtonPress) return false;
        ev.kind = InputEvent::kWheel;
        ev.wheelDelta = b.button == 4 ? 120 : -120;
        std::lock_guard<std::mutex> lock(inputLock);
        pointer = pt;
        ev.buttons = buttons;
      } else {
        int index = ButtonIndex(b.button);
        if (index < 0) return false;
        ev.kind = InputEvent::kButton;
        ev.button = index;
        ev.down = e.type == ButtonPress;
        std::lock_guard<std::mutex> lock(inputLock);
        buttons = ButtonsOf(b.state);
        if (ev.down)
          buttons |= kMkButtons[index];
        else
          buttons &= ~kMkButtons[index];
        keys[kButtonVk[0]] = buttons & kMkButtons[0];
        keys[kButtonVk[1]] = buttons & kMkButtons[1];
        keys[kButtonVk[2]] = buttons & kMkButtons[2];
        pointer = pt;
        ev.buttons = buttons;
      }
      Push(ev);
      return true;
    }
    case MotionNotify:
    case LeaveNotify:
    case EnterNotify: {
      ::Window w;
      int x, y, xr, yr;
      unsigned state;
      if (e.type == MotionNotify) {
        w = e.xmotion.window, x = e.xmotion.x, y = e.xmotion.y, xr = e.xmotion.x_root, yr = e.xmotion.y_root;
        state = e.xmotion.state;
        if (w == root && pointerGrab) w = pointerGrab;  // outside ours, grabbed
      } else {
        if (e.xcrossing.mode != NotifyNormal) return false;
        w = e.xcrossing.window, x = e.xcrossing.x, y = e.xcrossing.y, xr = e.xcrossing.x_root, yr = e.xcrossing.y_root;
        state = e.xcrossing.state;
      }
      if (!TopOf(w)) return false;
      InputEvent ev;
      ev.kind = InputEvent::kMouseMove;
      ev.pt = ScreenPoint(w, x, y, xr, yr);
      {
        std::lock_guard<std::mutex> lock(inputLock);
        if (ev.pt.x == pointer.x && ev.pt.y == pointer.y && e.type != MotionNotify) return false;
        pointer = ev.pt;
        buttons = ButtonsOf(state);
        ev.buttons = buttons;
      }
      Push(ev);
      return true;
    }
    default: return false;
  }
}

bool X11Display::Impl::Pump() {
  std::vector<std::function<void()>> calls;
  bool any = false;
  {
    std::lock_guard<std::recursive_mutex> lock(xlock);
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      const XEvent before = e;  // the method may change what it takes
      if (FilterForInputMethod(e)) {
        // The input method took it: a key of a composition still is a key
        // (the low-level hooks see it, windows see VK_PROCESSKEY).
        XKeyEvent key = before.xkey;
        if ((before.type == KeyPress || before.type == KeyRelease) && key.keycode != 0 && TopOf(key.window)) {
          HandleKey(key, true);
          any = true;
        }
        continue;
      }
      any |= Handle(e, calls);
    }
    if (focusOutPending && !xFocus) {
      focusOutPending = false;
      ::Window focus = 0;
      int revert;
      XGetInputFocus(dpy, &focus, &revert);
      if (!TopOf(focus) && appActive) {
        appActive = false;
        InputEvent ev;
        ev.kind = InputEvent::kActivateApp;
        ev.down = false;
        Push(ev);
        any = true;
      }
      UpdateKeyboardGrab();
    }
    std::deque<BalloonView> wanted;
    {
      std::lock_guard<std::mutex> nl(noteLock);
      wanted.swap(popupsWanted);
    }
    if (!wanted.empty()) ShowPopup(wanted.back());  // the newest balloon replaces the others
  }
  {
    std::lock_guard<std::mutex> lock(watchLock);
    signalled = false;
  }
  watchCv.notify_all();
  for (auto& c : calls) c();
  return any;
}

// Watches the connection: when the server has sent something, wakes the
// window system, then waits until the UI thread has read it.
void X11Display::Impl::WatchLoop() {
  const int xfd = ConnectionNumber(dpy);
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(watchLock);
      watchCv.wait(lock, [&] { return stopping || !signalled; });
      if (stopping) return;
    }
    pollfd fds[2] = {{xfd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      std::uint64_t v;
      [[maybe_unused]] ssize_t n = read(wakeFd, &v, sizeof v);
      continue;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      std::function<void()> l;
      {
        std::lock_guard<std::mutex> lock(watchLock);
        signalled = true;
      }
      {
        std::lock_guard<std::mutex> lock(inputLock);
        l = listener;
      }
      if (l) l();
    }
  }
}

bool X11Display::NextInput(InputEvent* event) {
  Impl& m = *impl_;
  m.OnUiThread();
  for (int pass = 0; pass < 2; ++pass) {
    {
      std::lock_guard<std::mutex> lock(m.inputLock);
      if (!m.input.empty()) {
        *event = m.input.front();
        m.input.pop_front();
        return true;
      }
    }
    if (pass == 0) m.Pump();
  }
  return false;
}

void X11Display::CollectInput() {
  Impl& m = *impl_;
  if (!m.OnUiThread()) return;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    XSync(m.dpy, False);  // every event the server made before this is queued now
  }
  m.Pump();
}

POINT X11Display::PointerPosition() const {
  std::lock_guard<std::mutex> lock(impl_->inputLock);
  return impl_->pointer;
}

void X11Display::WarpPointer(POINT pt) {
  Impl& m = *impl_;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    XWarpPointer(m.dpy, None, m.root, 0, 0, 0, 0, pt.x, pt.y);
    XFlush(m.dpy);
  }
  std::lock_guard<std::mutex> lock(m.inputLock);
  m.pointer = pt;
}

bool X11Display::IsKeyDown(int vk) const {
  std::lock_guard<std::mutex> lock(impl_->inputLock);
  return vk >= 0 && vk < 256 && impl_->keys[vk];
}

void X11Display::SetInputListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(impl_->inputLock);
  impl_->listener = std::move(listener);
}

void X11Display::CaptureChanged(HWND topLevel) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  // The grab is taken on the root, with the owner's events: our windows get
  // their own events as usual, and the rest (the desktop, other clients'
  // windows) comes to the root and so to the capture.  It holds while the
  // capture's window is hidden or not yet on the screen (a menu that closes
  // on a press outside still eats the release).
  ::Window want = 0;
  if (auto it = m.tops.find(topLevel);
      it != m.tops.end() && (it->second.mapped || (m.pointerGrab && m.pointerGrab == it->second.f.xwin)))
    want = it->second.f.xwin;
  const auto top = m.tops.find(topLevel);
  m.menuCapture = want && top != m.tops.end() && top->second.state.kind == WindowKind::kPopupMenu;
  m.UpdateKeyboardGrab();
  if (want == m.pointerGrab) {
    XFlush(m.dpy);
    return;
  }
  if (want && m.pointerGrab) {
    m.pointerGrab = want;
  } else if (want) {
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    if (XGrabPointer(m.dpy, m.root, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
      m.pointerGrab = want;
  } else {
    XUngrabPointer(m.dpy, CurrentTime);
    m.pointerGrab = 0;
  }
  XFlush(m.dpy);
}

void X11Display::KeyboardHookChanged(bool installed) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  m.hookInstalled = installed;
  m.FocusInputContext();
  m.UpdateKeyboardGrab();
}

void X11Display::CursorChanged(vq::PointerShape shape) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  if (shape == m.cursorShape) return;
  m.cursorShape = shape;
  Cursor c = m.CursorFor(shape);
  for (auto& [h, t] : m.tops) XDefineCursor(m.dpy, t.f.xwin, c);
  XFlush(m.dpy);
}

}  // namespace vq
