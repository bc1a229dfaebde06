#include "platform/display/x11.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/unicode.h"
#include "platform/display/notifications.h"
#include "platform/display/x11_keys.h"
#include "platform/gdi/gdi.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
// X.h names a constant PointerShape; the window system's enum of that name is ours.
#undef PointerShape

namespace vq {

namespace {

// Xlib's default error handler ends the process; ours notes the error (a
// window that went away meanwhile is normal) and lets the caller look.
std::atomic<int> g_lastXError{0};
int OnXError(Display*, XErrorEvent* e) {
  g_lastXError = e->error_code;
  return 0;
}
int OnXIOError(Display*) {
  std::fputs("the connection to the X display was lost\n", stderr);
  std::_Exit(1);
}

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

std::string Utf8(const std::wstring& s) { return WideToUtf8(s); }

// _NET_WM_ICON's form: width, height, then ARGB pixels (as ours are), one a long.
std::vector<unsigned long> IconProperty(const Surface& pixels) {
  std::vector<unsigned long> prop;
  if (pixels.width <= 0 || pixels.height <= 0) return prop;
  prop.push_back(static_cast<unsigned long>(pixels.width));
  prop.push_back(static_cast<unsigned long>(pixels.height));
  for (std::uint32_t p : pixels.pixels) prop.push_back(p);
  return prop;
}

// Windows keeps a balloon between 10 and 30 seconds, whatever was asked.
UINT BalloonTimeout(UINT asked) { return std::clamp<UINT>(asked, 10000, 30000); }

// An image the server reads pixels from, in shared memory when it can be.
struct Buffer {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shmAttached = false;
  std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line); }
};

// A frame on the screen: an X window with the images its pixels go through.
struct Frame {
  ::Window xwin = 0;
  int width = 0, height = 0;  // of the X window
  Buffer shown;               // what the window shows (direct visuals), or the transfer buffer
  Buffer next;                // the window system composes into it (MIT-SHM with a direct visual)
  bool hasFrame = false;      // `shown` holds what the window shows
  Surface last;               // the last frame, for visuals the image cannot be compared with
};

struct Top {
  HWND hwnd = nullptr;
  Frame f;
  TopLevelState state;
  std::wstring title;
  POINT xOrigin{0, 0};     // where the server has the X window: as asked, or as a window manager says
  bool mapped = false;     // asked to be shown
  bool viewable = false;   // the server mapped it
  bool iconified = false;  // minimised: by the window system, or followed from the server
  bool settling = false;   // the window system asked for `iconified` (or not) and the server is not there yet
  std::chrono::steady_clock::time_point askedAt;
  bool dirty = true;
};

// How long a window manager may take to minimise or restore a window as
// asked before the window system follows what the server shows instead.
constexpr std::chrono::milliseconds kSettleTime{1500};

struct TrayEntry {
  TrayIconView view;
  ::Window xwin = 0;
  int width = 0, height = 0;
  bool docked = false;
};

struct Popup {
  Frame f;
  Surface pixels;
  std::chrono::steady_clock::time_point until;
};

}  // namespace

struct X11Display::Impl {
  Display* dpy = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool shm = false;
  bool direct = false;  // the image's pixel layout is our surfaces' (0x00RRGGBB in 32 bits)
  unsigned numLockMask = 0;
  std::thread::id uiThread;
  bool uiKnown = false;

  // atoms
  Atom wmProtocols, wmDelete, wmState, wmChangeState, netWmName, utf8, netWmIcon, netWmPid, netWmState, netWmStateAbove,
      netWmStateSkipTaskbar, netWmStateHidden, netWmType, typeNormal, typeDialog, typeMenu, typeSplash, motifHints,
      netWorkarea, netActiveWindow, netSupportingCheck, trayAtom, trayOpcode, manager, xembedInfo, xembed;

  mutable std::recursive_mutex xlock;  // the X state below
  std::map<HWND, Top> tops;
  std::map<::Window, HWND> byX;
  std::vector<TrayEntry> tray;
  ::Window trayManager = 0;
  std::unique_ptr<Popup> popup;
  ::Window pendingFocus = 0;                           // asked for; focus events for others are stale until it comes
  std::chrono::steady_clock::time_point pendingSince;  // (or for a moment, if it never does)
  ::Window xFocus = 0;                                 // our window that has the X focus
  bool focusOutPending = false;
  bool appActive = false;
  bool hookInstalled = false;
  bool keyboardGrabbed = false;
  ::Window pointerGrab = 0;  // the top whose capture holds the pointer grab (taken on the root)
  vq::PointerShape cursorShape = vq::PointerShape::kArrow;
  std::map<vq::PointerShape, Cursor> cursors;
  std::map<HWND, std::vector<unsigned long>> icons;
  RECT workArea{0, 0, 0, 0};

  // input, read from any thread
  mutable std::mutex inputLock;
  std::deque<InputEvent> input;
  std::function<void()> listener;
  POINT pointer{0, 0};
  DWORD buttons = 0;
  bool keys[256] = {};

