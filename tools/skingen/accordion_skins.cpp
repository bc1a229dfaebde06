// The setting accordion's images: its surface BK_MainRight.png, the
// backgrounds that size and underlie the seven panels, and the panels'
// pictures: the DPI value box, the on/off and radio marks, the speed dials
// of steps 1..11, the report-rate dials of the four rates, the wheel
// panel's radios and the field with its arrows under the line count edit.
//
// Every picture is blended onto its panel's background, so each is drawn
// on that background's colour and fully opaque.  A dial is the size of the
// panel's dial rectangle and its ring lies where the panel counts its
// clicks (a pixel inside that band): the speed ring's upper half, the
// report-rate ring one quadrant per rate.  The wheel panel's field and
// arrows lie under its edit and where it counts the arrows' clicks.
#include <cmath>
#include <string>

#include "panels/report_rate_layout.h"
#include "panels/speed_dials_layout.h"
#include "panels/wheel_speed_layout.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

constexpr COLORREF kPanel = RGB(38, 38, 40);  // every panel's background
constexpr COLORREF kRing = RGB(66, 66, 70);
constexpr COLORREF kTick = RGB(120, 120, 126);
constexpr double kPi = 3.14159265358979323846;

void Surface(SkinCanvas& c) {
  c.Fill({0, 0, c.Width(), c.Height()}, kWindow);
  c.Line(0, 0, 0, c.Height() - 1, RGB(18, 18, 18));
}

void PanelBackground(SkinCanvas& c) {
  c.Fill({0, 0, c.Width(), c.Height()}, kPanel);
  c.Line(0, c.Height() - 1, c.Width() - 1, c.Height() - 1, kRedDeep);
  c.Line(0, 0, 0, c.Height() - 1, kOutline);
  c.Line(c.Width() - 1, 0, c.Width() - 1, c.Height() - 1, kOutline);
}

void ValueBox(SkinCanvas& c) {
  c.Fill({0, 0, c.Width(), c.Height()}, RGB(16, 16, 16));
  c.Frame({0, 0, c.Width(), c.Height()}, kRedDeep);
}

// A switch or radio mark: lit, a red dot in a light ring; unlit, the ring alone.
Drawing Mark(bool lit) {
  return [lit](SkinCanvas& c) {
    c.Fill({0, 0, c.Width(), c.Height()}, kPanel);
    c.RoundedFrame({0, 0, c.Width(), c.Height()}, lit ? kOutlineBright : kOutline, kPanel);
    if (lit) c.Fill({2, 2, c.Width() - 2, c.Height() - 2}, kRedBright);
  };
}

// Paints every pixel whose centre is at radius r0..r1 from (cx, cy) with
// the colour `colourAt` gives for its angle (degrees, counter-clockwise
// from the right), or leaves it when that gives kPanel.
template <typename ColourAt>
void Ring(SkinCanvas& c, double cx, double cy, double r0, double r1, ColourAt colourAt) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r < r0 || r > r1) continue;
      double a = std::atan2(dy, dx) * 180 / kPi;
      if (a < 0) a += 360;
      const COLORREF colour = colourAt(a);
      if (colour != kPanel) c.Fill({x, y, x + 1, y + 1}, colour);
    }
  }
}

// The speed dial at `step`: the upper half ring lit from the left ("Slow")
// end up to the step's place, tick marks between the steps and a needle.
Drawing SpeedDial(int step) {
  return [step](SkinCanvas& c) {
    using namespace vq::speed_dials_layout;
    c.Fill({0, 0, c.Width(), c.Height()}, kPanel);
    const double cx = kRingCentre, cy = kRingCentre;
    // Step s stands at 180 - 18 (s - 1) degrees, step 11 at 0.
    const double lit = 180.0 - 18.0 * (step - 1);
    Ring(c, cx, cy, kRingInner + 1, kRingOuter - 1, [&](double a) {
      if (a > 180) return kPanel;
      return a >= lit ? (a >= lit + 1 ? kRed : kRedBright) : kRing;
    });
    // The ticks between the steps.
    for (int k = 1; k < 11; ++k) {
      const double a = k * 18 * kPi / 180;
      for (double r = 62; r <= 70; r += 0.5) {
        const int x = static_cast<int>(cx + r * std::cos(a)), y = static_cast<int>(cy - r * std::sin(a));
        c.Fill({x, y, x + 1, y + 1}, kTick);
      }
    }
    // The needle and its hub.
    const double a = lit * kPi / 180;
    c.Line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx + 40 * std::cos(a)),
           static_cast<int>(cy - 40 * std::sin(a)), kWhite);
    c.Fill({kRingCentre - 3, kRingCentre - 3, kRingCentre + 4, kRingCentre + 4}, kOutlineBright);
    c.Fill({0, 76, c.Width(), 77}, kRing);
  };
}

