// CCmdTarget, CWnd and its handle map, message-map dispatch, the DCs.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/mfc/afxmenu.h"
#include "platform/mfc/afxwin.h"

namespace {

// Maps each attached window handle to its object; allocated once and never freed.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static auto* m = new std::unordered_map<HWND, CWnd*>;
  return *m;
}
// Temporary objects for windows nobody attached; dropped once their window is gone.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap() {
  static auto* m = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
  return *m;
}

// Per-thread state: each thread has its own creation hook, pending object and current message.
struct ThreadState {
  CWnd* pWndInit = nullptr;  // the object whose window is being created
  HHOOK cbtHook = nullptr;
  MSG lastSent{};  // the message being handled, for Default()
};
thread_local ThreadState t_state;

// Drops temporaries whose window no longer exists or whose handle now has a permanent object.
void PurgeTemporaries() {
  auto& t = TemporaryMap();
  for (auto it = t.begin(); it != t.end();) {
    if (!IsWindow(it->first) || PermanentMap().count(it->first))
      it = t.erase(it);
    else
      ++it;
  }
}

}  // namespace

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  // The pending object is taken on the first window created after AfxHookWindowCreate, and
  // pWndInit is cleared, so windows created later in the same creation are not attached to it.
  if (code == HCBT_CREATEWND && t_state.pWndInit) {
    CWnd* pWnd = t_state.pWndInit;
    t_state.pWndInit = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    pWnd->Attach(hwnd);
    pWnd->PreSubclassWindow();
    // Subclassing here, inside the CBT hook, lets AfxWndProc handle the window's creation
    // messages; the class procedure it replaces is kept for DefWindowProc.
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // If the class procedure is already AfxWndProc, m_pfnSuper stays null and DefWindowProc uses
    // DefWindowProcW, so AfxWndProc never calls itself.
    if (old != AfxWndProc) pWnd->m_pfnSuper = old;
  }
  return CallNextHookEx(t_state.cbtHook, code, wParam, lParam);
}

const wchar_t* const kAfxWndClass = L"AfxWnd";

// ---- CDC ------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = BeginPaint(m_hWnd, &m_ps); }
// A BeginPaint DC is ended with EndPaint, not ReleaseDC; it is handed to AfxForgetTempDC first,
// while still valid.
CPaintDC::~CPaintDC() {
  AfxForgetTempDC(m_hDC);
  EndPaint(m_hWnd, &m_ps);
  m_hDC = nullptr;  // ended above, not deleted by CDC
}
// A null window gets the screen DC, which the destructor releases in the same way.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  AfxForgetTempDC(m_hDC);
  ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;  // released above, not deleted by CDC
}
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
  AfxForgetTempDC(m_hDC);
  ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;  // released above, not deleted by CDC
}

// ---- CCmdTarget -------------------------------------------------------------------

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // The root map has only the terminator entry, whose null pfn ends every FindEntry scan, and no
  // base map.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  // Command entries must also match the notification code; plain WM_COMMAND entries also need the
  // id within nID..nLastID, while reflected commands ignore the id.
  bool command = message == WM_COMMAND || message == WM_REFLECT_BASE + WM_COMMAND;
  // The most derived class's map is searched first, then each base map in turn, so a derived entry
  // hides a base entry for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage != message) continue;
      if (command && (e->nCode != code || ((message == WM_COMMAND) && (id < e->nID || id > e->nLastID)))) continue;
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (!e) return FALSE;
  // The command handler gets zero wParam and lParam and the command id in the last argument.
  e->pfn(this, 0, 0, nID);
  return TRUE;
}

// ---- CWnd: handle map and creation --------------------------------------------------

// The entries whose default handlers reflect a control's message back to it.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd::CWnd() = default;
// Wraps a handle without putting it in the permanent map; FromHandle builds its temporary objects
// this way.
CWnd::CWnd(HWND hwnd) { m_hWnd = hwnd; }

CWnd::~CWnd() {
  // Only an object that still owns its map entry destroys the window; temporary and detached
  // objects never do.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    if (IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // The WM_NCDESTROY handling normally detaches the object already; Detach runs here only if the
    // link is still there.
    if (m_hWnd) Detach();
  }
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hwnd) {
  auto it = PermanentMap().find(hwnd);
  return it == PermanentMap().end() ? nullptr : it->second;
}

