// The "Button" window class: push-button behaviour and owner-draw requests.
#include "platform/user/button.h"

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"

namespace {

// Each button keeps its state in a window property, so every window carries its own.
const wchar_t kStateProp[] = L"vq.button.state";
// Sits above the BST_* bits (0x4, 0x8), so BM_GETSTATE can mask it out.
constexpr UINT kTracking = 0x0100;  // a press holds the capture

// A window without the property reads as 0: not pushed, no focus, not tracking.
UINT State(HWND hwnd) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, kStateProp))); }
void SetState(HWND hwnd, UINT state) {
  SetPropW(hwnd, kStateProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(state)));
}

bool OwnerDrawn(HWND hwnd) {
  // The type is the low nibble of the style: 0xB is owner-drawn, anything else is drawn plain.
  return (static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

// A push button that is not owner-drawn: the layer's plain dark look.
void DrawPlain(HWND hwnd, HDC dc, const RECT& rc, UINT state) {
  // Brushes are made and deleted on each paint, so nothing is held between paints.
  const bool pushed = state & BST_PUSHED;
  const bool enabled = IsWindowEnabled(hwnd);
  HBRUSH face = CreateSolidBrush(pushed ? RGB(40, 40, 42) : RGB(62, 62, 66));
  FillRect(dc, &rc, face);
  DeleteObject(face);
  HBRUSH frame = CreateSolidBrush((state & BST_FOCUS) ? RGB(252, 57, 0) : RGB(110, 110, 116));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? RGB(240, 240, 240) : RGB(130, 130, 130));
  RECT r = rc;
  // A pushed button moves its text one pixel right and down.
  if (pushed) OffsetRect(&r, 1, 1);
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The previous font goes back into the DC, which may be the caller's.
  SelectObject(dc, oldFont);
}

// `action` becomes itemAction (ODA_DRAWENTIRE, ODA_SELECT or ODA_FOCUS) for the owner.
void Draw(HWND hwnd, HDC dc, UINT action) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const UINT state = State(hwnd);
  if (!OwnerDrawn(hwnd)) {
    DrawPlain(hwnd, dc, rc, state);
    return;
  }
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetWindowLongPtrW(hwnd, GWLP_ID));
  dis.itemAction = action;
  if (state & BST_PUSHED) dis.itemState |= ODS_SELECTED;
  if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
  if (state & BST_FOCUS) dis.itemState |= ODS_FOCUS;
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = rc;
  // Without a parent an owner-drawn button is not drawn at all.
  if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Shows a state change at once, as the control does.
void Redraw(HWND hwnd, UINT action) {
  // Drawn at once through GetDC rather than invalidated, so the parent sees the new state before
  // the handler returns.
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  Draw(hwnd, dc, action);
  ReleaseDC(hwnd, dc);
}

void SetPushed(HWND hwnd, bool pushed) {
  const UINT state = State(hwnd);
  // No change, no redraw.
  if (((state & BST_PUSHED) != 0) == pushed) return;
  SetState(hwnd, pushed ? (state | BST_PUSHED) : (state & ~BST_PUSHED));
  Redraw(hwnd, ODA_SELECT);
}

void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The id is cut to 16 bits to fit MAKEWPARAM.
  const WORD id = static_cast<WORD>(GetWindowLongPtrW(hwnd, GWLP_ID));
  // Sent, not posted, so the parent handles BN_CLICKED before this returns.
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Ends a press; a press released over the button is a click.
void EndPress(HWND hwnd, bool click) {
  const UINT state = State(hwnd);
  // Without a press in progress nothing happens, so repeated cancels are harmless.
  if (!(state & kTracking)) return;
  // Read before SetPushed clears it: a click needs the release to happen while the button showed
  // pushed.
  const bool wasPushed = state & BST_PUSHED;
  // Tracking is cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls EndPress again and
  // must find no press.
  SetState(hwnd, state & ~kTracking);
  if (GetCapture() == hwnd) ReleaseCapture();
  SetPushed(hwnd, false);
  if (click && wasPushed) Notify(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Coordinates are signed, so a point left of or above the button under capture is outside;
  // PtInRect also excludes the right and bottom edges.
  return PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_BUTTON |
             ((GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                                     : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus comes before the capture and the pushed look, so the repaint already shows the
      // focus.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      SetCapture(hwnd);
      SetState(hwnd, State(hwnd) | kTracking);
      SetPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      // The pushed look follows the pointer only while this button's own press holds the capture.
      if ((State(hwnd) & kTracking) && GetCapture() == hwnd) SetPushed(hwnd, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: EndPress(hwnd, Inside(hwnd, lParam)); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window taking the capture; losing it to another window cancels the press
      // without a click.
      if (reinterpret_cast<HWND>(lParam) != hwnd) EndPress(hwnd, false);
      return 0;
    case WM_KEYDOWN:
      // Auto-repeated Space presses are ignored while a press is in progress; a keyboard press
      // takes no capture.
      if (wParam == VK_SPACE && !(State(hwnd) & kTracking)) {
        SetState(hwnd, State(hwnd) | kTracking);
        SetPushed(hwnd, true);
      }
      return 0;
    case WM_KEYUP:
      // Releasing Space clicks only if a press began, since EndPress does nothing otherwise.
      if (wParam == VK_SPACE) EndPress(hwnd, true);
      return 0;
    case WM_SETFOCUS:
      SetState(hwnd, State(hwnd) | BST_FOCUS);
      Redraw(hwnd, ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      SetState(hwnd, State(hwnd) & ~BST_FOCUS);
      // Losing the focus cancels a mouse or Space press without a click.
      EndPress(hwnd, false);
      Redraw(hwnd, ODA_FOCUS);
      return 0;
    case WM_ENABLE: Redraw(hwnd, ODA_DRAWENTIRE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Draw(hwnd, dc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    // Only the pushed and focus bits are reported; push buttons are never checked.
    case BM_GETSTATE: return State(hwnd) & (BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_GETCHECK: return BST_UNCHECKED;
    case BM_SETCHECK: return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
      // The high word of the style is kept; the low word, type included, comes from wParam.
      SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | LOWORD(wParam)));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // A disabled button ignores BM_CLICK; an enabled one notifies at once without showing a
      // press.
      if (IsWindowEnabled(hwnd)) Notify(hwnd, BN_CLICKED);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace vq::user {

void RegisterButtonClass() {
  WNDCLASSW wc{};
  // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which the procedure treats
  // as another press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ButtonWndProc;
  wc.lpszClassName = L"Button";
  RegisterSystemClassInternal(wc, 0x0080);
}

}  // namespace vq::user
