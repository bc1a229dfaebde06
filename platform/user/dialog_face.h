// The one face of the dialogs the layer draws itself (message boxes, the
// colour and file dialogs): a dark body with a caption strip and a frame,
// one font, controls on the body answered with the body's colours.  A
// dialog procedure lays its controls out in pixels at WM_INITDIALOG and
// hands WM_PAINT, WM_ERASEBKGND and WM_CTLCOLORSTATIC to FaceMessage.
#pragma once

#include <string>

#include "platform/user/winuser.h"

namespace vq::user {

// clang-format off
constexpr COLORREF kFaceBody    = RGB(40, 40, 40);
constexpr COLORREF kFaceCaption = RGB(111, 41, 41);
constexpr COLORREF kFaceFrame   = RGB(143, 32, 32);
constexpr COLORREF kFaceText    = RGB(240, 240, 240);
constexpr int kFaceCaptionHeight = 26;
constexpr int kFaceMargin        = 14;
constexpr int kFaceButtonWidth   = 80;
constexpr int kFaceButtonHeight  = 26;
constexpr int kFaceButtonGap     = 8;
// clang-format on

// The face's font (the dialog face at a readable size; CJK glyphs come from
// the font fallbacks).  Shared, never deleted.
HFONT FaceFont();
// The size of a text in the face's font, laid out by DrawTextW's `format`
// within `maxWidth`.
SIZE MeasureFaceText(const std::wstring& text, int maxWidth, UINT format);
// Sizes the dialog and centres it on its owner's top-level window (or the
// work area) without leaving the work area.
void PlaceFaceDialog(HWND dlg, int width, int height);
// A child control of the dialog in the face's font.
HWND AddFaceControl(HWND dlg, LPCWSTR className, LPCWSTR text, DWORD style, RECT r, int id);
// Paints the body, the caption strip with the window's text and the frame
// onto the dialog's client area.
void PaintFace(HWND dlg, HDC dc);
// Answers the face's share of a dialog message: erasing, painting (a
// dialog that paints more calls PaintFace itself), the colours of statics
// and buttons on the body.  True when handled; the result is set with
// DWLP_MSGRESULT or returned as the brush where Windows wants it.
bool FaceMessage(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result);

}  // namespace vq::user