  // the watcher thread
  std::thread watcher;
  int wakeFd = -1;
  std::mutex watchLock;
  std::condition_variable watchCv;
  bool signalled = false;
  bool stopping = false;

  // balloons: sent to the notification service by a worker
  std::thread notifier;
  std::mutex noteLock;
  std::condition_variable noteCv;
  std::deque<BalloonView> notes;
  std::deque<BalloonView> popupsWanted;  // the service did not take them
  std::uint32_t lastNoticeId = 0;

  ~Impl();
  bool OnUiThread() {
    if (!uiKnown) {
      uiThread = std::this_thread::get_id();
      uiKnown = true;
    }
    return uiThread == std::this_thread::get_id();
  }

  // ---- frames ----
  void FreeBuffer(Buffer& b);
  void MakeBuffer(Buffer& b, int w, int h);
  void FreeImage(Frame& f);
  void EnsureImage(Frame& f, int w, int h);
  void PutBand(Frame& f, const Buffer& b, int x, int y, int w, int h);
  void Present(Frame& f, const Surface& s);
  void PresentNext(Frame& f);
  void PresentWindow(Top& t);
  struct Bands;
  void ServeExpose(Frame& f, int x, int y, int w, int h);

  // ---- windows ----
  Top* TopOf(::Window x) {
    auto it = byX.find(x);
    if (it == byX.end()) return nullptr;
    auto t = tops.find(it->second);
    return t == tops.end() ? nullptr : &t->second;
  }
  void CreateTop(Top& t);
  void SetType(Top& t);
  void SetNetState(Top& t, bool mappedNow);
  void SetTitle(Top& t);
  void SetSizeHints(Top& t);
  void DestroyTop(HWND hwnd);
  void Settle(Top& t);
  bool FollowServer(Top& t);
  void SetFocusTo(Top& t);
  void UpdateKeyboardGrab();
  Cursor CursorFor(vq::PointerShape s);
  void ReadWorkArea();
  bool HasWindowManager();

  // ---- input ----
  void Push(InputEvent e);
  POINT ScreenPoint(::Window w, int x, int y, int xRoot, int yRoot);
  bool Handle(XEvent& e, std::vector<std::function<void()>>& calls);
  void HandleKey(XKeyEvent& k);
  void HandleFocus(XFocusChangeEvent& f, bool in);
  bool Pump();
  void WatchLoop();

  // ---- tray and balloons ----
  void FindTrayManager();
  void DockIcons();
  void CreateTrayWindow(TrayEntry& e);
  void DrawTrayIcon(TrayEntry& e);
  void DropTrayWindows();
  TrayEntry* TrayOf(::Window x) {
    for (auto& e : tray)
      if (e.xwin && e.xwin == x) return &e;
    return nullptr;
  }
  void NotifyLoop();
  void ShowPopup(const BalloonView& b);
  void ClosePopup();
};

// ---------------------------------------------------------------------------
// frames

void X11Display::Impl::FreeBuffer(Buffer& b) {
  if (!b.image) return;
  if (b.shmAttached) {
    XShmDetach(dpy, &b.shm);
    XSync(dpy, False);
    shmdt(b.shm.shmaddr);
    b.image->data = nullptr;
    b.shmAttached = false;
  }
  XDestroyImage(b.image);  // frees malloc'ed data of a plain image
  b.image = nullptr;
}

void X11Display::Impl::FreeImage(Frame& f) {
  FreeBuffer(f.shown);
  FreeBuffer(f.next);
  f.hasFrame = false;
}

void X11Display::Impl::MakeBuffer(Buffer& b, int w, int h) {
  if (shm) {
    XImage* img = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &b.shm,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (img) {
      b.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
      void* addr = b.shm.shmid >= 0 ? shmat(b.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (addr != reinterpret_cast<void*>(-1)) {
        b.shm.shmaddr = img->data = static_cast<char*>(addr);
        b.shm.readOnly = False;
        g_lastXError = 0;
        bool ok = XShmAttach(dpy, &b.shm);
        XSync(dpy, False);
        shmctl(b.shm.shmid, IPC_RMID, nullptr);  // gone with the last user, even after a crash
        if (ok && g_lastXError == 0) {
          b.image = img;
          b.shmAttached = true;
          return;
        }
        shmdt(addr);
      } else if (b.shm.shmid >= 0) {
        shmctl(b.shm.shmid, IPC_RMID, nullptr);
      }
      img->data = nullptr;
      XDestroyImage(img);
    }
    shm = false;  // a remote display: plain images from now on
  }
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(w) * h, 4));
  b.image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(w),
                         static_cast<unsigned>(h), 32, 0);
  if (!b.image) std::free(data);
}

void X11Display::Impl::EnsureImage(Frame& f, int w, int h) {
  if (f.shown.image && f.shown.image->width == w && f.shown.image->height == h) return;
  FreeImage(f);
  f.last = Surface();
  MakeBuffer(f.shown, w, h);
  if (f.shown.shmAttached && direct) MakeBuffer(f.next, w, h);
}