// A non-null handle never gives null: a window with no attached object gets a temporary CWnd owned
// by the map, which a later purge or Attach may delete.
CWnd* PASCAL CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  auto& t = TemporaryMap();
  auto it = t.find(hwnd);
  if (it != t.end()) return it->second.get();
  // A purge runs only when more than 256 temporaries exist, so the 258th new handle sweeps the map
  // before it is added.
  if (t.size() > 256) PurgeTemporaries();
  auto& p = t[hwnd];
  p = std::make_unique<CWnd>(hwnd);
  return p.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  PermanentMap()[hwnd] = this;
  // The temporary object for this handle, if there is one, is deleted; from now on FromHandle
  // returns this object.
  TemporaryMap().erase(hwnd);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    auto it = PermanentMap().find(h);
    // Only this object's own entry is removed, so a handle attached to another object since then
    // stays mapped to it.
    if (it != PermanentMap().end() && it->second == this) PermanentMap().erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attach comes first, so PreSubclassWindow sees m_hWnd set and the window already mapped; a
  // window that is already attached is refused.
  if (!IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The procedure saved at subclassing is put back; without one the window procedure is left as it
  // is.
  if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void AfxHookWindowCreate(CWnd* pWnd) {
  // The hook is installed once per thread and kept; later calls only set the pending object.
  if (!t_state.cbtHook) t_state.cbtHook = SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, nullptr, GetCurrentThreadId());
  t_state.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
  // TRUE means the hook used the pending object, which means a window was created for it.
  bool unused = t_state.pWndInit != nullptr;
  t_state.pWndInit = nullptr;
  return !unused;
}

// The class name is built from the four arguments, so equal arguments reuse one registered class;
// the set keeps each name string alive for as long as the class is in use.
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static auto* names = new std::set<std::wstring>;
  wchar_t buf[96];
  swprintf(buf, 96, L"Afx:%x:%lx:%lx:%lx", nClassStyle,
           static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hCursor)),
           static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hbrBackground)),
           static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hIcon)));
  // insert tells whether the name is new, and only new names are registered.
  auto [it, added] = names->insert(buf);
  if (added) {
    WNDCLASSW wc{};
    wc.style = nClassStyle;
    // Windows of these classes run DefWindowProcW until the creation hook subclasses them to
    // AfxWndProc.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->c_str();
    RegisterClassW(&wc);
  }
  return it->c_str();
}

