/*
 * Gives the self-drawn dialogs one shared look: a single cached font, text measurement in that
 * font, centring within the work area, child controls created in that font, and the painting of
 * the body, caption strip and frame. A dialog procedure measures its texts with MeasureFaceText,
 * creates controls with AddFaceControl, sizes itself with PlaceFaceDialog, and passes each message
 * to FaceMessage first. When FaceMessage returns true, the procedure returns TRUE, or the brush in
 * `result` for the control-colour messages. DefDlgProcW returns those brushes as they are and
 * reads the other results from DWLP_MSGRESULT.
 */
#include "platform/user/dialog_face.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace vq::user {

HFONT FaceFont() {
  // Created on the first call and shared by every face dialog; -14 asks for a character height of
  // 14 px.
  static HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
  return font;
}

SIZE MeasureFaceText(const std::wstring& text, int maxWidth, UINT format) {
  // Measures on a screen DC with the face font selected, so results match text drawn later in that
  // font.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FaceFont());
  RECT r{0, 0, maxWidth, 0};
  // DT_CALCRECT only sizes the text; maxWidth bounds the width for word-wrapping formats.
  DrawTextW(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void PlaceFaceDialog(HWND dlg, int width, int height) {
  RECT area = vq::GetWorkArea();
  RECT centre = area;
  if (HWND owner = GetWindow(dlg, GW_OWNER); owner && IsWindowVisible(owner)) GetWindowRect(owner, &centre);
  int x = (centre.left + centre.right - width) / 2, y = (centre.top + centre.bottom - height) / 2;
  // The max keeps the clamp range valid when the dialog is wider than the work area, pinning it to
  // the left edge. Example: a 0–1280 work area, width 400 and an owner spanning 1000–1400 give x =
  // 1000, clamped to 880.
  x = std::clamp<int>(x, area.left, std::max<int>(area.left, area.right - width));
  y = std::clamp<int>(y, area.top, std::max<int>(area.top, area.bottom - height));
  SetWindowPos(dlg, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND AddFaceControl(HWND dlg, LPCWSTR className, LPCWSTR text, DWORD style, RECT r, int id) {
  HWND h = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // Every control is created in the shared face font.
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FaceFont()), FALSE);
  return h;
}

void PaintFace(HWND dlg, HDC dc) {
  RECT c;
  GetClientRect(dlg, &c);
  // The brushes exist only for this paint and are deleted straight after use.
  HBRUSH body = CreateSolidBrush(kFaceBody), cap = CreateSolidBrush(kFaceCaption), frame = CreateSolidBrush(kFaceFrame);
  FillRect(dc, &c, body);
  RECT strip{c.left, c.top, c.right, c.top + kFaceCaptionHeight};
  FillRect(dc, &strip, cap);
  FrameRect(dc, &c, frame);
  DeleteObject(body);
  DeleteObject(cap);
  DeleteObject(frame);
  // Captions longer than 511 characters are cut, and the ellipsis style shortens what does not fit
  // in the strip.
  wchar_t caption[512] = {};
  GetWindowTextW(dlg, caption, 512);
  HGDIOBJ old = SelectObject(dc, FaceFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kFaceText);
  RECT title{kFaceMargin, 0, c.right - kFaceMargin, kFaceCaptionHeight};
  DrawTextW(dc, caption, -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

bool FaceMessage(HWND dlg, UINT msg, WPARAM wParam, LPARAM, INT_PTR* result) {
  switch (msg) {
    case WM_ERASEBKGND:
      // DefDlgProcW reads this result from DWLP_MSGRESULT, since the message is not one that
      // returns directly.
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
      *result = TRUE;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dlg, &ps);
      PaintFace(dlg, dc);
      EndPaint(dlg, &ps);
      *result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Created once and never deleted, because the returned brush must stay valid after the
      // message returns.
      static HBRUSH body = CreateSolidBrush(kFaceBody);
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kFaceText);
      SetBkColor(dc, kFaceBody);
      *result = reinterpret_cast<INT_PTR>(body);
      return true;
    }
    default: return false;
  }
}

}  // namespace vq::user
