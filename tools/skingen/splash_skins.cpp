// The splash's picture, shown for three seconds before the main window.
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

void Splash(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient({0, 0, w, h}, RGB(44, 44, 48), RGB(14, 14, 15));
  c.Fill({0, 0, w, 4}, kRed);
  c.Fill({0, h - 4, w, h}, kRed);
  c.Text({40, 70, w - 40, 150}, L"VQ318", 72, kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE, FW_BOLD);
  c.Line(140, 160, w - 141, 160, kRedBright);
  c.Text({40, 168, w - 40, 200}, L"GAMING MOUSE", 20, kGlyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

}  // namespace

std::vector<SkinImage> SplashSkins() {
  return {
      {"splash.png", 480, 300, kOpaque, Splash},  // its size is the window's
  };
}

}  // namespace skingen