namespace {
void RegisterDefaultClass() {
  // Registered once per process, on first use.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kAfxWndClass;
  RegisterClassW(&wc);
}
}  // namespace

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Only a window with no class name falls back to the default class.
  if (!cs.lpszClass) {
    RegisterDefaultClass();
    cs.lpszClass = kAfxWndClass;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // When PreCreateWindow refuses, PostNcDestroy is still called, as if the window had been
  // destroyed.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The hook is armed just around CreateWindowExW, so only this call's window is attached to the
  // object.
  AfxHookWindowCreate(this);
  HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                             cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  AfxUnhookWindowCreate();
  if (!h) {
    // If creation failed after the hook had attached a handle, that link is undone.
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The RECT becomes a position and a size: {10,20,110,70} gives x 10, y 20, width 100, height 50;
  // nID goes in the HMENU slot as the child id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
  // Create always adds WS_CHILD to the given style.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// ---- CWnd: dispatch -----------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // A window with no permanent object gets plain DefWindowProcW, not the procedure it replaced at
  // subclassing.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) return DefWindowProcW(hWnd, nMsg, wParam, lParam);
  // The outer message is saved and restored, so when a handler sends another message, Default()
  // still sees the right message once that send returns.
  MSG saved = t_state.lastSent;
  t_state.lastSent = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  LRESULT r = pWnd->WindowProc(nMsg, wParam, lParam);
  t_state.lastSent = saved;
  if (nMsg == WM_NCDESTROY) {
    // A handler that did not end the object's link to its window: end it here.
    if (CWnd* still = CWnd::FromHandlePermanent(hWnd); still == pWnd) still->Detach();
  }
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  // A message not handled by OnWndMsg goes to DefWindowProc, which means the replaced procedure or
  // DefWindowProcW.
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  // A handled WM_COMMAND returns 1; an unhandled one goes to default processing.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 1;
    return TRUE;
  }
  // Owner-draw messages try a menu object first, then the control's OnChildNotify, and only then
  // the message map.
  if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && CMenu::RouteOwnerDraw(message, lParam)) {
    if (pResult) *pResult = TRUE;  // a menu object drew or measured its item
    return TRUE;
  }
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    // Owner-drawn controls handle their own drawing, reflected to them.
    HWND ctl = nullptr;
    if (message == WM_DRAWITEM) {
      auto* d = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      if (d && d->CtlType != ODT_MENU) ctl = d->hwndItem;
    } else if (auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam); mi && mi->CtlType != ODT_MENU) {
      // WM_MEASUREITEM carries only the control id, so the control is looked up among this
      // window's children.
      ctl = ::GetDlgItem(m_hWnd, static_cast<int>(mi->CtlID));
    }
    if (CWnd* child = FromHandlePermanent(ctl); child && child->OnChildNotify(message, wParam, lParam, &r)) {
      if (pResult) *pResult = r;
      return TRUE;
    }
  }
  UINT lookup = message;
  UINT ctlType = 0;
  // The whole WM_CTLCOLOR* range uses one WM_CTLCOLOR entry, with the control type as the offset:
  // WM_CTLCOLORSTATIC − WM_CTLCOLORMSGBOX is 6, which is CTLCOLOR_STATIC.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    ctlType = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(lookup, 0, 0);
  if (!e) return FALSE;
  // ctlType goes in the last argument; it is 0 for every message except the colour ones.
  r = e->pfn(this, wParam, lParam, ctlType);
  if (pResult) *pResult = r;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // m_pfnSuper is the procedure replaced at subclassing, and CallWindowProcW is the way to call
  // it.
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The id is in the low word and the notification code in the high word; lParam is the control,
  // or null for menus and accelerators.
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (!hWndCtrl) {
    // Without a control the code becomes CN_COMMAND, so menu and accelerator commands match
    // entries registered with that code.
    nCode = CN_COMMAND;
  } else {
    // The control gets the first chance at its own notification.
    if (CWnd* child = FromHandlePermanent(hWndCtrl); child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
      return TRUE;
    if (nID == 0) return FALSE;  // controls with id 0 are told apart only in OnCommand overrides
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    // ON_CONTROL_REFLECT answers TRUE; ON_CONTROL_REFLECT_EX its handler's result.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    // The reflected handler's result decides; no entry, or FALSE, leaves the notification to the
    // parent.
    if (!e || !e->pfn(this, 0, 0, 0)) return FALSE;
  } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    // A NULL brush leaves the colours to the parent.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (!e) return FALSE;
    r = e->pfn(this, wParam, lParam, message - WM_CTLCOLORMSGBOX);
    if (!r) return FALSE;
  } else if (message == WM_HSCROLL || message == WM_VSCROLL) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + message, 0, 0);
    if (!e) return FALSE;
    // Scroll reflection counts as handled whatever the handler returns, and the result is 0.
    e->pfn(this, wParam, lParam, 0);
  } else {
    return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  // Passes the message AfxWndProc is dispatching on this thread, as the parent received it, to
  // this control's OnChildNotify.
  const MSG& m = t_state.lastSent;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

LRESULT CWnd::Default() {
  // Default processing of the message AfxWndProc is dispatching, with its original parameters,
  // whatever arguments the calling handler received.
  const MSG& m = t_state.lastSent;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // The target, then its parents (owners for popups), up to hWndStop.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
    // hWndStop is tried before the walk stops; with a null hWndStop the walk goes all the way to
    // the top.
    if (h == hWndStop) break;
  }
  return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
  // Only keyboard and mouse messages are offered to IsDialogMessage; all others return FALSE.
  if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
      (lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
    return FALSE;
  return IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// ---- CWnd: the window ------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND hwnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  // For example, style 0x0F with dwRemove 0x03 and dwAdd 0x10 gives 0x1C; an unchanged value
  // returns FALSE and the window is not touched.
  DWORD s = static_cast<DWORD>(::GetWindowLongW(hwnd, index)), n = (s & ~dwRemove) | dwAdd;
  if (s == n) return FALSE;
  ::SetWindowLongW(hwnd, index, static_cast<LONG>(n));
  // The SetWindowPos call, with flags such as SWP_FRAMECHANGED, makes the system apply the new
  // style without moving, sizing or activating.
  if (nFlags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const {
  HWND o = ::GetWindow(m_hWnd, GW_OWNER);
  // A window with no owner returns its parent instead.
  return FromHandle(o ? o : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// These return the previous focus, capture or active window, wrapped as a permanent or temporary
// object.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }
void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLengthW(m_hWnd);
  // The length leaves out the terminator, so n + 1 characters are allocated and passed; the string
  // is then cut to what GetWindowTextW copied.
  std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
  int got = ::GetWindowTextW(m_hWnd, buf.data(), n + 1);
  buf.resize(static_cast<size_t>(std::max(0, got)));
  text = buf;
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
// The RECT is treated as two POINTs so both corners are mapped; a null window means screen
// coordinates.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // Centred on the owner when it is visible, else on the screen.
  HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child window centres in its parent's client area, whatever alternate owner was given.
  if (GetStyle() & WS_CHILD) owner = ::GetParent(m_hWnd);
  // The work area is used when there is no usable owner.
  CRect area(vq::GetWorkArea());
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    if (GetStyle() & WS_CHILD)
      ::GetClientRect(owner, &area);
    else
      ::GetWindowRect(owner, &area);
  }
  CRect me;
  ::GetWindowRect(m_hWnd, &me);
  // For example, an owner at left 100 and 800 wide, with a window 200 wide, gives x = 100 + (800 −
  // 200) / 2 = 400.
  int x = area.left + (area.Width() - me.Width()) / 2;
  int y = area.top + (area.Height() - me.Height()) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL bErase) { ::InvalidateRect(m_hWnd, rect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN rgn, UINT flags) { return ::RedrawWindow(m_hWnd, rect, rgn, flags); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
// The DC comes back wrapped by CDC::FromHandle; pass it to ReleaseDC when done.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) {
  // A null DC returns 0 and nothing is released.
  if (!pDC) return 0;
  HDC dc = pDC->m_hDC;
  // The DC map forgets the handle before the DC is released.
  AfxForgetTempDC(dc);
  return ::ReleaseDC(m_hWnd, dc);
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}

// ---- CWnd: font and scroll bars ---------------------------------------------------------

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // A null pFont sends a null font, which puts the control back on the system font.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  return font ? CFont::FromHandle(font) : nullptr;
}

// No separate scroll-bar control is ever returned; callers always get null.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  // cbSize is filled here so callers need not set it; ::SetScrollInfo's result is ignored and TRUE
  // is returned.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  // fMask is set from nMask, so the caller chooses which fields the system fills.
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
int CWnd::GetScrollLimit(int nBar) {
  SCROLLINFO si{};
  if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE)) return 0;
  // The highest position the top of the page can reach: range 0–99 with page 10 gives 99 − 9 = 90;
  // a page of 0 gives nMax, and a failed query gives 0.
  return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags) {
  return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nSBFlags), nArrowFlags);
}
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
  // The window's own bar: shown or hidden.
  ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

