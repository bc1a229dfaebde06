// The default window procedure and the system window classes.
#include <algorithm>
#include <mutex>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/internal.h"

namespace vq::user {

// Gives HTNOWHERE outside the window, HTCLIENT in the client area, HTVSCROLL or HTHSCROLL on a bar
// strip, and HTBORDER anywhere else. No caption or sizing code ever comes from here.
LRESULT DefaultNcHitTest(Window* w, POINT pt) {
  RECT wr = WindowRectOnScreen(w);
  // Rectangles are half-open: points on the right or bottom edge lie outside.
  if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom) return HTNOWHERE;
  RECT cr = ClientRectOnScreen(w);
  if (pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom) return HTCLIENT;
  RECT inner = DefaultNcCalc(w, wr);  // client rect plus scroll bars tell them apart
  if (w->style & WS_VSCROLL) {
    bool left = (w->exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    // The vertical bar is kScrollBar wide and sits beside the client area, on its left with
    // WS_EX_LEFTSCROLLBAR and otherwise on its right. For example, client right 300 with a width
    // of 17 covers x from 300 to 316.
    int x0 = left ? cr.left - kScrollBar : cr.right;
    if (pt.x >= x0 && pt.x < x0 + kScrollBar && pt.y >= cr.top && pt.y < cr.bottom) return HTVSCROLL;
  }
  // The horizontal strip lies under the client area and spans only the client width. The corner
  // square between the two bars fails both tests and falls to HTBORDER.
  if ((w->style & WS_HSCROLL) && pt.y >= cr.bottom && pt.y < cr.bottom + kScrollBar && pt.x >= cr.left &&
      pt.x < cr.right)
    return HTHSCROLL;
  (void)inner;
  return HTBORDER;
}

namespace {

void PaintFrame(HWND hwnd, Window* w) {
  // Returns without getting a DC when the window has no border, edge or scroll bar to draw.
  if (!(w->style & (WS_BORDER | WS_DLGFRAME | WS_VSCROLL | WS_HSCROLL)) &&
      !(w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
    return;
  HDC dc = GetWindowDC(hwnd);
  // The window DC's origin is the window's top-left corner, so r spans the whole window size.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (w->style & (WS_BORDER | WS_DLGFRAME)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Each layer shrinks r, so the next one is drawn just inside it: border first, then the client
    // edge, then the static edge.
    InflateRect(&r, -kBorder, -kBorder);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    for (int i = 0; i < kEdge; ++i) {
      // The outermost line of the client edge uses the shadow colour and the inner lines use the
      // dark shadow.
      FrameRect(dc, &r, GetSysColorBrush(i == 0 ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
      InflateRect(&r, -1, -1);
    }
  }
  if (w->exStyle & WS_EX_STATICEDGE) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
  }
  DrawWindowScrollBars(w, dc);
  ReleaseDC(hwnd, dc);
}

HBRUSH ClassBrush(Window* w) {
  HBRUSH b = w->cls->wc.hbrBackground;
  auto v = reinterpret_cast<ULONG_PTR>(b);
  // A class brush may be a system colour index plus one, as the dialog class below registers.
  // Values from 1 to 32 become that system brush, and larger values are used as real brushes.
  if (v && v <= 32) return GetSysColorBrush(static_cast<int>(v - 1));  // COLOR_xxx + 1
  return b;
}

LPARAM ClientPointToScreen(HWND hwnd, LPARAM lp) {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(hwnd, &p);
  // Packs the point back into 16-bit words. GET_X_LPARAM sign-extends on unpacking, so negative
  // screen positions survive the trip.
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

}  // namespace

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  // Every message to an unknown handle gets 0.
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // Only a real string becomes the text, and an integer resource name is ignored.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // A nonzero wParam means lParam is NCCALCSIZE_PARAMS and only its first rectangle is
      // converted. Zero means lParam is a bare RECT.
      if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        p->rgrc[0] = DefaultNcCalc(w, p->rgrc[0]);
      } else {
        auto* r = reinterpret_cast<RECT*>(lParam);
        *r = DefaultNcCalc(w, *r);
      }
      return 0;
    }
    case WM_NCHITTEST: return DefaultNcHitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintFrame(hwnd, w); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH b = ClassBrush(w);
      // With no class brush it returns 0, so the background counts as not erased.
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT: return 0;
    case WM_SETICON: {
      // The big icon is the one a display shows for the window (its taskbar entry).
      const int which = wParam == ICON_BIG ? 1 : 0;
      HICON old = w->icons[which];
      w->icons[which] = reinterpret_cast<HICON>(lParam);
      // Only a top-level window's big icon goes to the display. Small icons and child windows'
      // icons stay here.
      if (!w->parent && which == 1) CurrentDisplay().TopLevelIcon(hwnd, vq::IconPixels(w->icons[1]));
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w->icons[1]);
      // ICON_SMALL2 falls back to the big icon when no small one is set, and ICON_SMALL does not.
      if (wParam == ICON_SMALL2 && !w->icons[0]) return reinterpret_cast<LRESULT>(w->icons[1]);
      return reinterpret_cast<LRESULT>(w->icons[0]);
    case WM_SETTEXT:
      // A NULL lParam empties the text, and the backend is told after every change.
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      NotifyBackend(w);
      return TRUE;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPWSTR>(lParam);
      if (!buf || wParam == 0) return 0;
      // wParam counts the buffer including its terminator. A 10-character text into a 5-wide
      // buffer copies 4 characters and returns 4.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(w->text.c_str(), n, buf);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent && (w->style & WS_CHILD)) {
        // A child asks its parent first and returns any nonzero answer as it is. Otherwise it
        // activates.
        if (LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: return DefaultSetCursor(w, wParam, lParam);
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_CANCELMODE:
      // Only drops the mouse capture, and only when this window holds it.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      // Wheel and context-menu messages climb the parent chain, and a window that is not a child
      // answers 0.
      if (w->parent && (w->style & WS_CHILD)) return SendMessageW(w->parent, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU:
      if (w->parent && (w->style & WS_CHILD)) return SendMessageW(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      // Releasing the right button raises WM_CONTEXTMENU with the point converted to screen
      // coordinates.
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), ClientPointToScreen(hwnd, lParam));
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // Only a single press on the caption starts a move, and a double click there does nothing.
      if (wParam == HTCAPTION && msg == WM_NCLBUTTONDOWN)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        TrackWindowScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                             {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits may carry data, as SC_MOVE | HTCAPTION from the caption press does, so
      // they are masked off before matching.
      switch (wParam & 0xFFF0) {
        case SC_MOVE: RunMoveLoop(hwnd); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Shift+F10 asks for the context menu, at no point (-1).
      if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      // No keyboard command closes or moves a window here (Alt+F4 does nothing).
      return 0;
    case WM_SYSKEYUP: return 0;
    case WM_KEYUP:
      // So does the menu key, when it is released.
      if (wParam == VK_APPS) SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      return 0;
    case WM_ACTIVATE:
      // Focus follows activation only when the high word (the minimized flag) is zero.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Reports the client origin as the window position plus the client offset. A window at
      // (100,50) with offset (4,24) reports (104,74).
      if (!(wp->flags & SWP_NOCLIENTMOVE))
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                                static_cast<WORD>(w->rect.top + w->client.top)));
      // The WM_MOVE handler may destroy the window, so it is looked up again before its client
      // rectangle is read.
      if (!(wp->flags & SWP_NOCLIENTSIZE) && (w = Find(hwnd)))
        SendMessageW(hwnd, WM_SIZE, IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                                static_cast<WORD>(w->client.bottom - w->client.top)));
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edit controls and list boxes get the window colours, and every other control gets the
      // button face.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_NCDESTROY: w->props.clear(); return 0;
  }
  return 0;
}

namespace vq::user {

void RegisterSystemClasses() {
  static std::once_flag once;
  // call_once registers the classes exactly once per process, even when callers race.
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = L"#32770";
    // The dialog class goes in under its system atom before the control classes are registered.
    RegisterSystemClassInternal(wc, 0x8002);
    RegisterButtonClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
  });
}

}  // namespace vq::user
