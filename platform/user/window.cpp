// The handle table and the thread-wide UI state; creating and destroying
// windows (with WM_PARENTNOTIFY), IsWindow and GetWindowThreadProcessId.
#include <algorithm>

#include "platform/base/kernel.h"
#include "platform/display/display.h"
#include "platform/user/window_internal.h"

namespace vq::user {

std::recursive_mutex g_lock;

std::unordered_map<HWND, std::shared_ptr<Window>>& Windows() {
  static auto* m = new std::unordered_map<HWND, std::shared_ptr<Window>>;
  return *m;
}

namespace {

// Handles count up and are never reused; they stay clear of small integers
// (control ids, HWND_BROADCAST) and of the HMENU range.
ULONG_PTR g_nextHandle = 0x20000;

}  // namespace

UiState& Ui() {
  static auto* ui = new UiState;
  return *ui;
}

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  Lock lock(g_lock);
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> FindShared(HWND hwnd) {
  if (!hwnd) return nullptr;
  Lock lock(g_lock);
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

namespace {

void SendDestroy(HWND hwnd) {
  Send(hwnd, WM_DESTROY, 0, 0);
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = Find(c);
    if (!cw || cw->destroying) continue;
    cw->destroying = true;
    SendDestroy(c);
  }
}

void FinalDestroy(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) FinalDestroy(c);
  w = Find(hwnd);
  if (!w) return;
  Send(hwnd, WM_NCDESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  ForgetWindowInput(hwnd);
  auto& ui = Ui();
  if (ui.lockedWindow == hwnd) ui.lockedWindow = nullptr;
  if (ui.lastActive == hwnd) ui.lastActive = nullptr;
  DestroyDialogInfo(w);
  RemoveFromTree(w);
  NotifyBackend(w, true);
  std::shared_ptr<Window> keep;
  {
    Lock lock(g_lock);
    auto it = Windows().find(hwnd);
    if (it != Windows().end()) {
      keep = it->second;
      Windows().erase(it);
    }
    // Timers and queued messages of the window go with it.
    if (auto ts = ThreadStateOf(w->thread)) {
      auto& t = ts->timers;
      t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
      auto drop = [&](std::deque<MSG>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
      };
      drop(ts->posted);
      drop(ts->input);
    }
  }
  // Owners that pointed at it as their last active popup forget it.
  for (auto& [h, other] : Windows())
    if (other->lastActivePopup == hwnd) other->lastActivePopup = nullptr;
}

}  // namespace

// WM_PARENTNOTIFY for a child's creation or destruction, or a button press
// on it: to its parent and on up through the ancestors, as long as the
// window that would tell is a child without WS_EX_NOPARENTNOTIFY.  `screenPt`
// is used for presses (each ancestor gets it in its own client coordinates).
void SendParentNotify(HWND child, UINT event, POINT screenPt) {
  HWND from = child;
  for (;;) {
    Window* w = Find(from);
    if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent) return;
    HWND parent = w->parent;
    WORD id = event == WM_CREATE || event == WM_DESTROY ? static_cast<WORD>(Find(child) ? Find(child)->id : 0) : 0;
    LPARAM lp = reinterpret_cast<LPARAM>(child);
    if (event != WM_CREATE && event != WM_DESTROY) {
      POINT p = screenPt;
      ScreenToClient(parent, &p);
      lp = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), id), lp);
    from = parent;
  }
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  Window* pw = Find(parent);
  if ((style & WS_CHILD) && !pw) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (parent && !pw) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;

  CurrentThreadState();  // a thread with windows has a queue: other threads send and post to it
  auto win = std::make_shared<Window>();
  win->thread = GetCurrentThreadId();
  win->cls = cls;
  win->style = style & ~WS_VISIBLE;
  win->exStyle = exStyle;
  win->proc = cls->wc.lpfnWndProc;
  win->instance = instance;
  win->extra.assign(static_cast<size_t>(std::max(0, cls->wc.cbWndExtra)), 0);
  if (style & WS_CHILD) {
    win->parent = parent;
    win->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (pw) {
    win->owner = Root(parent);
  }
  win->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
  win->client = {0, 0, win->rect.right - win->rect.left, win->rect.bottom - win->rect.top};
  win->surface = std::make_shared<Surface>(std::max(0, width), std::max(0, height), true);
  if (style & WS_DISABLED) win->style |= WS_DISABLED;
  // A thread with a window has a message queue from then on, so that other
  // threads can send and post to it before it first asks for a message.
  CurrentThreadState();
  {
    Lock lock(g_lock);
    win->hwnd = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 4;
    Windows()[win->hwnd] = win;
    if (!Ui().uiThread) Ui().uiThread = win->thread;
  }
  HWND hwnd = win->hwnd;
  if (win->parent) {
    pw->children.push_back(hwnd);  // new children go to the bottom
  } else {
    Ui().topLevels.insert(Ui().topLevels.begin(), hwnd);
    RaiseTopLevel(hwnd);
  }

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  auto fail = [&](bool sendNcDestroy) -> HWND {
    if (Find(hwnd)) {
      if (sendNcDestroy) {
        FinalDestroy(hwnd);
      } else {
        Window* w = Find(hwnd);
        RemoveFromTree(w);
        Lock lock(g_lock);
        Windows().erase(hwnd);
      }
    }
    return nullptr;
  };

  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  bool called = false;
  if (CallHookChain(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt), &called) !=
      0)
    return fail(false);

  if (!(style & WS_CHILD)) {
    // A top-level window is asked for its size limits first; a sizing frame
    // holds its window to them.
    const SIZE screen = CurrentDisplay().ScreenSize();
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {screen.cx, screen.cy};
    mmi.ptMaxTrackSize = {screen.cx, screen.cy};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (style & WS_THICKFRAME) {
      int cx = std::clamp(static_cast<int>(w->rect.right - w->rect.left), static_cast<int>(mmi.ptMinTrackSize.x),
                          std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
      int cy = std::clamp(static_cast<int>(w->rect.bottom - w->rect.top), static_cast<int>(mmi.ptMinTrackSize.y),
                          std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
      w->client = {0, 0, cx, cy};
      w->surface->Resize(cx, cy);
      cs.cx = cx;
      cs.cy = cy;
    }
  }

  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail(true);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  CalcClient(w, w->rect, false);
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  w = Find(hwnd);
  if (!w) return nullptr;
  Send(hwnd, WM_SIZE, SIZE_RESTORED,
       MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                  static_cast<WORD>(w->client.bottom - w->client.top)));
  w = Find(hwnd);
  if (!w) return nullptr;
  Send(hwnd, WM_MOVE, 0,
       MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
  w = Find(hwnd);
  if (!w) return nullptr;
  NotifyBackend(w);
  SendParentNotify(hwnd, WM_CREATE, {0, 0});
  if (!Find(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
  return Find(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  bool called = false;
  if (CallHookChain(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0, &called) != 0) return FALSE;
  SendParentNotify(hwnd, WM_DESTROY, {0, 0});
  w = Find(hwnd);
  if (!w) return TRUE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first, entirely.
  if (!w->parent) {
    std::vector<HWND> owned;
    for (HWND h : Ui().topLevels)
      if (Window* o = Find(h); o && o->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);
  }
  w = Find(hwnd);
  if (!w) return TRUE;
  // Capture, focus and activation leave the window and its children.
  ReleaseCaptureIfWithin(hwnd);
  if (Ui().focus && IsSelfOrDescendant(hwnd, Ui().focus)) SetFocus(nullptr);
  w = Find(hwnd);
  if (!w) return TRUE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  w->style &= ~WS_VISIBLE;
  if (!w->parent) {
    if (Ui().active == hwnd) ActivateOtherThan(hwnd);
    if (wasVisible) NotifyBackend(w);
  }
  SendDestroy(hwnd);
  FinalDestroy(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  auto w = FindShared(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}
