// Private state of the window system, shared by its source files.
//
// Locking: g_lock guards the handle tables, the class table and every
// thread's queue; those are reached from any thread (SendMessageW and
// PostMessageW from worker threads).  A window's own fields, the window
// tree and the z-order are touched only by the thread that owns the
// windows, and window procedures are always called with g_lock released.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/winuser.h"

namespace vq::user {

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  WNDCLASSW wc{};  // lpszClassName points into `name`
  bool system = false;
};

struct DialogInfo {
  INT_PTR result = 0;
  bool ended = false;
  HWND focusSave = nullptr;
  bool initialFocus = false;  // focusSave is WM_INITDIALOG's choice, not yet given
  WORD defId = IDOK;
  HFONT font = nullptr;
  HWND disabledOwner = nullptr;  // DialogBox disabled it; EndDialog enables it
};

// A standard window scroll bar's values (SB_HORZ, SB_VERT).
struct WindowScrollBar {
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};  // 0..100 until set, as Windows
  UINT disabled = 0;                                        // ESB_*
  int pressed = 0;                                          // a ScrollPart while a press runs
  bool tracking = false;
  bool set = false;  // SetScrollInfo was called
};

struct Window {
  HWND hwnd = nullptr;
  DWORD thread = 0;
  std::shared_ptr<WindowClass> cls;
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // children only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // z-order, top first
  RECT rect{};                 // window rect: parent client coordinates, or screen for top-level windows
  RECT client{};               // client rect relative to the window's top-left corner
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  std::vector<BYTE> extra;
  bool destroying = false;
  std::shared_ptr<Surface> surface;
  // paint state (client coordinates)
  bool updatePending = false;
  RECT update{};                   // the bounding box of updateRegion
  std::vector<RECT> updateRegion;  // disjoint rectangles
  bool erasePending = false;
  bool ncPending = false;
  bool internalPaint = false;
  HWND lastActivePopup = nullptr;
  HICON icons[2] = {nullptr, nullptr};  // WM_SETICON: ICON_SMALL, ICON_BIG
  std::unique_ptr<DialogInfo> dialog;
  HFONT font = nullptr;       // WM_SETFONT of the default procedure
  WindowScrollBar scroll[2];  // SB_HORZ, SB_VERT
};

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  DWORD sender = 0;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  std::uint64_t due;
};

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD thread;  // 0: global
};

struct ThreadState {
  DWORD id = 0;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quitCode = 0;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<Timer> timers;
  std::condition_variable_any cv;
  int inSend = 0;  // depth of cross-thread sends being handled
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  HANDLE queueHandle = nullptr;  // vq::Waitable for MsgWaitForMultipleObjects
};

// ---- shared state (g_lock for the tables) ----
extern std::recursive_mutex g_lock;
using Lock = std::unique_lock<std::recursive_mutex>;

Window* Find(HWND hwnd);  // NULL when it is no window (any thread)
std::shared_ptr<Window> FindShared(HWND hwnd);
ThreadState& CurrentThreadState();
std::shared_ptr<ThreadState> ThreadStateOf(DWORD thread);  // NULL when the thread has none
void WakeThread(ThreadState& ts);                          // with g_lock held
void WakeAll();

// The thread-wide UI state.  One UI thread owns the windows (see README).
struct UiState {
  std::vector<HWND> topLevels;  // z-order, top first
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND lastActive = nullptr;    // while the application is inactive
  HWND lockedWindow = nullptr;  // LockWindowUpdate
  bool appActive = true;
  DWORD uiThread = 0;  // the thread that created the first window: it takes the raw input
};
UiState& Ui();

// ---- helpers across files ----
// The one send path (hooks); `fromOtherThread` for messages another thread sent.
LRESULT SendToProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool fromOtherThread = false);
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // same thread, via SendToProc
LRESULT CallHookChain(int type, int code, WPARAM wParam, LPARAM lParam, bool* called);
HWND Root(HWND hwnd);  // top-level ancestor (GA_ROOT)
bool IsEffectivelyVisible(Window* w);
POINT ClientOriginOnScreen(Window* w);
RECT WindowRectOnScreen(Window* w);
RECT ClientRectOnScreen(Window* w);
void NotifyBackend(Window* w, bool destroyed = false);
void RaiseTopLevel(HWND hwnd);
void SendParentNotify(HWND child, UINT event, POINT screenPt);  // WM_CREATE, WM_DESTROY or a button-down message
void Activate(HWND hwnd, int how);
void ActivateOtherThan(HWND hwnd);
void ReleaseCaptureIfWithin(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
// painting
void InvalidateClient(Window* w, const RECT* rc, bool erase);
// Invalidates `region` (client coordinates); `children` also the parts of the
// visible children it covers, as Windows does for a parent without
// WS_CLIPCHILDREN (their pixels may come from the parent, WM_CTLCOLOR*).
void InvalidateRegion(Window* w, const std::vector<RECT>& region, bool erase, bool children);
void MarkShown(Window* w, bool sendNcPaintNow);
bool TakePaint(ThreadState& ts, MSG* out, HWND filter);
// queue
bool Retrieve(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool wait);
// input
bool TakeRawInput(ThreadState& ts);
std::uint64_t NextInputDeadline(ThreadState& ts);  // hover; UINT64_MAX when none
void ForgetWindowInput(HWND hwnd);
void AfterCaptureReleased();
HWND HitTest(POINT screenPt, int* hitCode);
bool RunMoveLoop(HWND hwnd);
// The text the user's layout gave the key of a key message (MSG::lPrivate
// of a WM_KEYDOWN/WM_SYSKEYDOWN from the display's input); false when the
// message carries none (posted, or from a backend that knows no layout).
bool KeyTextOf(const MSG& msg, std::wstring* text);
// dialogs
void DestroyDialogInfo(Window* w);
LRESULT DialogDefault(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
void RegisterSystemClasses();
void RegisterSystemClassInternal(const WNDCLASSW& wc, ATOM atom);
std::wstring& DefaultText(HWND hwnd);
LRESULT DefaultNcHitTest(Window* w, POINT screenPt);
// window scroll bars
void DrawWindowScrollBars(Window* w, HDC windowDc);
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screenPt);
// the standard control classes (one file each)
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
// the common dialogs: what CommDlgExtendedError reports next
void SetCommDlgError(DWORD error);
// cursors
LRESULT DefaultSetCursor(Window* w, WPARAM wParam, LPARAM lParam);
RECT DefaultNcCalc(Window* w, RECT windowRect);  // the client rect for a window rect

// Metrics the layer uses (the shell's GetSystemMetrics reports the same).
constexpr int kBorder = 1;           // SM_CXBORDER
constexpr int kEdge = 2;             // SM_CXEDGE
constexpr int kScrollBar = 17;       // SM_CXVSCROLL, SM_CYHSCROLL
constexpr int kDoubleClickRect = 4;  // SM_CXDOUBLECLK
constexpr int kHoverRect = 4;        // SM_CXMOUSEHOVER
constexpr UINT kHoverDefault = 400;

}  // namespace vq::user