void X11Display::Impl::PutBand(Frame& f, const Buffer& b, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (b.shmAttached)
    XShmPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
  else
    XPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// The changed rows of a frame, gathered into bands of consecutive rows that
// go to the server as one rectangle each.

struct X11Display::Impl::Bands {
  X11Display::Impl& m;
  Frame& f;
  const Buffer& from;
  int width;
  int top = -1, left = 0, right = 0;
  bool sent = false;
  void Add(int y, int l, int r) {
    if (top < 0) {
      top = y;
      left = l;
      right = r;
    }
    left = std::min(left, l);
    right = std::max(right, r);
  }
  void Flush(int bottom) {
    if (top < 0) return;
    m.PutBand(f, from, left, top, right - left, bottom - top);
    sent = true;
    top = -1;
  }
};

// The span [*l, *r) of a row that differs from what is shown; false when
// nothing does.
bool ChangedSpan(const std::uint32_t* now, const std::uint32_t* shown, int width, int* l, int* r) {
  if (std::memcmp(now, shown, static_cast<size_t>(width) * 4) == 0) return false;
  *l = 0;
  *r = width;
  while (*l < *r && now[*l] == shown[*l]) ++*l;
  while (*r > *l && now[*r - 1] == shown[*r - 1]) --*r;
  return true;
}

// Shows `s` (straight from the window system or our own pixels) in the
// frame: the changed rows are copied into the shown image and sent.
void X11Display::Impl::Present(Frame& f, const Surface& s) {
  if (!f.xwin || s.width <= 0 || s.height <= 0) return;
  EnsureImage(f, s.width, s.height);
  if (!f.shown.image) return;
  const bool full = !f.hasFrame;
  if (!direct && (f.last.width != s.width || f.last.height != s.height)) f.last = Surface(s.width, s.height);
  Bands bands{*this, f, f.shown, s.width};
  for (int y = 0; y < s.height; ++y) {
    const std::uint32_t* src = s.Row(y);
    std::uint32_t* shown = direct ? f.shown.Row(y) : f.last.Row(y);
    int l = 0, r = s.width;
    if (!full && !ChangedSpan(src, shown, s.width, &l, &r)) {
      bands.Flush(y);
      continue;
    }
    std::memcpy(shown + l, src + l, static_cast<size_t>(r - l) * 4);
    if (!direct)
      for (int x = l; x < r; ++x) XPutPixel(f.shown.image, x, y, src[x] & 0xFFFFFFu);
    bands.Add(y, l, r);
  }
  bands.Flush(s.height);
  f.hasFrame = true;
  // The image is written again by the next frame: the server must have it first.
  if (bands.sent) XSync(dpy, False);
}

// Shows what was composed into the next image: the rows that differ from
// the shown one are sent from it, and it becomes the shown one.
void X11Display::Impl::PresentNext(Frame& f) {
  const int w = f.next.image->width, h = f.next.image->height;
  Bands bands{*this, f, f.next, w};
  for (int y = 0; y < h; ++y) {
    int l = 0, r = w;
    if (f.hasFrame && !ChangedSpan(f.next.Row(y), f.shown.Row(y), w, &l, &r)) {
      bands.Flush(y);
      continue;
    }
    bands.Add(y, l, r);
  }
  bands.Flush(h);
  if (bands.sent) XSync(dpy, False);
  std::swap(f.shown, f.next);
  // A shared image knows its segment by the address of its segment info.
  f.shown.image->obdata = reinterpret_cast<char*>(&f.shown.shm);
  f.next.image->obdata = reinterpret_cast<char*>(&f.next.shm);
  f.hasFrame = true;
}

// The window system's latest pixels of a top-level window to the screen.
void X11Display::Impl::PresentWindow(Top& t) {
  const int w = t.state.rect.right - t.state.rect.left, h = t.state.rect.bottom - t.state.rect.top;
  if (!t.f.xwin || w <= 0 || h <= 0) return;
  EnsureImage(t.f, w, h);
  if (t.f.next.image) {
    if (ComposeForDisplay(t.hwnd, t.f.next.Row(0), w, h, t.f.next.image->bytes_per_line / 4)) PresentNext(t.f);
    return;
  }
  Surface s(w, h);
  if (ComposeForDisplay(t.hwnd, s.pixels.data(), w, h, w)) Present(t.f, s);
}

void X11Display::Impl::ServeExpose(Frame& f, int x, int y, int w, int h) {
  if (!f.shown.image || !f.hasFrame) return;
  x = std::max(0, x);
  y = std::max(0, y);
  w = std::min(w, f.shown.image->width - x);
  h = std::min(h, f.shown.image->height - y);
  PutBand(f, f.shown, x, y, w, h);
  if (f.shown.shmAttached) XSync(dpy, False);
}

// ---------------------------------------------------------------------------
// windows

void X11Display::Impl::CreateTop(Top& t) {
  const RECT& r = t.state.rect;
  int w = std::max(1, static_cast<int>(r.right - r.left)), h = std::max(1, static_cast<int>(r.bottom - r.top));
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.border_pixel = 0;
  a.colormap = DefaultColormap(dpy, screen);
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
  byX[t.f.xwin] = t.hwnd;

  XClassHint cls;
  std::string resName = program_invocation_short_name, resClass = "VQ318";
  cls.res_name = resName.data();
  cls.res_class = resClass.data();
  XSetClassHint(dpy, t.f.xwin, &cls);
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
  // The program's picture until the window is given an icon of its own.
  if (icons.find(t.hwnd) == icons.end()) icons[t.hwnd] = IconProperty(IconPixels(nullptr));
  if (auto it = icons.find(t.hwnd); it != icons.end() && !it->second.empty())
    XChangeProperty(dpy, t.f.xwin, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(it->second.data()), static_cast<int>(it->second.size()));
}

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
  if (owner && owner->f.xwin)
    XSetTransientForHint(dpy, t.f.xwin, owner->f.xwin);
  else
    XDeleteProperty(dpy, t.f.xwin, XA_WM_TRANSIENT_FOR);
}

