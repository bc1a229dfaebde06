// The X11 display's connection: opening it (visual, MIT-SHM, atoms, XKB,
// the watcher and notification threads), teardown, the work done when the
// UI thread goes idle, and the calls that only read the connection.
#include "platform/display/x11.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_internal.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace vq {

namespace x11 {
// The code of the latest X protocol error, written by OnXError so that a caller can read it after
// a request instead of the process ending.
std::atomic<int> g_lastXError{0};
}  // namespace x11

namespace {

// Xlib's default error handler ends the process; ours notes the error (a
// window that went away meanwhile is normal) and lets the caller look.
int OnXError(Display*, XErrorEvent* e) {
  g_lastXError = e->error_code;
  return 0;
}
int OnXIOError(Display*) {
  std::fputs("the connection to the X display was lost\n", stderr);
  // _Exit skips atexit handlers and static destructors, so no teardown tries to use the lost
  // connection.
  std::_Exit(1);
}

}  // namespace

X11Display::Impl::~Impl() {
  {
    std::lock_guard<std::mutex> l1(watchLock);
    std::lock_guard<std::mutex> l2(noteLock);
    // Set while holding both locks: WatchLoop and NotifyLoop each test this flag under their own
    // lock before they wait, so neither can miss it.
    stopping = true;
  }
  watchCv.notify_all();
  noteCv.notify_all();
  if (wakeFd >= 0) {
    // Writing 1 to the eventfd makes WatchLoop's poll return even when the server sends nothing.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
  }
  // Both threads use wakeFd and the Impl's members, so they are joined before the descriptor is
  // closed and the display is torn down.
  if (watcher.joinable()) watcher.join();
  if (notifier.joinable()) notifier.join();
  if (wakeFd >= 0) close(wakeFd);
  if (!dpy) return;
  ClosePopup();
  // The handles are collected first, so the loop over tops finishes before any DestroyTop call
  // runs.
  std::vector<HWND> all;
  for (auto& [h, t] : tops) all.push_back(h);
  for (HWND h : all) DestroyTop(h);
  DropTrayWindows();
  CloseInputMethod();
  for (auto& [s, c] : cursors) XFreeCursor(dpy, c);
  if (gc) XFreeGC(dpy, gc);
  XCloseDisplay(dpy);
}

X11Display::X11Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Display::~X11Display() = default;

