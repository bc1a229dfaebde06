/*
 * Builds the skin generator's button drawings: push buttons in three looks, title bar buttons with
 * their glyphs, accordion headers and a title bar band. Each factory captures its choice in a
 * lambda that paints the canvas it is later given, sized from the canvas except the title glyphs.
 */
#include "tools/skingen/button_looks.h"

namespace skingen {

using namespace colours;

// The gradient fills one pixel in from every edge, and the frame over the full rectangle then
// draws the border; row 1 gets a highlight inset two pixels each side.
Drawing PushButton(Look look) {
  return [look](SkinCanvas& c) {
    const RECT all{0, 0, c.Width(), c.Height()};
    const RECT inner{1, 1, c.Width() - 1, c.Height() - 1};
    switch (look) {
      case Look::Normal:
        c.VerticalGradient(inner, RGB(70, 70, 74), RGB(42, 42, 45));
        c.RoundedFrame(all, kOutline, kWindow);
        c.Line(2, 1, c.Width() - 3, 1, RGB(98, 98, 103));
        break;
      case Look::Over:
        c.VerticalGradient(inner, RGB(96, 96, 101), RGB(60, 60, 64));
        c.RoundedFrame(all, kOutlineBright, kWindow);
        c.Line(2, 1, c.Width() - 3, 1, RGB(128, 128, 134));
        c.Line(2, c.Height() - 2, c.Width() - 3, c.Height() - 2, kRedBright);
        break;
      case Look::Pressed:
        c.VerticalGradient(inner, kRedDeep, RGB(70, 22, 22));
        c.RoundedFrame(all, kRed, kWindow);
        c.Line(2, c.Height() - 2, c.Width() - 3, c.Height() - 2, kRedBright);
        break;
    }
  };
}

// Only Close turns red when hovered; the other glyphs get a grey face.
Drawing TitleButton(TitleGlyph glyph, bool over) {
  return [glyph, over](SkinCanvas& c) {
    const RECT all{0, 0, c.Width(), c.Height()};
    const COLORREF face = over ? (glyph == TitleGlyph::Close ? kRed : RGB(72, 72, 76)) : RGB(44, 44, 47);
    c.Fill(all, face);
    c.RoundedFrame(all, over ? kOutlineBright : kOutline, kWindow);
    const COLORREF ink = over ? kWhite : kGlyph;
    switch (glyph) {
      // Each diagonal is drawn twice, one pixel apart, to thicken the cross.
      case TitleGlyph::Close:
        c.Line(4, 4, 10, 10, ink);
        c.Line(10, 4, 4, 10, ink);
        c.Line(5, 4, 10, 9, ink);
        c.Line(9, 4, 4, 9, ink);
        break;
      // Fill treats right and bottom as exclusive, so this is a bar seven pixels wide and two
      // high.
      case TitleGlyph::Minimise: c.Fill(RECT{4, 9, 11, 11}, ink); break;
      case TitleGlyph::Help: c.Text(all, L"?", 13, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE, FW_BOLD); break;
    }
  };
}

// Every header gets a three-pixel red stripe at its left edge; the optional arrow points right,
// with its tip two pixels right of its base and 12 from the right edge.
Drawing Header(bool arrow) {
  return [arrow](SkinCanvas& c) {
    c.VerticalGradient(RECT{0, 0, c.Width(), c.Height()}, RGB(58, 58, 61), RGB(36, 36, 38));
    c.Line(0, 0, c.Width() - 1, 0, RGB(76, 76, 80));
    c.Line(0, c.Height() - 1, c.Width() - 1, c.Height() - 1, RGB(18, 18, 18));
    c.Fill(RECT{0, 1, 3, c.Height() - 1}, kRed);
    if (arrow) {
      const int cx = c.Width() - 12, cy = c.Height() / 2;
      c.Triangle(POINT{cx - 2, cy - 4}, POINT{cx - 2, cy + 4}, POINT{cx + 2, cy}, kGlyph);
    }
  };
}

// Only the top `height` rows are painted, the last two of them red; rows below are left as they
// are.
void TitleBar(SkinCanvas& c, int height) {
  c.VerticalGradient({0, 0, c.Width(), height}, RGB(58, 58, 62), RGB(24, 24, 26));
  c.Fill({0, height - 2, c.Width(), height}, kRed);
}

}  // namespace skingen
