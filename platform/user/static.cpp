// The "Static" window class (see static.h).
#include "platform/user/static.h"

#include <string>

#include "platform/user/control_paint.h"
#include "platform/user/internal.h"

namespace {

// The style is read fresh on every call, so a style changed after creation applies to the next
// message and the next paint.
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Maps the control type to DrawTextW flags. For example, SS_CENTER|SS_CENTERIMAGE gives
// DT_CENTER|DT_WORDBREAK, and then the SS_CENTERIMAGE step turns it into
// DT_CENTER|DT_SINGLELINE|DT_VCENTER.
UINT TextFormat(DWORD style) {
  UINT f = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: f = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: f = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: f = DT_LEFT | DT_EXPANDTABS; break;
    default: f = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
  }
  if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  return f;
}

void Paint(HWND hwnd, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH brush = vq::user::ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  // The parent runs code while answering WM_CTLCOLORSTATIC and may destroy the control, so nothing
  // is drawn once the handle is gone.
  if (!IsWindow(hwnd)) return;
  if (brush) FillRect(dc, &rc, brush);
  const int n = GetWindowTextLengthW(hwnd);
  // The buffer has room for the terminator that GetWindowTextW writes, and is then cut back to the
  // n characters of the text.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const DWORD type = Style(hwnd) & SS_TYPEMASK;
  // Types up to SS_RIGHT are SS_LEFT, SS_CENTER and SS_RIGHT; the other types, such as SS_ICON or
  // SS_BITMAP, get only the background fill.
  if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
    DrawTextW(dc, text.c_str(), n, &rc, TextFormat(Style(hwnd)));
}

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      if (!(Style(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (Style(hwnd) & SS_NOTIFY) vq::user::NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style(hwnd) & SS_NOTIFY) vq::user::NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background
    case WM_PAINT: return vq::user::PaintControl(hwnd, Paint);
    case WM_SETTEXT: {
      // The default procedure stores the text first, so the repaint that the invalidation triggers
      // reads the new text.
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace vq::user {

void RegisterStaticClass() {
  // CS_HREDRAW|CS_VREDRAW repaint the whole control on any resize, because where wrapped text
  // breaks depends on the width.
  RegisterControlClass(L"Static", 0x0082, StaticWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
}

}  // namespace vq::user
