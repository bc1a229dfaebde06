// The images several windows load: the title bars' close button, the
// section header (the main window's left column, the setting accordion)
// and the level sliders' tracks and fills (the main window's sensitivity,
// the lighting levels, the DPI stages).
//
// A slider shows the fill's part from its start, so every fill is the same
// all along the slider's length and its end looks right wherever the value
// cuts it.  The horizontal sliders show only the top rows (8 or 9 of 14),
// so their pictures lie in the top 8 rows and the rows below repeat the
// last one.
#include "tools/skingen/button_looks.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

constexpr int kShownRows = 8;  // the lighting sliders' height; the sensitivity sliders show 9

// Across a horizontal slider, from its top row down: `edge` on the top row,
// then `top` fading to `bottom` over the shown rows, the rest as the last.
void HorizontalBand(SkinCanvas& c, COLORREF edge, COLORREF top, COLORREF bottom) {
  c.Fill(RECT{0, 0, c.Width(), 1}, edge);
  c.VerticalGradient(RECT{0, 1, c.Width(), kShownRows}, top, bottom);
  c.Fill(RECT{0, kShownRows, c.Width(), c.Height()}, bottom);
}

void HorizontalTrack(SkinCanvas& c) {
  HorizontalBand(c, RGB(12, 12, 12), RGB(30, 30, 32), RGB(48, 48, 51));
  c.Fill(RECT{0, 0, 1, c.Height()}, kOutline);
}

void HorizontalFill(SkinCanvas& c) { HorizontalBand(c, RGB(255, 140, 90), kRedBright, kRed); }

// Across a vertical slider, from its left column: `edge` on both outer
// columns, `middle` in the centre column, `inner` between.
void VerticalBand(SkinCanvas& c, COLORREF edge, COLORREF inner, COLORREF middle) {
  const int w = c.Width();
  c.Fill(RECT{0, 0, w, c.Height()}, inner);
  c.Fill(RECT{0, 0, 1, c.Height()}, edge);
  c.Fill(RECT{w - 1, 0, w, c.Height()}, edge);
  c.Fill(RECT{w / 2, 0, w / 2 + 1, c.Height()}, middle);
}

void VerticalTrack(SkinCanvas& c) { VerticalBand(c, kOutline, RGB(26, 26, 28), RGB(40, 40, 43)); }

void VerticalFill(SkinCanvas& c) { VerticalBand(c, kRed, kRedBright, RGB(255, 140, 90)); }

}  // namespace

std::vector<SkinImage> SharedSkins() {
  // clang-format off
  return {
      {"button-close-normal.png",     15,  15,  kOpaque, TitleButton(TitleGlyph::Close, false)},
      {"button-close-over.png",       15,  15,  kOpaque, TitleButton(TitleGlyph::Close, true)},
      {"ItemBK.png",                  242, 20,  kOpaque, Header(false)},
      {"StageSlider/1.png",           206, 14,  kOpaque, HorizontalTrack},
      {"StageSlider/10.png",          206, 14,  kOpaque, HorizontalFill},
      {"DPISetting/DPIStage/0.png",   7,   170, kOpaque, VerticalTrack},
      {"DPISetting/DPIStage/164.png", 7,   170, kOpaque, VerticalFill},
  };
  // clang-format on
}

}  // namespace skingen
