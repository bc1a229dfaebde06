// Fonts, colours and notifications of the standard controls.
#include "platform/user/control_paint.h"

#include "platform/user/internal.h"

namespace vq::user {

HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

HBRUSH ControlColors(HWND control, HDC dc, UINT msg) {
  // The font goes in before the parent is asked, so a parent that selects its own font in its
  // WM_CTLCOLOR* handler overrides it.
  SelectObject(dc, ControlFont(control));
  HWND parent = GetParent(control);
  if (!parent) return nullptr;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  // The parent's handler may destroy the parent, so IsWindow is checked before asking the default
  // procedure. That procedure returns the COLOR_WINDOW or COLOR_BTNFACE brush, depending on the
  // message.
  if (!brush && IsWindow(parent))
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // The control ID is cut to 16 bits to fit the low word of wParam, and the notification code
  // takes the high word.
  const WORD id = static_cast<WORD>(GetWindowLongPtrW(control, GWLP_ID));
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT PaintControl(HWND control, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  // `paint` draws into the DC that BeginPaint returned, and EndPaint always follows, so the pair
  // stays matched whatever `paint` draws.
  paint(control, dc);
  EndPaint(control, &ps);
  return 0;
}

void RegisterControlClass(const wchar_t* name, ATOM atom, WNDPROC proc, UINT style, LPCWSTR cursor) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursorW(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterSystemClassInternal(wc, atom);
}

}  // namespace vq::user