void X11Display::Impl::SetTitle(Top& t) {
  std::string title = Utf8(t.title);
  auto data = reinterpret_cast<const unsigned char*>(title.c_str());
  XChangeProperty(dpy, t.f.xwin, netWmName, utf8, 8, PropModeReplace, data, static_cast<int>(title.size()));
  XChangeProperty(dpy, t.f.xwin, XA_WM_NAME, utf8, 8, PropModeReplace, data, static_cast<int>(title.size()));
}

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
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(what);
    e.xclient.data.l[3] = 1;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  };
  send(netWmStateSkipTaskbar, t.state.toolWindow);
  send(netWmStateAbove, t.state.topmost);
}

void X11Display::Impl::DestroyTop(HWND hwnd) {
  auto it = tops.find(hwnd);
  if (it == tops.end()) return;
  Top& t = it->second;
  if (pointerGrab == t.f.xwin) {
    XUngrabPointer(dpy, CurrentTime);
    pointerGrab = 0;
  }
  if (xFocus == t.f.xwin) {
    if (keyboardGrabbed) XUngrabKeyboard(dpy, CurrentTime);
    keyboardGrabbed = false;
    xFocus = 0;
    focusOutPending = true;
  }
  if (pendingFocus == t.f.xwin) pendingFocus = 0;
  FreeImage(t.f);
  byX.erase(t.f.xwin);
  XDestroyWindow(dpy, t.f.xwin);
  tops.erase(it);
  icons.erase(hwnd);
  XFlush(dpy);
}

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
  const bool normalThere = viewable && !hidden;
  if (t.settling) {
    if (t.iconified ? iconicThere : normalThere) {
      t.settling = false;
      return false;
    }
    if (std::chrono::steady_clock::now() - t.askedAt < kSettleTime) return false;
    t.settling = false;
  }
  if (t.iconified && normalThere)
    t.iconified = false;
  else if (!t.iconified && iconicThere)
    t.iconified = true;
  else
    return false;
  if (!t.iconified) t.dirty = true;
  InputEvent e;
  e.kind = InputEvent::kIconic;
  e.hwnd = t.hwnd;
  e.down = t.iconified;
  Push(e);
  return true;
}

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
  if (!t.viewable || xFocus == t.f.xwin) return;
  pendingFocus = t.f.xwin;
  pendingSince = std::chrono::steady_clock::now();
  if (HasWindowManager()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.f.xwin;
    e.xclient.message_type = netActiveWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  g_lastXError = 0;
  XSetInputFocus(dpy, t.f.xwin, RevertToParent, CurrentTime);
  XRaiseWindow(dpy, t.f.xwin);
  XFlush(dpy);
}

