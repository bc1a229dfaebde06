// The key-capture dialog's surface single-key.png: a title bar with the
// close box's place at the right, the body with a line under the prompt
// and a frame round the white key field, a key cap to the right of them,
// and the bar of OK and Cancel at the bottom (their buttons are the shared
// MacroManagement/button-cancel images, drawn over it).  The prompt, the
// field and the buttons are where the dialog's layout puts them.
#include "app/key_capture_layout.h"
#include "tools/skingen/button_looks.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

constexpr COLORREF kBar = RGB(34, 34, 36);

void SingleKeySurface(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  // The bar of OK and Cancel starts a little above them.
  const int barTop = g_rcSingleKeyOk.top - 10;
  // The title bar (0,0)-(w,30) with a red line under it, and a small
  // keyboard at its left.
  TitleBar(c, 30);
  c.RoundedFrame({12, 9, 34, 21}, kGlyph, RGB(40, 40, 43));
  for (int x = 15; x < 31; x += 4) c.Fill({x, 12, x + 2, 14}, kGlyph);
  c.Fill({17, 16, 29, 18}, kGlyph);
  // The body.
  c.VerticalGradient({0, 30, w, barTop}, RGB(38, 38, 40), RGB(26, 26, 28));
  // The frame round the key field, and the line under the prompt.
  c.Frame(Grown(g_rcSingleKeyField, 2), kOutline);
  const RECT& prompt = g_rcSingleKeyPrompt;
  c.Line(prompt.left, prompt.bottom + 1, prompt.right - 1, prompt.bottom + 1, kRedDeep);
  // A key cap at the right.
  c.RoundedFrame({250, 82, 340, 172}, kOutlineBright, RGB(30, 30, 32));
  c.VerticalGradient({251, 83, 339, 171}, RGB(72, 72, 76), RGB(44, 44, 47));
  c.RoundedFrame({262, 92, 328, 152}, kOutline, RGB(60, 60, 64));
  c.VerticalGradient({263, 93, 327, 151}, RGB(86, 86, 90), RGB(62, 62, 66));
  c.Fill({262, 160, 328, 163}, kRedBright);
  // The bar of OK and Cancel.
  c.Fill({0, barTop, w, h}, kBar);
  c.Line(0, barTop, w - 1, barTop, kRedDeep);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

}  // namespace

std::vector<SkinImage> KeyCaptureSkins() {
  return {
      {"single-key.png", 380, 290, kOpaque, SingleKeySurface},  // its size is the window's
  };
}

}  // namespace skingen