std::shared_ptr<X11Display> X11Display::Open(const std::string& name, std::string* error) {
  static std::once_flag once;
  // XInitThreads has to come before any other Xlib call, and the error handlers are process-wide,
  // so all three run once, on the first Open.
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
  });
  // Used only in the error message, so that an empty name reports the $DISPLAY that
  // XOpenDisplay(nullptr) tried.
  const char* shown = name.empty() ? std::getenv("DISPLAY") : name.c_str();
  Display* dpy = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (!dpy) {
    if (error) *error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  Impl& m = *impl;
  m.dpy = dpy;
  m.screen = DefaultScreen(dpy);
  m.root = RootWindow(dpy, m.screen);
  m.visual = DefaultVisual(dpy, m.screen);
  m.depth = DefaultDepth(dpy, m.screen);
  m.gc = XCreateGC(dpy, m.root, 0, nullptr);
  int major, minor;
  Bool pixmaps;
  m.shm = XShmQueryVersion(dpy, &major, &minor, &pixmaps);
  {
    // A 1x1 image shows the server's layout for the default visual; direct means 32-bit,
    // little-endian 0xRRGGBB, so composed pixels can be sent without conversion.
    XImage* probe = XCreateImage(dpy, m.visual, static_cast<unsigned>(m.depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
    m.direct = probe && probe->bits_per_pixel == 32 && probe->red_mask == 0xFF0000 && probe->green_mask == 0xFF00 &&
               probe->blue_mask == 0xFF && probe->byte_order == LSBFirst;
    if (probe) XDestroyImage(probe);
  }
  auto atom = [&](const char* n) { return XInternAtom(dpy, n, False); };
  m.wmProtocols = atom("WM_PROTOCOLS");
  m.wmDelete = atom("WM_DELETE_WINDOW");
  m.wmState = atom("WM_STATE");
  m.wmChangeState = atom("WM_CHANGE_STATE");
  m.netWmName = atom("_NET_WM_NAME");
  m.utf8 = atom("UTF8_STRING");
  m.netWmIcon = atom("_NET_WM_ICON");
  m.netWmPid = atom("_NET_WM_PID");
  m.netWmState = atom("_NET_WM_STATE");
  m.netWmStateAbove = atom("_NET_WM_STATE_ABOVE");
  m.netWmStateSkipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
  m.netWmStateHidden = atom("_NET_WM_STATE_HIDDEN");
  m.netWmType = atom("_NET_WM_WINDOW_TYPE");
  m.typeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
  m.typeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  m.typeMenu = atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
  m.typeSplash = atom("_NET_WM_WINDOW_TYPE_SPLASH");
  m.motifHints = atom("_MOTIF_WM_HINTS");
  m.netWorkarea = atom("_NET_WORKAREA");
  m.netActiveWindow = atom("_NET_ACTIVE_WINDOW");
  m.netSupportingCheck = atom("_NET_SUPPORTING_WM_CHECK");
  m.netRequestFrameExtents = atom("_NET_REQUEST_FRAME_EXTENTS");
  // The tray selection is per screen; screen 0 gives "_NET_SYSTEM_TRAY_S0".
  m.trayAtom = atom(("_NET_SYSTEM_TRAY_S" + std::to_string(m.screen)).c_str());
  m.trayOpcode = atom("_NET_SYSTEM_TRAY_OPCODE");
  m.manager = atom("MANAGER");
  m.xembedInfo = atom("_XEMBED_INFO");
  m.xembed = atom("_XEMBED");

  // Held keys repeat as press, press, ..., release.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  // NumLock's modifier bit.
  if (XModifierKeymap* mods = XGetModifierMapping(dpy)) {
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    // The modifier map has 8 rows of max_keypermod keycodes, and the row is the modifier bit: with
    // 4 per row, NumLock at i = 17 is in row 4, giving mask 1 << 4.
    for (int i = 0; i < 8 * mods->max_keypermod; ++i)
      if (numLock && mods->modifiermap[i] == numLock) m.numLockMask = 1u << (i / mods->max_keypermod);
    XFreeModifiermap(mods);
  }
  m.OpenInputMethod();
  // The root tells of tray managers that appear and of work-area changes.
  XSelectInput(dpy, m.root, StructureNotifyMask | PropertyChangeMask);
  m.ReadWorkArea();
  m.FindTrayManager();
  {
    ::Window child;
    int rx, ry, wx, wy;
    unsigned mask;
    // The root and child windows are not needed, so both go into one variable; only the root
    // position seeds pointer.
    if (XQueryPointer(dpy, m.root, &child, &child, &rx, &ry, &wx, &wy, &mask)) m.pointer = {rx, ry};
  }
  XFlush(dpy);

  // May be -1 on failure; the destructor writes to and closes it only when it is valid.
  m.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The threads hold a reference to *impl; moving the unique_ptr into X11Display keeps that
  // address, and ~Impl joins them first.
  m.watcher = std::thread([&m] { m.WatchLoop(); });
  m.notifier = std::thread([&m] { m.NotifyLoop(); });
  return std::shared_ptr<X11Display>(new X11Display(std::move(impl)));
}

SIZE X11Display::ScreenSize() const {
  return {DisplayWidth(impl_->dpy, impl_->screen), DisplayHeight(impl_->dpy, impl_->screen)};
}

bool X11Display::OnIdle() {
  Impl& m = *impl_;
  // Returns false on any thread other than the UI thread; only that thread presents and reads the
  // connection.
  if (!m.OnUiThread()) return false;
  PresentPending();
  bool followed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    const auto now = std::chrono::steady_clock::now();
    if (m.popup && now >= m.popup->until) m.ClosePopup();
    for (auto& [h, t] : m.tops)
      if (t.settling && now - t.askedAt >= kSettleTime) {
        if (t.mapped && !t.iconified && !t.viewable) m.WakeWindowManager(t);
        followed |= m.FollowServer(t);
      }
  }
  // Pump takes xlock again itself; the lock is recursive, but it is released here so the listener
  // calls run without it.
  bool input = m.Pump() || followed;
  std::lock_guard<std::mutex> lock(m.inputLock);
  // True when the raw input queue holds events, even ones queued before this call.
  return input || !m.input.empty();
}

void X11Display::ApplyPointerControl(int numerator, int denominator, int threshold) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  // Values are clamped: (0, 0, -3) is sent as (1, 1, 0).
  XChangePointerControl(m.dpy, True, True, std::max(1, numerator), std::max(1, denominator), std::max(0, threshold));
  XSync(m.dpy, False);  // in force when the call returns
}

void* X11Display::XDisplay() const { return impl_->dpy; }

bool X11Display::UsesShm() const { return impl_->shm; }

}  // namespace vq