// The report-rate dial with `rate` chosen: four quadrants of the ring, the
// chosen one lit, each with its rate, and the chosen rate in the middle.
Drawing RateDial(int rate) {
  return [rate](SkinCanvas& c) {
    using namespace vq::report_rate_layout;
    c.Fill({0, 0, c.Width(), c.Height()}, kPanel);
    const int centreX = Width(kDial) / 2, centreY = Height(kDial) / 2;
    const double cx = centreX, cy = centreY;
    // Upper right 1000, upper left 125, lower left 250, lower right 500.
    auto quadrantRate = [](double a) { return a < 90 ? 1000 : a < 180 ? 125 : a < 270 ? 250 : 500; };
    Ring(c, cx, cy, kRingInner + 1, kRingOuter - 1, [&](double a) {
      const double within = std::fmod(a, 90.0);
      if (within < 3 || within > 87) return kPanel;  // the gaps on the axes
      return quadrantRate(a) == rate ? kRed : kRing;
    });
    struct Label {
      int rate;
      RECT rc;
    };
    const Label labels[] = {
        {1000, {82, 20, 122, 34}}, {125, {6, 20, 46, 34}}, {250, {6, 88, 46, 102}}, {500, {82, 88, 122, 102}}};
    for (const Label& label : labels)
      c.Text(label.rc, std::to_wstring(label.rate).c_str(), 11, label.rate == rate ? kWhite : kGlyph,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Text({centreX - 30, centreY - 11, centreX + 30, centreY + 11}, (std::to_wstring(rate) + L" Hz").c_str(), 13,
           kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE, FW_BOLD);
  };
}

// The wheel panel's line count edit, its arrows and ScrollLines.png's
// size (from the edit's left to the arrows' right, the edit's height), in
// the picture's coordinates: it is drawn at the edit's top-left.
constexpr RECT InLinesPicture(const RECT& rc) {
  const RECT& edit = vq::wheel_speed_layout::kLinesEdit;
  return {rc.left - edit.left, rc.top - edit.top, rc.right - edit.left, rc.bottom - edit.top};
}
constexpr RECT kLinesField = InLinesPicture(vq::wheel_speed_layout::kLinesEdit);
constexpr RECT kArrowUp = InLinesPicture(vq::wheel_speed_layout::ArrowUpOf(vq::wheel_speed_layout::kLinesEdit));
constexpr RECT kArrowDown = InLinesPicture(vq::wheel_speed_layout::ArrowDownOf(vq::wheel_speed_layout::kLinesEdit));

// The field under the line count edit and the up and down arrows right of it.
void ScrollLines(SkinCanvas& c) {
  c.Fill({0, 0, c.Width(), c.Height()}, kPanel);
  c.Fill(kLinesField, RGB(16, 16, 16));
  c.Frame(kLinesField, kOutline);
  c.Triangle(POINT{kArrowUp.left, kArrowUp.bottom - 1}, POINT{kArrowUp.right - 1, kArrowUp.bottom - 1},
             POINT{kArrowUp.left + 4, kArrowUp.top}, kGlyph);
  c.Triangle(POINT{kArrowDown.left, kArrowDown.top}, POINT{kArrowDown.right - 1, kArrowDown.top},
             POINT{kArrowDown.left + 4, kArrowDown.bottom - 1}, kGlyph);
}

}  // namespace

std::vector<SkinImage> AccordionSkins() {
  // clang-format off
  std::vector<SkinImage> images = {
      {"BK_MainRight.png",                          247, 600, kOpaque, Surface},
      {"DPISetting/BK_DPISetting.png",              242, 232, kOpaque, PanelBackground},
      {"DPISetting/BK-DPIValue.png",                25,  11,  kOpaque, ValueBox},
      {"Enable.png",                                10,  9,   kOpaque, Mark(true)},
      {"Disable.png",                               10,  9,   kOpaque, Mark(false)},
      {"Lighting/BK_Lighting.png",                  242, 110, kOpaque, PanelBackground},
      {"USBReportRate/BK_USBReportRate.png",        242, 133, kOpaque, PanelBackground},
      {"MouseAttribute/BK_MouseAttribute.png",      242, 108, kOpaque, PanelBackground},
      {"MouseAttribute/BK_ScrollSpeed.png",         242, 70,  kOpaque, PanelBackground},
      {"MouseAttribute/ScrollSpeed/Enable.png",     11,  12,  kOpaque, Mark(true)},
      {"MouseAttribute/ScrollSpeed/Disable.png",    11,  12,  kOpaque, Mark(false)},
      {"MouseAttribute/ScrollSpeed/ScrollLines.png", kArrowUp.right, Height(kLinesField), kOpaque, ScrollLines},
      {"AngleSnap/BK_AngleSnap.png",                242, 60,  kOpaque, PanelBackground},
  };
  // clang-format on
  const RECT& speedDial = vq::speed_dials_layout::kDial;
  for (int step = 1; step <= 11; ++step)
    images.push_back({"MouseAttribute/Speed/" + std::to_string(step) + ".png", Width(speedDial), Height(speedDial),
                      kOpaque, SpeedDial(step)});
  const RECT& rateDial = vq::report_rate_layout::kDial;
  for (int rate : {1000, 500, 250, 125})
    images.push_back({"USBReportRate/" + std::to_string(rate) + "HZ.png", Width(rateDial), Height(rateDial), kOpaque,
                      RateDial(rate)});
  return images;
}

}  // namespace skingen