// ---- CCmdTarget: the wait cursor -----------------------------------------------------------

void CCmdTarget::BeginWaitCursor() { vq::BeginWaitCursor(); }
void CCmdTarget::EndWaitCursor() { vq::EndWaitCursor(); }
void CCmdTarget::RestoreWaitCursor() { vq::RestoreWaitCursor(); }

// ---- CWnd: modal loops --------------------------------------------------------------------

HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop) {
  // The owner is the given parent, or else the main window; a child is then replaced by its
  // nearest ancestor that is not a child.
  HWND hWnd = hParent;
  if (!hWnd) {
    if (CWnd* main = AfxGetMainWnd()) hWnd = main->m_hWnd;
  }
  // A popup cannot be owned by a child window.
  while (hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  HWND hWndTop = hWnd;
  // GetParent also returns the owner of a popup, so hWndTop ends at the outermost window of the
  // owner chain.
  for (HWND t = hWnd; t; t = ::GetParent(t)) hWndTop = t;
  // With no explicit parent, the main window's last active popup becomes the owner, so the new
  // window is owned by whatever the user last had open.
  if (!hParent && hWnd) hWnd = ::GetLastActivePopup(hWnd);
  if (pWndTop) {
    // The top window is disabled only if it is enabled and is not the owner itself; the caller
    // enables it again through *pWndTop.
    if (hWndTop && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd) {
      *pWndTop = hWndTop;
      ::EnableWindow(hWndTop, FALSE);
    } else {
      *pWndTop = nullptr;
    }
  }
  return hWnd;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    // The posted WM_NULL wakes the modal loop so it sees the cleared flag even when no other
    // message arrives.
    PostMessage(WM_NULL);
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  bool bIdle = true;
  LONG lIdleCount = 0;
  // Only a window that is not yet visible is shown on idle.
  bool bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND hWndParent = ::GetParent(m_hWnd);
  m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
  HWND self = m_hWnd;
  MSG msg;
  for (;;) {
    // Idle: show a still-hidden dialog, tell the owner.
    while (bIdle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (bShowIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = false;
      }
      // WM_ENTERIDLE goes to the parent only on the first idle pass after a message that re-arms
      // idle.
      if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent && lIdleCount == 0)
        ::SendMessageW(hWndParent, WM_ENTERIDLE, 2 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(self));
      // Idle ends when MLF_NOKICKIDLE is set or WM_KICKIDLE returns zero; lIdleCount counts the
      // passes and is sent with each one.
      if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, 2, lIdleCount++)) bIdle = false;
    }
    // Pump while messages are there; the end flag is checked after each.
    do {
      // When the pump reports failure, AfxPostQuitMessage(0) is called and the loop returns -1
      // without touching the modal flags.
      if (!AfxPumpMessage()) {
        AfxPostQuitMessage(0);
        return -1;
      }
      const MSG& cur = AfxLastPumpedMessage();
      // WM_SYSKEYDOWN, or the other listed message, shows a still-hidden window at once instead of
      // waiting for idle.
      if (bShowIdle && (cur.message == 0x0118 || cur.message == WM_SYSKEYDOWN)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        bShowIdle = false;
      }
      // The flag is checked after each message, so EndModalLoop called from any handler stops the
      // loop before the next message is pumped.
      if (!ContinueModal()) goto ExitModal;
      // Paint and mouse-move messages, and the other listed message, do not re-arm idle
      // processing; any other message re-arms it and resets the count.
      if (cur.message != WM_PAINT && cur.message != 0x0118 && cur.message != WM_MOUSEMOVE &&
          cur.message != WM_NCMOUSEMOVE) {
        bIdle = true;
        lIdleCount = 0;
      }
    } while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
