// The X11 display's private state, shared by its sources (one concern each):
//
//   x11.cpp           opening the connection, teardown, idle work
//   x11_present.cpp   presentation: images, frames, changed bands
//   x11_windows.cpp   top-level windows and their hints, minimising, focus
//   x11_input.cpp     X events, keys, pointer, grabs, the watcher thread
//   x11_tray.cpp      tray icons (system-tray protocol, XEmbed)
//   x11_balloons.cpp  balloons: the notification service or our own popup
//   x11_text.cpp      text input: the locale, the input method, key texts
//
// Locks, taken in this order when more than one is held:
//   xlock (recursive)  the connection and the X state: windows, frames,
//                      tray, popup, focus, grabs, cursors, icons, work area.
//                      The watcher thread never takes it.
//   inputLock          the raw input queue, the pointer, buttons and keys
//                      (read from any thread) and the input listener.
//   watchLock          the watcher thread's handshake (signalled, stopping).
//   noteLock           the balloons for the notification worker and those it
//                      hands back for our own popup (notes, popupsWanted).
// The connection itself is only used by the UI thread (and at teardown).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/display/display.h"
#include "platform/display/x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
// X.h names a constant PointerShape; the window system's enum of that name is ours.
#undef PointerShape

namespace vq::x11 {

// The last X error our handler noted (0: none since it was cleared).
extern std::atomic<int> g_lastXError;

inline std::string Utf8(const std::wstring& s) { return WideToUtf8(s); }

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
  bool hasFrame = false;      // `shown` holds what the window shows
  Surface last;               // the last frame, for visuals whose pixels are not ours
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
  XIC ic = nullptr;            // the input method's context for the window
  RECT damage = kWholeWindow;  // what changed since the last presentation (empty: nothing)
  void Damage(const RECT& area) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (damage.right <= damage.left || damage.bottom <= damage.top) {
      damage = area;
      return;
    }
    damage = {std::min(damage.left, area.left), std::min(damage.top, area.top), std::max(damage.right, area.right),
              std::max(damage.bottom, area.bottom)};
  }
  bool Dirty() const { return damage.right > damage.left && damage.bottom > damage.top; }
};

// How long a window manager may take to minimise or restore a window as
// asked before the window system follows what the server shows instead.
inline constexpr std::chrono::milliseconds kSettleTime{1500};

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

}  // namespace vq::x11

namespace vq {

using x11::Buffer;
using x11::Frame;
using x11::g_lastXError;
using x11::kSettleTime;
using x11::Popup;
using x11::Top;
using x11::TrayEntry;
using x11::Utf8;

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
  XIM im = nullptr;  // the input method (NULL: keys give their layout's text alone)
  XIMStyle imStyle = 0;
  std::thread::id uiThread;
  bool uiKnown = false;

  // atoms
  Atom wmProtocols, wmDelete, wmState, wmChangeState, netWmName, utf8, netWmIcon, netWmPid, netWmState, netWmStateAbove,
      netWmStateSkipTaskbar, netWmStateHidden, netWmType, typeNormal, typeDialog, typeMenu, typeSplash, motifHints,
      netWorkarea, netActiveWindow, netSupportingCheck, netRequestFrameExtents, trayAtom, trayOpcode, manager, xembedInfo, xembed;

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
  ::Window keyboardGrab = 0;  // the window the keyboard grab is on (0: none)
  ::Window pointerGrab = 0;   // the top whose capture holds the pointer grab (taken on the root)
  bool menuCapture = false;   // a popup menu has the capture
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

  // ---- presentation (x11_present.cpp) ----
  void FreeBuffer(Buffer& b);
  void MakeBuffer(Buffer& b, int w, int h);
  void FreeImage(Frame& f);
  void EnsureImage(Frame& f, int w, int h);
  void PutBand(Frame& f, const Buffer& b, int x, int y, int w, int h);
  void Present(Frame& f, const Surface& s);
  void PresentArea(Frame& f, RECT area);
  void PresentWindow(Top& t, RECT area);
  void ServeExpose(Frame& f, int x, int y, int w, int h);

  // ---- windows (x11_windows.cpp; UpdateKeyboardGrab and CursorFor in x11_input.cpp) ----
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
  void WakeWindowManager(Top& t);
  void SetFocusTo(Top& t);
  void UpdateKeyboardGrab();
  Cursor CursorFor(vq::PointerShape s);
  void ReadWorkArea();
  bool HasWindowManager();

  // ---- input (x11_input.cpp) ----
  void Push(InputEvent e);
  POINT ScreenPoint(::Window w, int x, int y, int xRoot, int yRoot);
  bool Handle(XEvent& e, std::vector<std::function<void()>>& calls);
  void HandleKey(XKeyEvent& k, bool imeProcessed);
  void HandleFocus(XFocusChangeEvent& f, bool in);
  bool Pump();
  void WatchLoop();

  // ---- text input (x11_text.cpp) ----
  void OpenInputMethod();
  void CloseInputMethod();
  void CreateInputContext(Top& t);
  void DestroyInputContext(Top& t);
  void FocusInputContext();
  // XFilterEvent, for the events the method may take (true: it took it).
  bool FilterForInputMethod(XEvent& e);
  // The text of a key press, or of the method's commit (key code 0).
  std::wstring KeyText(XKeyEvent& k);

  // ---- tray (x11_tray.cpp) and balloons (x11_balloons.cpp) ----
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

}  // namespace vq