void X11Display::Impl::UpdateKeyboardGrab() {
  const bool want = hookInstalled && appActive && xFocus;
  if (want && !keyboardGrabbed) {
    keyboardGrabbed = XGrabKeyboard(dpy, xFocus, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  } else if (!want && keyboardGrabbed) {
    XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);  // the keyboard is free for others when this returns
    keyboardGrabbed = false;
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

void X11Display::Impl::ReadWorkArea() {
  workArea = {0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, root, netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data && n >= 4 && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    if (v[2] > 0 && v[3] > 0)
      workArea = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                  static_cast<LONG>(v[1] + v[3])};
  }
  if (data) XFree(data);
}

// ---------------------------------------------------------------------------
// input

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

void X11Display::Impl::HandleKey(XKeyEvent& k) {
  const bool down = k.type == KeyPress;
  unsigned long sym = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(k.keycode), 0, 0);
  if (x11::IsKeypadSymbol(sym) && (k.state & numLockMask)) {
    unsigned long digit = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(k.keycode), 0, 1);
    if (x11::IsKeypadSymbol(digit)) sym = digit;
  }
  x11::KeyCode code = x11::MapKey(sym, k.keycode);
  if (!code.vk) return;
  InputEvent e;
  e.kind = InputEvent::kKey;
  e.vk = code.vk;
  e.scanCode = code.scan;
  e.flags = code.extended ? 0x01u : 0u;
  e.down = down;
  {
    std::lock_guard<std::mutex> lock(inputLock);
    keys[code.vk & 0xFF] = down;
    keys[0x10] = keys[0xA0] || keys[0xA1];
    keys[0x11] = keys[0xA2] || keys[0xA3];
    keys[0x12] = keys[0xA4] || keys[0xA5];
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
          t->dirty = true;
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
    case KeyRelease: HandleKey(e.xkey); return true;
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

// ---------------------------------------------------------------------------
// tray

void X11Display::Impl::FindTrayManager() {
  XGrabServer(dpy);
  trayManager = XGetSelectionOwner(dpy, trayAtom);
  if (trayManager) XSelectInput(dpy, trayManager, StructureNotifyMask);
  XUngrabServer(dpy);
  XFlush(dpy);
}

void X11Display::Impl::CreateTrayWindow(TrayEntry& e) {
  XSetWindowAttributes a{};
  a.background_pixmap = ParentRelative;
  a.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
  e.width = e.height = 22;
  e.xwin = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(e.width), static_cast<unsigned>(e.height), 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
  // The size a tray gives its icons when it asks: a square it may scale to its height.
  XSizeHints* sh = XAllocSizeHints();
  sh->flags = PMinSize | PBaseSize;
  sh->min_width = sh->min_height = sh->base_width = sh->base_height = 22;
  XSetWMNormalHints(dpy, e.xwin, sh);
  XFree(sh);
  long info[2] = {0, 1};  // XEmbed version 0, mapped
  XChangeProperty(dpy, e.xwin, xembedInfo, xembedInfo, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
  XClassHint cls;
  std::string resName = program_invocation_short_name, resClass = "VQ318";
  cls.res_name = resName.data();
  cls.res_class = resClass.data();
  XSetClassHint(dpy, e.xwin, &cls);
  std::string tip = Utf8(e.view.tip);
  XChangeProperty(dpy, e.xwin, netWmName, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(tip.c_str()),
                  static_cast<int>(tip.size()));
}

void X11Display::Impl::DockIcons() {
  if (!trayManager) return;
  for (auto& e : tray) {
    if (e.docked) continue;
    if (!e.xwin) CreateTrayWindow(e);
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = trayManager;
    m.xclient.message_type = trayOpcode;
    m.xclient.format = 32;
    m.xclient.data.l[0] = CurrentTime;
    m.xclient.data.l[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    m.xclient.data.l[2] = static_cast<long>(e.xwin);
    XSendEvent(dpy, trayManager, False, NoEventMask, &m);
    e.docked = true;
  }
  XFlush(dpy);
}

// The tray manager went away: its icons are gone with it.  They dock again
// when a new one appears.
void X11Display::Impl::DropTrayWindows() {
  for (auto& e : tray) {
    if (e.xwin) XDestroyWindow(dpy, e.xwin);
    e.xwin = 0;
    e.docked = false;
  }
  XFlush(dpy);
}

// The icon at the window's size (nearest pixel), its transparent pixels
// left to the tray's background.
void X11Display::Impl::DrawTrayIcon(TrayEntry& e) {
  if (!e.xwin || e.width <= 0 || e.height <= 0) return;
  const Surface& src = e.view.pixels;
  XClearWindow(dpy, e.xwin);
  if (src.width <= 0 || src.height <= 0) return;
  const int side = std::min(e.width, e.height);
  const int ox = (e.width - side) / 2, oy = (e.height - side) / 2;
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(side) * side, 4));
  XImage* img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(side),
                             static_cast<unsigned>(side), 32, 0);
  if (!img) {
    std::free(data);
    return;
  }
  const int maskStride = (side + 7) / 8;
  std::vector<char> mask(static_cast<size_t>(maskStride) * side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      std::uint32_t p = src.Row(y * src.height / side)[x * src.width / side];
      XPutPixel(img, x, y, p & 0xFFFFFFu);
      if ((p >> 24) >= 128) mask[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<char>(1 << (x % 8));
    }
  Pixmap clip =
      XCreateBitmapFromData(dpy, e.xwin, mask.data(), static_cast<unsigned>(side), static_cast<unsigned>(side));
  GC g = XCreateGC(dpy, e.xwin, 0, nullptr);
  XSetClipMask(dpy, g, clip);
  XSetClipOrigin(dpy, g, ox, oy);
  XPutImage(dpy, e.xwin, g, img, 0, 0, ox, oy, static_cast<unsigned>(side), static_cast<unsigned>(side));
  XFreeGC(dpy, g);
  XFreePixmap(dpy, clip);
  XDestroyImage(img);
  XFlush(dpy);
}

// ---------------------------------------------------------------------------
// balloons

void X11Display::Impl::NotifyLoop() {
  std::unique_ptr<NotificationClient> client;
  bool tried = false;
  for (;;) {
    BalloonView b;
    {
      std::unique_lock<std::mutex> lock(noteLock);
      noteCv.wait(lock, [&] { return stopping || !notes.empty(); });
      if (stopping) return;
      b = std::move(notes.front());
      notes.pop_front();
    }
    std::string error;
    if (!client && !tried) {
      tried = true;
      client = NotificationClient::Connect(&error);
    }
    std::uint32_t id = 0;
    if (client) {
      NotificationClient::Notice n;
      n.appName = "VQ318";
      n.icon = b.icon == BalloonView::kInfo      ? "dialog-information"
               : b.icon == BalloonView::kWarning ? "dialog-warning"
               : b.icon == BalloonView::kError   ? "dialog-error"
                                                 : "";
      n.summary = Utf8(b.title);
      n.body = Utf8(b.text);
      n.timeoutMs = static_cast<std::int32_t>(BalloonTimeout(b.timeoutMs));
      n.replaces = lastNoticeId;              // one balloon per icon, as in the notification area
      id = client->Notify(n, 10000, &error);  // off the UI thread: a busy service may take its time
    }
    if (id) {
      lastNoticeId = id;
      continue;
    }
    OutputDebugStringW(Utf8ToWide("balloon shown by VQ318 itself: " + error + "\n").c_str());
    std::function<void()> l;
    {
      std::lock_guard<std::mutex> lock(noteLock);
      popupsWanted.push_back(std::move(b));
    }
    {
      std::lock_guard<std::mutex> lock(inputLock);
      l = listener;
    }
    if (l) l();
  }
}

void X11Display::Impl::ClosePopup() {
  if (!popup) return;
  FreeImage(popup->f);
  XDestroyWindow(dpy, popup->f.xwin);
  popup.reset();
  XFlush(dpy);
}

// Our own balloon: a small window near the tray icon, or in the top-right
// corner of the work area, with the title over the text.
void X11Display::Impl::ShowPopup(const BalloonView& b) {
  ClosePopup();
  constexpr int kWidth = 320, kHeight = 84, kGap = 8;
  auto p = std::make_unique<Popup>();
  p->pixels = Surface(kWidth, kHeight, true);
  {
    auto surface = std::make_shared<Surface>(kWidth, kHeight, true);
    HDC dc = CreateSurfaceDC(surface, {0, 0}, RECT{0, 0, kWidth, kHeight});
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(RGB(0x26, 0x26, 0x26));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HBRUSH edge = CreateSolidBrush(RGB(0x50, 0x50, 0x50));
    FrameRect(dc, &all, edge);
    DeleteObject(edge);
    SetBkMode(dc, TRANSPARENT);
    HFONT bold = CreateFontW(17, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
    HFONT plain = CreateFontW(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, bold);
    SetTextColor(dc, b.icon == BalloonView::kWarning ? RGB(0xFF, 0xC8, 0x40) : RGB(0xF0, 0xF0, 0xF0));
    RECT title{12, 10, kWidth - 12, 30};
    DrawTextW(dc, b.title.c_str(), -1, &title, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, plain);
    SetTextColor(dc, RGB(0xD8, 0xD8, 0xD8));
    RECT text{12, 34, kWidth - 12, kHeight - 8};
    DrawTextW(dc, b.text.c_str(), -1, &text, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(bold);
    DeleteObject(plain);
    DeleteDC(dc);
    p->pixels = *surface;
  }
  // Where: below (or above) the docked icon, else the work area's corner.
  int x = workArea.right - kWidth - kGap, y = workArea.top + kGap;
  for (auto& e : tray) {
    if (!(e.view.key == b.key) || !e.docked || !e.xwin) continue;
    int ix, iy;
    ::Window child;
    if (XTranslateCoordinates(dpy, e.xwin, root, 0, 0, &ix, &iy, &child)) {
      x = std::clamp(ix + e.width / 2 - kWidth / 2, static_cast<int>(workArea.left),
                     static_cast<int>(workArea.right) - kWidth);
      y = iy + e.height + kGap;
      if (y + kHeight > workArea.bottom) y = iy - kHeight - kGap;
    }
  }
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(dpy, screen);
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  p->f.xwin = XCreateWindow(dpy, root, x, y, kWidth, kHeight, 0, depth, InputOutput, visual,
                            CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  p->f.width = kWidth;
  p->f.height = kHeight;
  std::string title = Utf8(b.title);
  XChangeProperty(dpy, p->f.xwin, netWmName, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.c_str()), static_cast<int>(title.size()));
  Atom type = typeDialog;
  Atom notification = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False);
  type = notification;
  XChangeProperty(dpy, p->f.xwin, netWmType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
  XMapRaised(dpy, p->f.xwin);
  const UINT ms = BalloonTimeout(b.timeoutMs);
  p->until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  popup = std::move(p);
  Present(popup->f, popup->pixels);
}

// ---------------------------------------------------------------------------

X11Display::Impl::~Impl() {
  {
    std::lock_guard<std::mutex> l1(watchLock);
    std::lock_guard<std::mutex> l2(noteLock);
    stopping = true;
  }
  watchCv.notify_all();
  noteCv.notify_all();
  if (wakeFd >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
  }
  if (watcher.joinable()) watcher.join();
  if (notifier.joinable()) notifier.join();
  if (wakeFd >= 0) close(wakeFd);
  if (!dpy) return;
  ClosePopup();
  std::vector<HWND> all;
  for (auto& [h, t] : tops) all.push_back(h);
  for (HWND h : all) DestroyTop(h);
  DropTrayWindows();
  for (auto& [s, c] : cursors) XFreeCursor(dpy, c);
  if (gc) XFreeGC(dpy, gc);
  XCloseDisplay(dpy);
}

// ---------------------------------------------------------------------------

X11Display::X11Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Display::~X11Display() = default;

std::shared_ptr<X11Display> X11Display::Open(const std::string& name, std::string* error) {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
  });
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
    for (int i = 0; i < 8 * mods->max_keypermod; ++i)
      if (numLock && mods->modifiermap[i] == numLock) m.numLockMask = 1u << (i / mods->max_keypermod);
    XFreeModifiermap(mods);
  }
  // The root tells of tray managers that appear and of work-area changes.
  XSelectInput(dpy, m.root, StructureNotifyMask | PropertyChangeMask);
  m.ReadWorkArea();
  m.FindTrayManager();
  {
    ::Window child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (XQueryPointer(dpy, m.root, &child, &child, &rx, &ry, &wx, &wy, &mask)) m.pointer = {rx, ry};
  }
  XFlush(dpy);

  m.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m.watcher = std::thread([&m] { m.WatchLoop(); });
  m.notifier = std::thread([&m] { m.NotifyLoop(); });
  return std::shared_ptr<X11Display>(new X11Display(std::move(impl)));
}