ExitModal:
  // The result is whatever EndModalLoop stored last; DoModal sets -1 beforehand, so that value
  // means no result was given.
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

// ---- CWnd: default handlers ------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // Default runs first with the link still in place; the object is then detached before
  // PostNcDestroy, and nothing touches the object after that call.
  Default();
  HWND h = m_hWnd;
  if (h && FromHandlePermanent(h) == this) Detach();
  PostNcDestroy();  // may delete the object
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
namespace {
// The control named by the parent's current message (lParam), when it has an object of its own.
CWnd* NotifyingControl(CScrollBar* pScrollBar) {
  // Only a control whose object owns its handle's map entry qualifies; a temporary object gives
  // null.
  auto* ctl = reinterpret_cast<CWnd*>(pScrollBar);
  return ctl && CWnd::FromHandlePermanent(ctl->m_hWnd) == ctl ? ctl : nullptr;
}
}  // namespace
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A control that handles the reflected scroll stops the parent's default processing from
  // running.
  if (CWnd* ctl = NotifyingControl(pScrollBar); ctl && ctl->SendChildNotifyLastMsg()) return;
  Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (CWnd* ctl = NotifyingControl(pScrollBar); ctl && ctl->SendChildNotifyLastMsg()) return;
  Default();
}
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT r = 0;
  // A control's reflected brush is used when it returns a non-null one; otherwise the default
  // colouring applies.
  if (pWnd && FromHandlePermanent(pWnd->m_hWnd) == pWnd && pWnd->SendChildNotifyLastMsg(&r))
    return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
