// Classes, handles, creation and destruction, the window tree, geometry,
// styles, properties and window text.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "platform/base/kernel.h"
#include "platform/display/display.h"
#include "platform/user/internal.h"

namespace vq::user {

std::recursive_mutex g_lock;

namespace {

std::unordered_map<HWND, std::shared_ptr<Window>>& Windows() {
  static auto* m = new std::unordered_map<HWND, std::shared_ptr<Window>>;
  return *m;
}
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static auto* v = new std::vector<std::shared_ptr<WindowClass>>;
  return *v;
}
// Handles count up and are never reused; they stay clear of small integers
// (control ids, HWND_BROADCAST) and of the HMENU range.
ULONG_PTR g_nextHandle = 0x20000;
ATOM g_nextAtom = 0xC000;

bool SameName(const std::wstring& a, LPCWSTR b) {
  if (!b) return false;
  size_t n = a.size();
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == 0 || std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return b[n] == 0;
}

std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
  RegisterSystemClasses();
  Lock lock(g_lock);
  for (auto& c : Classes()) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : SameName(c->name, name))
      return c;
  }
  return nullptr;
}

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

ATOM RegisterClassInternal(const WNDCLASSW& wc, bool system, ATOM atom) {
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && wc.lpszClassName[0] == 0) || !wc.lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lock(g_lock);
  for (auto& c : Classes()) {
    if (!IS_INTRESOURCE(wc.lpszClassName) && SameName(c->name, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->name = IS_INTRESOURCE(wc.lpszClassName) ? L"" : wc.lpszClassName;
  c->atom = atom ? atom : g_nextAtom++;
  c->wc = wc;
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = nullptr;
  c->system = system;
  Classes().push_back(c);
  return c->atom;
}

HWND Root(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->hwnd : nullptr;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (w->hwnd == ancestor) return true;
  return false;
}

bool IsEffectivelyVisible(Window* w) {
  for (; w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
  }
  return true;
}

POINT ClientOriginOnScreen(Window* w) {
  RECT r = WindowRectOnScreen(w);
  return {r.left + w->client.left, r.top + w->client.top};
}

RECT WindowRectOnScreen(Window* w) {
  RECT r = w->rect;
  if (Window* p = Find(w->parent)) {
    POINT o = ClientOriginOnScreen(p);
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  }
  return r;
}

RECT ClientRectOnScreen(Window* w) {
  POINT o = ClientOriginOnScreen(w);
  return {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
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
    for (Window* o = Find(h); o; o = Find(o->owner))
      if (o->hwnd == hwnd) mine = true;
    (mine ? group : rest).push_back(h);
  }
  // The owned windows keep their order above the owner; the owner sits last.
  group.erase(std::remove(group.begin(), group.end(), hwnd), group.end());
  group.push_back(hwnd);
  bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  size_t at = 0;
  if (!topmost) {
    while (at < rest.size() && Find(rest[at]) && (Find(rest[at])->exStyle & WS_EX_TOPMOST)) ++at;
  }
  rest.insert(rest.begin() + static_cast<long>(at), group.begin(), group.end());
  z = rest;
}

RECT DefaultNcCalc(Window* w, RECT r) {
  int b = 0;
  if (w->style & (WS_BORDER | WS_DLGFRAME)) b += kBorder;
  if (w->exStyle & WS_EX_CLIENTEDGE) b += kEdge;
  if (w->exStyle & WS_EX_STATICEDGE) b += kBorder;
  r.left += b;
  r.top += b;
  r.right -= b;
  r.bottom -= b;
  if (w->style & WS_VSCROLL) {
    if (w->exStyle & WS_EX_LEFTSCROLLBAR)
      r.left += kScrollBar;
    else
      r.right -= kScrollBar;
  }
  if (w->style & WS_HSCROLL) r.bottom -= kScrollBar;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

namespace {

// Asks the window for its client rect (WM_NCCALCSIZE) for window rect `r`.
void CalcClient(Window* w, const RECT& r, bool valid) {
  HWND h = w->hwnd;
  RECT result;
  if (valid) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = r;
    p.rgrc[1] = w->rect;
    p.rgrc[2] = {w->rect.left + w->client.left, w->rect.top + w->client.top, w->rect.left + w->client.right,
                 w->rect.top + w->client.bottom};
    Send(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    result = p.rgrc[0];
  } else {
    RECT rr = r;
    Send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rr));
    result = rr;
  }
  w = Find(h);
  if (!w) return;
  w->client = {result.left - r.left, result.top - r.top, result.right - r.left, result.bottom - r.top};
}

void ResizeSurface(Window* w) {
  int cx = std::max(0, static_cast<int>(w->rect.right - w->rect.left));
  int cy = std::max(0, static_cast<int>(w->rect.bottom - w->rect.top));
  if (!w->surface)
    w->surface = std::make_shared<Surface>(cx, cy, true);
  else if (w->surface->width != cx || w->surface->height != cy)
    w->surface->Resize(cx, cy);
}

void RemoveFromTree(Window* w) {
  if (Window* p = Find(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
  } else {
    auto& z = Ui().topLevels;
    z.erase(std::remove(z.begin(), z.end(), w->hwnd), z.end());
  }
}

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

void RegisterSystemClassInternal(const WNDCLASSW& wc, ATOM atom) { RegisterClassInternal(wc, true, atom); }

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RegisterSystemClasses();
  return RegisterClassInternal(*wc, false, 0);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto c = FindClass(className);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Lock lock(g_lock);
  for (auto& [h, w] : Windows())
    if (w->cls == c) return FALSE;  // still in use
  auto& v = Classes();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW out) {
  auto c = FindClass(className);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = c->wc;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  int n = std::min(static_cast<int>(w->cls->name.size()), size - 1);
  std::copy_n(w->cls->name.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  // The standard classes are always registered; none of the common control
  // classes (list views, progress bars, ...) exists, and none of the
  // standard-classes group's combo box.  Success only when every class asked
  // for is there.
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterSystemClasses();
  constexpr DWORD kAvailable = 0;
  return (icc->dwICC & ~kAvailable) == 0;
}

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

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->parent && IsSelfOrDescendant(parent, w->parent);
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return Root(hwnd);
    case GA_ROOTOWNER: {
      HWND h = Root(hwnd);
      for (Window* r = Find(h); r && r->owner; r = Find(r->owner)) h = r->owner;
      return h;
    }
  }
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = Find(hwnd);
  Window* np = Find(newParent);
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
  if (cmd == GW_ENABLEDPOPUP) {
    for (HWND h : Ui().topLevels) {
      Window* o = Find(h);
      if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  const std::vector<HWND>& sib = w->parent ? Find(w->parent)->children : Ui().topLevels;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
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
  if (p && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED)) return p->hwnd;
  return hwnd;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (HWND h : Ui().topLevels) {
    Window* w = Find(h);
    if (!w) continue;
    if (className &&
        !(IS_INTRESOURCE(className) ? w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                                    : SameName(w->cls->name, className)))
      continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  auto w = FindShared(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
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
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      if (!w->parent) w->owner = Root(reinterpret_cast<HWND>(value));
      return old;
    case GWLP_ID: w->id = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // STYLESTRUCT {old, new}
      DWORD ss[2] = {static_cast<DWORD>(old), static_cast<DWORD>(value)};
      WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
      Send(hwnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(ss));
      w = Find(hwnd);
      if (!w) return old;
      DWORD nv = ss[1];
      if (index == GWL_STYLE) {
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        w->style = nv;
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
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace vq::user {
// The text the default procedure keeps.
std::wstring& DefaultText(HWND hwnd) {
  static std::wstring none;
  Window* w = Find(hwnd);
  return w ? w->text : none;
}
}  // namespace vq::user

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

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
  }
  flags = wp.flags;
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  RECT old = w->rect;
  const RECT oldClient = w->client;
  RECT next = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
  // As Windows: the window is asked for its client area whenever a size is
  // given, changed or not, and on a frame change; its answer may differ
  // from the last one even for the same window rect.
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    CalcClient(w, next, true);
    if (!(w = Find(hwnd))) return FALSE;
  }
  const bool clientChanged = oldClient.left != w->client.left || oldClient.top != w->client.top ||
                             oldClient.right != w->client.right || oldClient.bottom != w->client.bottom;
  w->rect = next;
  ResizeSurface(w);
  if (!(flags & SWP_NOZORDER)) {
    if (!w->parent) {
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      if (insertAfter == HWND_BOTTOM) {
        auto& z = Ui().topLevels;
        z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
        z.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        RaiseTopLevel(hwnd);
      } else if (Find(insertAfter)) {
        auto& z = Ui().topLevels;
        z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
        auto it = std::find(z.begin(), z.end(), insertAfter);
        z.insert(it == z.end() ? z.end() : it + 1, hwnd);
      }
    } else {
      auto& c = Find(w->parent)->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
      if (insertAfter == HWND_BOTTOM) {
        c.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
                 !Find(insertAfter)) {
        c.insert(c.begin(), hwnd);
      } else {
        auto it = std::find(c.begin(), c.end(), insertAfter);
        c.insert(it == c.end() ? c.end() : it + 1, hwnd);
      }
    }
  }
  bool showing = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
  if (flags & SWP_HIDEWINDOW) {
    if (w->style & WS_VISIBLE) {
      w->style &= ~WS_VISIBLE;
      if (!w->parent && Ui().active == hwnd) ActivateOtherThan(hwnd);
    }
  } else if (showing) {
    w->style |= WS_VISIBLE;
    if (!w->parent && !(flags & SWP_NOZORDER)) RaiseTopLevel(hwnd);
  }
  if (!(w = Find(hwnd))) return TRUE;
  if (showing && IsEffectivelyVisible(w)) {
    MarkShown(w, true);
  } else if ((sized || clientChanged || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW) &&
             IsEffectivelyVisible(w)) {
    // The frame is drawn again.  The client area keeps its pixels unless its
    // class asks for a full repaint on a width (CS_HREDRAW) or height
    // (CS_VREDRAW) change, or its origin moved inside the window; otherwise
    // only what a growth uncovered needs painting.
    w->ncPending = true;
    const int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
    const int nw = w->client.right - w->client.left, nh = w->client.bottom - w->client.top;
    const UINT cs = w->cls->wc.style;
    if ((oldClient.left != w->client.left || oldClient.top != w->client.top) || ((cs & CS_HREDRAW) && nw != ow) ||
        ((cs & CS_VREDRAW) && nh != oh)) {
      InvalidateClient(w, nullptr, true);
    } else {
      if (nw > ow) {
        RECT strip{ow, 0, nw, nh};
        InvalidateClient(w, &strip, true);
      }
      if (nh > oh) {
        RECT strip{0, oh, nw, nh};
        InvalidateClient(w, &strip, true);
      }
    }
  }
  if (!(w = Find(hwnd))) return TRUE;
  NotifyBackend(w);
  if (!w->parent && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && (showing || !(flags & SWP_NOZORDER)))
    Activate(hwnd, WA_ACTIVE);
  const bool clientSized = (oldClient.right - oldClient.left) != (w->client.right - w->client.left) ||
                           (oldClient.bottom - oldClient.top) != (w->client.bottom - w->client.top);
  const bool clientMoved =
      old.left + oldClient.left != next.left + w->client.left || old.top + oldClient.top != next.top + w->client.top;
  wp.flags = (flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)) | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE) |
             (clientSized ? 0u : SWP_NOCLIENTSIZE) | (clientMoved ? 0u : SWP_NOCLIENTMOVE);
  wp.x = next.left;
  wp.y = next.top;
  wp.cx = next.right - next.left;
  wp.cy = next.bottom - next.top;
  if (Find(hwnd)) Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectOnScreen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (Window* f = Find(from)) a = ClientOriginOnScreen(f);
  if (Window* t = Find(to)) b = ClientOriginOnScreen(t);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