SIZE X11Display::ScreenSize() const {
  return {DisplayWidth(impl_->dpy, impl_->screen), DisplayHeight(impl_->dpy, impl_->screen)};
}

RECT X11Display::WorkArea() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  return impl_->workArea;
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

bool X11Display::OnIdle() {
  Impl& m = *impl_;
  if (!m.OnUiThread()) return false;
  PresentPending();
  bool followed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    const auto now = std::chrono::steady_clock::now();
    if (m.popup && now >= m.popup->until) m.ClosePopup();
    for (auto& [h, t] : m.tops)
      if (t.settling && now - t.askedAt >= kSettleTime) followed |= m.FollowServer(t);
  }
  bool input = m.Pump() || followed;
  std::lock_guard<std::mutex> lock(m.inputLock);
  return input || !m.input.empty();
}

void X11Display::PresentPending() {
  Impl& m = *impl_;
  std::vector<HWND> dirty;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    for (auto& [h, t] : m.tops)
      if (t.dirty && t.mapped && (!t.iconified || t.viewable)) dirty.push_back(h);
  }
  for (HWND h : dirty) {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    auto it = m.tops.find(h);
    if (it == m.tops.end()) continue;
    it->second.dirty = false;
    m.PresentWindow(it->second);
  }
}

std::uint32_t* X11Display::NextBuffer(HWND hwnd, std::ptrdiff_t* stride) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return nullptr;
  Top& t = it->second;
  m.EnsureImage(t.f, t.state.rect.right - t.state.rect.left, t.state.rect.bottom - t.state.rect.top);
  if (!t.f.next.image) return nullptr;
  *stride = t.f.next.image->bytes_per_line / 4;
  return t.f.next.Row(0);
}

