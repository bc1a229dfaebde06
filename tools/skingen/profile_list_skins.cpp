// The profile list's images: its surface Config.png (title bar, the list's
// area, the bar of New and Delete, each where the window's layout puts
// it) and the two small signs of New and Delete, drawn on the bar's
// colour.
#include "panels/profile_list_layout.h"
#include "tools/skingen/button_looks.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

constexpr COLORREF kBar = RGB(34, 34, 36);

void ConfigSurface(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  // The title bar with a red line under it.
  TitleBar(c, vq::profile_list_layout::kTitleBar.bottom);
  // The list's area, which the list box covers.
  c.Fill(g_rcConfigList, RGB(40, 40, 40));
  // The bar of New and Delete below it, a divider between the two.
  const int barTop = g_rcConfigList.bottom;
  c.Fill({0, barTop, w, h}, kBar);
  c.Line(0, barTop, w - 1, barTop, kRedDeep);
  const int divider = (g_rcConfigNew.right + g_rcConfigDelete.left) / 2;
  c.Line(divider, barTop + 4, divider, h - 4, kOutline);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

void Sign(SkinCanvas& c, bool bPlus) {
  c.Fill({0, 0, c.Width(), c.Height()}, kBar);
  c.RoundedFrame({0, 0, c.Width(), c.Height()}, kRed, kBar);
  c.Fill({3, 5, 9, 7}, kWhite);
  if (bPlus) c.Fill({5, 3, 7, 9}, kWhite);
}

}  // namespace

std::vector<SkinImage> ProfileListSkins() {
  // clang-format off
  return {
      {"Config/Config.png",     263, 600, kOpaque, ConfigSurface},  // its size is the window's
      {"Config/New-Config.png", 12,  12,  kOpaque, [](SkinCanvas& c) { Sign(c, true); }},
      {"Config/Del-Config.png", 12,  12,  kOpaque, [](SkinCanvas& c) { Sign(c, false); }},
  };
  // clang-format on
}

}  // namespace skingen
