// Buttons of the main window: command buttons, title buttons, view tabs,
// section headers and the assignment drop-down boxes.
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

enum class Look { Normal, Over, Pressed };

// A push button: a subtle vertical gradient in a thin outline with rounded
// corners; hover is brighter, pressed (and checked) a darker red.
void PushButton(SkinCanvas& c, Look look) {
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
}

// A 15 x 15 title button with its glyph.
enum class TitleGlyph { Close, Minimise, Help };
void TitleButton(SkinCanvas& c, TitleGlyph glyph, bool over) {
  const RECT all{0, 0, c.Width(), c.Height()};
  const COLORREF face = over ? (glyph == TitleGlyph::Close ? kRed : RGB(72, 72, 76)) : RGB(44, 44, 47);
  c.Fill(all, face);
  c.RoundedFrame(all, over ? kOutlineBright : kOutline, kWindow);
  const COLORREF ink = over ? kWhite : kGlyph;
  switch (glyph) {
    case TitleGlyph::Close:
      c.Line(4, 4, 10, 10, ink);
      c.Line(10, 4, 4, 10, ink);
      c.Line(5, 4, 10, 9, ink);
      c.Line(9, 4, 4, 9, ink);
      break;
    case TitleGlyph::Minimise: c.Fill(RECT{4, 9, 11, 11}, ink); break;
    case TitleGlyph::Help: c.Text(all, L"?", 13, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE, FW_BOLD); break;
  }
}

// The profile-list button: a small list icon left of the caption, which starts 20 px in.
void ConfigButton(SkinCanvas& c, Look look) {
  PushButton(c, look);
  const COLORREF ink = look == Look::Normal ? kGlyph : kWhite;
  for (int row = 0; row < 3; ++row) {
    const int y = c.Height() / 2 - 5 + row * 4;
    c.Fill(RECT{6, y, 8, y + 2}, look == Look::Normal ? kRedBright : ink);
    c.Fill(RECT{10, y, 17, y + 2}, ink);
  }
}

// A section header behind a white caption: dark gradient, red accent at the left.
void Header(SkinCanvas& c, bool arrow) {
  c.VerticalGradient(RECT{0, 0, c.Width(), c.Height()}, RGB(58, 58, 61), RGB(36, 36, 38));
  c.Line(0, 0, c.Width() - 1, 0, RGB(76, 76, 80));
  c.Line(0, c.Height() - 1, c.Width() - 1, c.Height() - 1, RGB(18, 18, 18));
  c.Fill(RECT{0, 1, 3, c.Height() - 1}, kRed);
  if (arrow) {
    const int cx = c.Width() - 12, cy = c.Height() / 2;
    c.Triangle(POINT{cx - 2, cy - 4}, POINT{cx - 2, cy + 4}, POINT{cx + 2, cy}, kGlyph);
  }
}

// The assignment drop-down box behind a left caption: a dark field with an arrow.
void DropdownBox(SkinCanvas& c, bool over) {
  const RECT all{0, 0, c.Width(), c.Height()};
  c.Fill(all, over ? RGB(36, 36, 38) : kField);
  c.Frame(all, over ? kRedBright : RGB(80, 80, 84));
  const int ax = c.Width() - 16;
  c.Fill(RECT{ax - 1, 2, ax, c.Height() - 2}, over ? RGB(90, 90, 94) : RGB(60, 60, 63));
  const int cx = ax + 7, cy = c.Height() / 2;
  c.Triangle(POINT{cx - 4, cy - 2}, POINT{cx + 4, cy - 2}, POINT{cx, cy + 2}, over ? kWhite : kGlyph);
}

void Add(std::vector<SkinImage>& images, std::string path, int w, int h, std::function<void(SkinCanvas&)> draw) {
  images.push_back(SkinImage{std::move(path), w, h, true, std::move(draw)});
}

}  // namespace

void AddButtonSkins(std::vector<SkinImage>& images) {
  // Reset, Cancel, Apply: 57 x 30; "leave" is the pressed image.
  Add(images, "button-cancel-normal.png", 57, 30, [](SkinCanvas& c) { PushButton(c, Look::Normal); });
  Add(images, "button-cancel-over.png", 57, 30, [](SkinCanvas& c) { PushButton(c, Look::Over); });
  Add(images, "button-cancel-leave.png", 57, 30, [](SkinCanvas& c) { PushButton(c, Look::Pressed); });
  // Title buttons.
  Add(images, "button-close-normal.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Close, false); });
  Add(images, "button-close-over.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Close, true); });
  Add(images, "button-min-normal.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Minimise, false); });
  Add(images, "button-min-over.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Minimise, true); });
  Add(images, "button-help-normal.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Help, false); });
  Add(images, "button-help-over.png", 15, 15, [](SkinCanvas& c) { TitleButton(c, TitleGlyph::Help, true); });
  // The profile-list button.
  Add(images, "button-config-normal.png", 72, 30, [](SkinCanvas& c) { ConfigButton(c, Look::Normal); });
  Add(images, "button-config-over.png", 72, 30, [](SkinCanvas& c) { ConfigButton(c, Look::Over); });
  // The two view tabs of the mouse picture; "leave" is the pressed and checked image.
  Add(images, "button-mouse-normal.png", 62, 29, [](SkinCanvas& c) { PushButton(c, Look::Normal); });
  Add(images, "button-mouse-over.png", 62, 29, [](SkinCanvas& c) { PushButton(c, Look::Over); });
  Add(images, "button-mouse-leave.png", 62, 29, [](SkinCanvas& c) { PushButton(c, Look::Pressed); });
  // Section headers.
  Add(images, "ItemBK.png", 242, 20, [](SkinCanvas& c) { Header(c, false); });
  Add(images, "MacroManagementBK.png", 242, 20, [](SkinCanvas& c) { Header(c, true); });
  // The assignment rows' drop-down boxes.
  Add(images, "ButtonAssignment/DropdownBox-normal.png", 130, 16, [](SkinCanvas& c) { DropdownBox(c, false); });
  Add(images, "ButtonAssignment/DropdownBox-over.png", 130, 16, [](SkinCanvas& c) { DropdownBox(c, true); });
}

std::vector<SkinImage> AllSkins() {
  std::vector<SkinImage> images;
  AddButtonSkins(images);
  AddSliderSkins(images);
  AddMainWindowSkins(images);
  return images;
}

}  // namespace skingen