void X11Display::PresentNextBuffer(HWND hwnd) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it != m.tops.end() && it->second.f.next.image) m.PresentNext(it->second.f);
}

void X11Display::PresentFrame(HWND hwnd, const Surface& frame) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return;
  m.Present(it->second.f, frame);
}

void X11Display::TopLevelChanged(const TopLevelState& state, bool destroyed) {
  Impl& m = *impl_;
  m.OnUiThread();
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  if (destroyed) {
    m.DestroyTop(state.hwnd);
    return;
  }
  const bool isNew = m.tops.find(state.hwnd) == m.tops.end();
  Top& t = m.tops[state.hwnd];
  const TopLevelState old = t.state;
  const std::wstring oldTitle = t.title;
  t.hwnd = state.hwnd;
  t.state = state;
  t.title = state.title ? state.title : L"";
  t.state.title = nullptr;  // not kept: the text lives in the window system
  if (isNew) m.CreateTop(t);
  const int w = state.rect.right - state.rect.left, h = state.rect.bottom - state.rect.top;
  if (!isNew) {
    const bool moved = old.rect.left != state.rect.left || old.rect.top != state.rect.top;
    const bool sized = old.rect.right - old.rect.left != w || old.rect.bottom - old.rect.top != h;
    if (sized) {
      m.SetSizeHints(t);
      t.f.width = std::max(1, w);
      t.f.height = std::max(1, h);
      XMoveResizeWindow(m.dpy, t.f.xwin, state.rect.left, state.rect.top, static_cast<unsigned>(t.f.width),
                        static_cast<unsigned>(t.f.height));
      t.xOrigin = {state.rect.left, state.rect.top};
      t.dirty = true;
    } else if (moved) {
      m.SetSizeHints(t);
      XMoveWindow(m.dpy, t.f.xwin, state.rect.left, state.rect.top);
      t.xOrigin = {state.rect.left, state.rect.top};
    }
    if (oldTitle != t.title) m.SetTitle(t);
    if (old.owner != state.owner || old.kind != state.kind) m.SetType(t);
    if (old.toolWindow != state.toolWindow || old.topmost != state.topmost) m.SetNetState(t, t.mapped);
  }
  const bool showable = state.visible && w > 0 && h > 0;
  if (showable && state.iconic) {
    if (!t.iconified || !t.mapped) {
      if (!m.HasWindowManager()) {
        // No one keeps an icon: minimised, the window is off the screen
        // until it is shown again.
        if (t.mapped) XUnmapWindow(m.dpy, t.f.xwin);
        t.mapped = true;
      } else if (t.mapped) {
        XIconifyWindow(m.dpy, t.f.xwin, m.screen);
      } else {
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
    if (!t.mapped || t.iconified) {
      XWMHints hints{};
      hints.flags = InputHint | StateHint;
      hints.input = True;
      hints.initial_state = NormalState;
      XSetWMHints(m.dpy, t.f.xwin, &hints);
      if (!t.mapped) m.SetNetState(t, false);
      XMapRaised(m.dpy, t.f.xwin);
      t.mapped = true;
      t.iconified = false;
      t.dirty = true;
      m.Settle(t);
    }
  } else if (t.mapped) {
    if (m.pendingFocus == t.f.xwin) m.pendingFocus = 0;
    XWithdrawWindow(m.dpy, t.f.xwin, m.screen);
    t.mapped = false;
    t.iconified = false;
    t.settling = false;
    t.viewable = false;
  }
  XFlush(m.dpy);
}

void X11Display::TopLevelDirty(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  auto it = impl_->tops.find(hwnd);
  if (it != impl_->tops.end()) it->second.dirty = true;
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
  if (want == m.pointerGrab) return;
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

void X11Display::KeyboardHookChanged(bool installed) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  m.hookInstalled = installed;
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

void X11Display::TopLevelIcon(HWND hwnd, const Surface& pixels) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  std::vector<unsigned long> prop = IconProperty(pixels);
  m.icons[hwnd] = prop;
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return;
  if (prop.empty())
    XDeleteProperty(m.dpy, it->second.f.xwin, m.netWmIcon);
  else
    XChangeProperty(m.dpy, it->second.f.xwin, m.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(prop.data()), static_cast<int>(prop.size()));
  XFlush(m.dpy);
}

void X11Display::SetTrayIcon(const TrayIconView& icon) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  for (auto& e : m.tray)
    if (e.view.key == icon.key) {
      e.view = icon;
      if (e.xwin) {
        std::string tip = Utf8(icon.tip);
        XChangeProperty(m.dpy, e.xwin, m.netWmName, m.utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(tip.c_str()), static_cast<int>(tip.size()));
        m.DrawTrayIcon(e);
      }
      return;
    }
  m.tray.push_back(TrayEntry{icon});
  if (!m.trayManager) m.FindTrayManager();
  m.DockIcons();
}

void X11Display::RemoveTrayIcon(const TrayIconKey& key) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  for (auto it = m.tray.begin(); it != m.tray.end(); ++it)
    if (it->view.key == key) {
      if (it->xwin) XDestroyWindow(m.dpy, it->xwin);
      m.tray.erase(it);
      XFlush(m.dpy);
      return;
    }
}

