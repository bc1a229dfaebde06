/*
 * Draws a three-ring frame around popup menu windows. WindowHook picks out windows of the system
 * menu class "#32768" as messages reach them, keeps one CMenuWndHook per handle in
 * g_mapMenuWndHook and subclasses each window to CoolMenuProc, with the previous procedure stored
 * in the kOldProcProp window property. CoolMenuProc paints the frame, and when the menu hides or
 * is destroyed, Unhook restores that procedure and deletes the object.
 */
#include "controls/ex_menu.h"

namespace {
const wchar_t kOldProcProp[] = L"CoolMenu_oldProc";

std::unordered_map<HWND, CMenuWndHook*> MakeHookMap() {
  std::unordered_map<HWND, CMenuWndHook*> map;
  map.rehash(1000);
  return map;
}
}  // namespace

std::unordered_map<HWND, CMenuWndHook*> g_mapMenuWndHook = MakeHookMap();
HHOOK g_hMenuWndHook = nullptr;

// Undoes everything: the hook, every subclassed window's procedure and property, and every object
// in the map.
void vq::ResetMenuWndHookForTesting() {
  if (g_hMenuWndHook) UnhookWindowsHookEx(g_hMenuWndHook);
  g_hMenuWndHook = nullptr;
  for (auto& [hwnd, p] : g_mapMenuWndHook) {
    if (HANDLE old = GetPropW(hwnd, kOldProcProp)) {
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      RemovePropW(hwnd, kOldProcProp);
    }
    delete p;
  }
  g_mapMenuWndHook.clear();
}

CMenuWndHook::CMenuWndHook(HWND hWnd) : m_hWnd(hWnd) {}

CMenuWndHook* CMenuWndHook::AddWndHook(HWND hWnd) {
  if (CMenuWndHook* p = GetWndHook(hWnd)) return p;
  auto* p = new CMenuWndHook(hWnd);
  g_mapMenuWndHook[hWnd] = p;
  return p;
}

CMenuWndHook* CMenuWndHook::GetWndHook(HWND hWnd) {
  auto it = g_mapMenuWndHook.find(hWnd);
  return it == g_mapMenuWndHook.end() ? nullptr : it->second;
}

void CMenuWndHook::Unhook(HWND hWnd) {
  CMenuWndHook* p = GetWndHook(hWnd);
  if (!p) return;
  if (HANDLE old = GetPropW(hWnd, kOldProcProp)) {
    SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    RemovePropW(hWnd, kOldProcProp);
  }
  g_mapMenuWndHook.erase(hWnd);
  delete p;
}

LRESULT CALLBACK CMenuWndHook::WindowHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
  // Acts only on HC_ACTION calls for WM_CREATE or the other listed message; every call still goes
  // on to the next hook below.
  if (code == HC_ACTION && cwp && (cwp->message == WM_CREATE || cwp->message == 0x01E2)) {
    HWND hWnd = cwp->hwnd;
    wchar_t szClass[10] = {};
    int n = GetClassNameW(hWnd, szClass, 10);
    // The property test keeps a window from being subclassed twice, which would store CoolMenuProc
    // as its own old procedure.
    if (n == 6 && std::wstring(szClass) == L"#32768" && !GetPropW(hWnd, kOldProcProp)) {
      AddWndHook(hWnd);
      auto oldProc = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
      // The procedure is swapped only after its old value is stored; if the swap fails, the
      // property is removed again.
      if (oldProc && SetPropW(hWnd, kOldProcProp, reinterpret_cast<HANDLE>(oldProc))) {
        if (!SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CoolMenuProc)))
          RemovePropW(hWnd, kOldProcProp);
      }
    }
  }
  return CallNextHookEx(g_hMenuWndHook, code, wParam, lParam);
}

LRESULT CALLBACK CMenuWndHook::CoolMenuProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Read before the switch: Unhook removes the property and deletes pWnd, yet the message must
  // still reach the old procedure at the end.
  auto oldProc = reinterpret_cast<WNDPROC>(GetPropW(hWnd, kOldProcProp));
  CMenuWndHook* pWnd = GetWndHook(hWnd);
  switch (uMsg) {
    case WM_SHOWWINDOW:
      // A menu being shown passes on; one being hidden falls through to unhooking.
      if (wParam) break;
      [[fallthrough]];
    case WM_NCDESTROY:
      if (pWnd) Unhook(hWnd);
      break;
    case WM_NCPAINT:
      if (pWnd) {
        // The frame replaces the default non-client painting; the old procedure never sees this
        // message.
        pWnd->OnNcPaint();
        return 0;
      }
      break;
    case WM_PRINT: {
      LRESULT r = oldProc ? CallWindowProcW(oldProc, hWnd, uMsg, wParam, lParam) : 0;
      if (pWnd) pWnd->OnPrint(reinterpret_cast<HDC>(wParam));
      return r;
    }
    default: break;
  }
  return oldProc ? CallWindowProcW(oldProc, hWnd, uMsg, wParam, lParam) : DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void CMenuWndHook::OnNcPaint() {
  HDC hDC = GetWindowDC(m_hWnd);
  DrawFrame(hDC);
  ReleaseDC(m_hWnd, hDC);
}

void CMenuWndHook::OnPrint(HDC hDC) { DrawFrame(hDC); }

void CMenuWndHook::DrawFrame(HDC hDC) {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  // Window coordinates from (0,0); each ring lies one pixel inside the last, so a 100-pixel-wide
  // window gets rings spanning 0..100, 1..99 and 2..98.
  OffsetRect(&r, -r.left, -r.top);
  const COLORREF rings[3] = {RGB(143, 32, 32), RGB(111, 41, 41), RGB(111, 41, 41)};
  for (COLORREF c : rings) {
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(hDC, &r, b);
    DeleteObject(b);
    InflateRect(&r, -1, -1);
  }
}