void X11Display::ShowBalloon(const BalloonView& balloon) {
  Impl& m = *impl_;
  {
    std::lock_guard<std::mutex> lock(m.noteLock);
    m.notes.push_back(balloon);
  }
  m.noteCv.notify_all();
}

void X11Display::ApplyPointerControl(int numerator, int denominator, int threshold) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  XChangePointerControl(m.dpy, True, True, std::max(1, numerator), std::max(1, denominator), std::max(0, threshold));
  XSync(m.dpy, False);  // in force when the call returns
}

void* X11Display::XDisplay() const { return impl_->dpy; }

unsigned long X11Display::XWindowOf(HWND hwnd) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  auto it = impl_->tops.find(hwnd);
  return it == impl_->tops.end() ? 0 : it->second.f.xwin;
}

unsigned long X11Display::TrayWindowOf(const TrayIconKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  for (auto& e : impl_->tray)
    if (e.view.key == key) return e.xwin;
  return 0;
}

bool X11Display::TrayIconDocked(const TrayIconKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  for (auto& e : impl_->tray)
    if (e.view.key == key) return e.docked;
  return false;
}

unsigned long X11Display::BalloonPopupWindow() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  return impl_->popup ? impl_->popup->f.xwin : 0;
}

bool X11Display::UsesShm() const { return impl_->shm; }

}  // namespace vq
