// The main window's own images: its surface main.png, the logos, the
// backgrounds of the picture area and of the left column's sections, the
// mouse seen from the front and from the side with one hot-spot image pair
// per button, and its buttons (command buttons, title buttons but the
// shared close button, view tabs, the macro header, the assignment
// drop-down boxes).
//
// The hot spots are placed at the points the window's layout draws them
// at; each image reaches from that point to its shape, so a spot's shape
// lands on its part of the mouse picture.  The frames of main.png, the
// mouse pictures and the sections' rows and grooves are drawn for the
// places of the same layout.  The mouse itself is drawn at its place in
// the window: a picture's corner chooses the part of it that the picture
// covers.  The "-normal" image shows the part unlit (the picture itself
// leaves the small parts out), the "-over" image shows it glowing.  Shapes
// are drawn with 4 x 4 supersampling into straight-alpha pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

#include "app/main_window_layout.h"
#include "platform/gdi/surface.h"
#include "tools/skingen/button_looks.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;
using namespace vq::main_window_layout;

// ---- painting with coverage ----------------------------------------------------

// A shape in the coordinates of the main window's client area.
using Shape = std::function<bool(double x, double y)>;

// The canvas's pixels, written directly (0xAARRGGBB, straight alpha).
class Pixels {
 public:
  // `origin`: where the canvas's (0,0) lies in window coordinates.
  Pixels(SkinCanvas& c, POINT origin) : origin_(origin), surface_(vq::SurfaceOfDC(c.Dc().m_hDC)) {}

  void Clear() {
    if (surface_) std::fill(surface_->pixels.begin(), surface_->pixels.end(), 0u);
  }

  // Paints `colour` at `opacity` (0..1) over every pixel the shape covers,
  // by the covered fraction of the pixel.
  void Paint(const Shape& shape, COLORREF colour, double opacity = 1.0) {
    PaintWith(
        shape, [&](double, double) { return colour; }, opacity);
  }

  // The same with a colour that depends on the point.
  void PaintWith(const Shape& shape, const std::function<COLORREF(double, double)>& colourAt, double opacity = 1.0) {
    if (!surface_) return;
    for (int y = 0; y < surface_->height; ++y) {
      for (int x = 0; x < surface_->width; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += shape(origin_.x + x + (sx + 0.5) / 4, origin_.y + y + (sy + 0.5) / 4) ? 1 : 0;
        if (hits == 0) continue;
        Over(x, y, colourAt(origin_.x + x + 0.5, origin_.y + y + 0.5), opacity * hits / 16.0);
      }
    }
  }

  // A soft glow: `colour` fading from `strength` at the shape to nothing at
  // `radius` pixels away from it.
  void Glow(const Shape& shape, COLORREF colour, double radius, double strength) {
    if (!surface_) return;
    const int w = surface_->width, h = surface_->height;
    std::vector<bool> inside(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) inside[y * w + x] = shape(origin_.x + x + 0.5, origin_.y + y + 0.5);
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (inside[y * w + x]) continue;
        double nearest = radius + 1;
        for (int dy = -r; dy <= r; ++dy) {
          const int yy = y + dy;
          if (yy < 0 || yy >= h) continue;
          for (int dx = -r; dx <= r; ++dx) {
            const int xx = x + dx;
            if (xx < 0 || xx >= w || !inside[yy * w + xx]) continue;
            nearest = std::min(nearest, std::sqrt(static_cast<double>(dx * dx + dy * dy)));
          }
        }
        if (nearest <= radius) Over(x, y, colour, strength * (1.0 - nearest / (radius + 1)));
      }
    }
  }

  // Source-over in straight alpha of canvas pixel (x, y).
  void Over(int x, int y, COLORREF c, double a) {
    if (!surface_) return;
    std::uint32_t& p = surface_->Row(y)[x];
    const double da = (p >> 24) / 255.0;
    const double oa = a + da * (1 - a);
    if (oa <= 0) return;
    auto channel = [&](int shift, int src) {
      const double d = (p >> shift) & 0xFF;
      return static_cast<std::uint32_t>(std::lround((src * a + d * da * (1 - a)) / oa)) & 0xFF;
    };
    const std::uint32_t r = channel(16, GetRValue(c)), g = channel(8, GetGValue(c)), b = channel(0, GetBValue(c));
    p = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | (r << 16) | (g << 8) | b;
  }

 private:
  POINT origin_;
  std::shared_ptr<vq::Surface> surface_;
};

Shape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}

// A rectangle with corners rounded by `r`.
Shape RoundRect(double l, double t, double rgt, double b, double r) {
  return [=](double x, double y) {
    if (x < l || x >= rgt || y < t || y >= b) return false;
    const double cx = std::clamp(x, l + r, rgt - r), cy = std::clamp(y, t + r, b - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

Shape And(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}
Shape Not(Shape a) {
  return [=](double x, double y) { return !a(x, y); };
}
// The band of `width` pixels just inside the shape's edge.
Shape Rim(Shape a, double width) {
  return [=](double x, double y) {
    return a(x, y) && !(a(x - width, y) && a(x + width, y) && a(x, y - width) && a(x, y + width));
  };
}

// A vertical gradient as a colour function.
std::function<COLORREF(double, double)> Vertical(double top, double bottom, COLORREF a, COLORREF b) {
  return [=](double, double y) {
    const double t = std::clamp((y - top) / (bottom - top), 0.0, 1.0);
    return Mix(a, b, static_cast<int>(t * 100));
  };
}

// Text drawn as coverage: white on black on a scratch canvas, its
// brightness taken as the text's opacity.
void TextOver(SkinCanvas& c, const RECT& rc, const wchar_t* text, int height, COLORREF colour, UINT format,
              int weight = FW_NORMAL) {
  SkinCanvas mask(c.Width(), c.Height(), RGB(0, 0, 0));
  mask.Text(rc, text, height, RGB(255, 255, 255), format, weight);
  const std::vector<std::uint32_t> coverage = mask.Pixels();
  Pixels px(c, {0, 0});
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const int a = static_cast<int>(coverage[static_cast<size_t>(y) * c.Width() + x] & 0xFF);
      if (a) px.Over(x, y, colour, a / 255.0);
    }
  }
}

// ---- the mouse, seen from the front ---------------------------------------------

// The body: a rounded egg centred on x = 540, from y 70 to 425.
constexpr double kFrontCx = 540;
Shape FrontBody() {
  return [](double x, double y) {
    const double u = std::abs(x - kFrontCx) / 110.0, v = std::abs(y - 247.0) / 177.0;
    return std::pow(u, 2.4) + std::pow(v, 2.4) <= 1.0;
  };
}
// The groove between the two main buttons, where the wheel sits.
Shape FrontGroove() { return RoundRect(kFrontCx - 14, 88, kFrontCx + 14, 238, 7); }

// The shape of the hot spot whose images have this base name.
struct HotSpotShape {
  const char* name;
  Shape shape;  // in window coordinates
};

std::vector<HotSpotShape> FrontShapes() {
  const Shape body = FrontBody();
  const Shape buttons = And(body, And(Not(FrontGroove()), [](double, double y) { return y >= 86 && y < 236; }));
  return {
      {"F-1", And(buttons, [](double x, double) { return x < kFrontCx - 3; })},   // left button
      {"F-2", And(buttons, [](double x, double) { return x >= kFrontCx + 3; })},  // right button
      {"F-3", RoundRect(kFrontCx - 9, 163, kFrontCx + 9, 207, 8)},                // the wheel
      {"F-7", RoundRect(kFrontCx - 18, 256, kFrontCx + 18, 274, 6)},              // behind the buttons
      {"F-6", RoundRect(362, 232, 440, 272, 9)},                                  // side, rear
      {"F-5", RoundRect(kFrontCx - 8, 214, kFrontCx + 8, 232, 4)},                // below the wheel
      {"F-4", RoundRect(364, 170, 440, 222, 9)},                                  // side, front
  };
}

// ---- the mouse, seen from the side -----------------------------------------------

// The silhouette: a hump over a flat base, front to the right.
double SideTop(double x) {
  const double t = (x - 520.0) / 195.0;
  if (std::abs(t) >= 1) return 1e9;
  return 425.0 - 175.0 * std::pow(1 - t * t, 0.55);
}
Shape SideBody() {
  return [](double x, double y) { return y >= SideTop(x) && y < 425 && x > 328 && x < 712; };
}
// A button on the top of the hump between x0 and x1.
Shape TopButton(double x0, double x1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= SideTop(x) + 2 && y < SideTop(x) + 15; };
}

std::vector<HotSpotShape> SideShapes() {
  return {
      {"S-8", TopButton(470, 512)},                // k11
      {"S-9", RoundRect(506, 300, 552, 318, 7)},   // k10
      {"S-10", TopButton(518, 556)},               // k9
      {"S-11", TopButton(562, 604)},               // k8
      {"S-12", RoundRect(592, 306, 640, 324, 7)},  // k7
  };
}

// A hot-spot image: from its point to its shape and a glow's margin,
// within the picture area.
SkinImage SpotImage(const std::string& folder, const MouseHotSpot& spot, const Shape& shape, bool over) {
  const RECT& area = g_rcMousePicture;
  int right = spot.at.x, bottom = spot.at.y;
  for (int y = spot.at.y; y < area.bottom; ++y)
    for (int x = spot.at.x; x < area.right; ++x)
      if (shape(x + 0.5, y + 0.5)) {
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  const int w = std::min<int>(right + 6, area.right) - spot.at.x,
            h = std::min<int>(bottom + 6, area.bottom) - spot.at.y;
  POINT at = spot.at;
  return SkinImage{folder + spot.name + (over ? "-over.png" : "-normal.png"), w, h, kAlpha,
                   [shape, at, over](SkinCanvas& c) {
                     Pixels px(c, at);
                     px.Clear();
                     if (over) {
                       px.Glow(shape, kRedBright, 5, 0.55);
                       px.PaintWith(shape, [](double, double) { return RGB(235, 60, 20); });
                       px.Paint(Rim(shape, 1.5), RGB(255, 170, 120));
                     } else {
                       px.Paint(shape, RGB(58, 58, 62));
                       px.Paint(Rim(shape, 1.2), RGB(110, 110, 116));
                     }
                   }};
}

// Both images of every hot spot the window draws, each with its shape.
void AddSpotImages(std::vector<SkinImage>& images, const std::string& folder, std::span<const MouseHotSpot> spots,
                   const std::vector<HotSpotShape>& shapes) {
  for (const MouseHotSpot& spot : spots) {
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const HotSpotShape& s) { return std::strcmp(s.name, spot.name) == 0; });
    if (shape == shapes.end()) throw std::logic_error(std::string("no shape for the hot spot ") + spot.name);
    images.push_back(SpotImage(folder, spot, shape->shape, false));
    images.push_back(SpotImage(folder, spot, shape->shape, true));
  }
}

void MouseFront(SkinCanvas& c) {
  Pixels px(c, kMouseFrontAt);
  px.Clear();
  const Shape body = FrontBody();
  px.Glow(body, RGB(0, 0, 0), 6, 0.5);
  px.PaintWith(body, Vertical(70, 425, RGB(62, 62, 66), RGB(28, 28, 30)));
  // The palm rest's sheen and a red stripe down the middle.
  px.Paint(And(body, Ellipse(kFrontCx - 30, 330, 60, 80)), RGB(255, 255, 255), 0.05);
  px.Paint(And(body, RoundRect(kFrontCx - 2, 282, kFrontCx + 2, 400, 2)), kRed);
  // The groove and the split of the two buttons.
  px.Paint(FrontGroove(), RGB(16, 16, 17));
  px.Paint(And(body, RoundRect(kFrontCx - 30, 236, kFrontCx + 30, 240, 2)), RGB(16, 16, 17));
  px.Paint(Rim(body, 1.5), kOutline);
}

void MouseSide(SkinCanvas& c) {
  Pixels px(c, kMouseSideAt);
  px.Clear();
  const Shape body = SideBody();
  px.Glow(body, RGB(0, 0, 0), 6, 0.5);
  px.PaintWith(body, Vertical(250, 425, RGB(62, 62, 66), RGB(26, 26, 28)));
  // The base plate, the thumb rest and the split of the top buttons.
  px.Paint(RoundRect(330, 410, 710, 425, 4), RGB(16, 16, 17));
  px.Paint(And(body, Ellipse(470, 370, 95, 26)), RGB(255, 255, 255), 0.06);
  px.Paint(And(body, [](double x, double y) { return y > 338 && y < 342 && x > 360 && x < 690; }), kRed);
  px.Paint(Rim(body, 1.5), kOutline);
}

// ---- backgrounds -------------------------------------------------------------------

// A panel: dark gradient with a thin outline.
void Panel(SkinCanvas& c, COLORREF top, COLORREF bottom) {
  c.VerticalGradient({0, 0, c.Width(), c.Height()}, top, bottom);
  c.Frame({0, 0, c.Width(), c.Height()}, RGB(48, 48, 51));
}

// The top of the bottom bar behind the command buttons.
constexpr int kBarTop = 598;

// main.png: the window's surface.  Title strip, the frame of the four
// areas (left column, picture, accordion, bottom bar).
void MainSurface(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  const RECT& picture = g_rcMousePicture;
  c.Fill({0, 0, w, h}, kWindow);
  c.VerticalGradient({0, 0, w, 28}, RGB(44, 44, 47), RGB(26, 26, 28));
  c.Line(0, 28, w - 1, 28, kRed);
  c.Fill({0, 0, 4, 28}, kRedBright);
  c.Text({14, 0, 400, 28}, L"VQ318", 15, kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE, FW_BOLD);
  // The areas the window paints over, each framed.
  c.Frame({kLogoAt.x - 1, kLogoAt.y - 1, kLeftColumn.right + 1, kBarTop}, RGB(44, 44, 47));
  c.Frame(Grown(picture, 1), RGB(44, 44, 47));
  c.Fill({picture.left, picture.bottom + 1, picture.right, kBarTop}, RGB(24, 24, 26));
  c.Frame({picture.left - 1, picture.bottom, picture.right + 1, kBarTop}, RGB(44, 44, 47));
  c.Frame(Grown(kAccordion, 1), RGB(44, 44, 47));
  // The bottom bar behind the four command buttons.
  c.VerticalGradient({0, kBarTop, w, h}, RGB(26, 26, 28), RGB(18, 18, 19));
  c.Line(0, kBarTop, w - 1, kBarTop, RGB(52, 52, 55));
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

void Logo(SkinCanvas& c) {
  Panel(c, RGB(40, 40, 43), RGB(24, 24, 26));
  c.Fill({0, 0, 4, c.Height()}, kRed);
  c.Text({16, 6, 240, 46}, L"VQ318", 34, kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE, FW_BOLD);
  c.Line(16, 48, 150, 48, kRedBright);
  c.Text({16, 50, 240, 66}, L"GAMING MOUSE", 12, kGlyph, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void MainMid(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  // A soft light behind the mouse, darker at the edges.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = (x - w / 2.0) / (w / 1.6), v = (y - h / 2.2) / (h / 1.4);
      const int p = static_cast<int>(std::min(1.0, u * u + v * v) * 100);
      c.Dc().SetPixel(x, y, Mix(RGB(46, 46, 50), RGB(20, 20, 21), p));
    }
  }
  c.Frame({0, 0, w, h}, RGB(44, 44, 47));
}

void MainLeft(SkinCanvas& c) { Panel(c, RGB(30, 30, 32), RGB(24, 24, 25)); }

void MLogo(SkinCanvas& c) {
  Pixels px(c, {0, 0});
  px.Clear();
  px.Paint(RoundRect(0, 10, 40, 50, 8), kRed);
  px.Paint(RoundRect(14, 16, 26, 44, 6), RGB(30, 30, 32));
  px.Paint(RoundRect(18, 20, 22, 28, 2), kRedBright);
  TextOver(c, {50, 8, 180, 36}, L"VQ318", 24, kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE, FW_BOLD);
  TextOver(c, {51, 36, 180, 52}, L"GAMING GEAR", 11, kGlyph, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The rows of the Button Assignment section, each where the window puts
// its button: a field behind the row's label, a faint line under the row.
Drawing AssignmentPanel(int rows) {
  return [rows](SkinCanvas& c) {
    Panel(c, RGB(34, 34, 37), RGB(26, 26, 28));
    const POINT at{kAssignSection.left, kAssignSection.top};
    for (int r = 0; r < rows; ++r) {
      const RECT& row = g_rcAssignRow[r];
      const RECT label = AssignLabel(r);
      const int left = label.left - 3 - at.x, right = label.right + 3 - at.x;
      const int top = row.top - at.y, bottom = row.bottom - at.y;
      c.Fill({left, top, right, bottom}, RGB(40, 40, 44));
      c.Fill({left, top, left + 2, bottom}, kRed);
      c.Line(left, bottom + 1, c.Width() - 9, bottom + 1, RGB(40, 40, 43));
    }
  };
}

// The Axis Sensitivity section: a groove round each slider, under its label.
void SensitivityPanel(SkinCanvas& c) {
  Panel(c, RGB(34, 34, 37), RGB(26, 26, 28));
  const int left = kSliderLeft - kLeftColumn.left;
  for (int top : {kSliderXTop, kSliderYTop})
    c.Frame(Grown({left, top, left + kSliderSize.cx, top + kSliderSize.cy}, 1), RGB(56, 56, 60));
}

// ---- buttons -----------------------------------------------------------------------

// The profile-list button: a small list icon left of the caption, which starts 20 px in.
Drawing ConfigButton(Look look) {
  return [look](SkinCanvas& c) {
    PushButton(look)(c);
    const COLORREF ink = look == Look::Normal ? kGlyph : kWhite;
    for (int row = 0; row < 3; ++row) {
      const int y = c.Height() / 2 - 5 + row * 4;
      c.Fill(RECT{6, y, 8, y + 2}, look == Look::Normal ? kRedBright : ink);
      c.Fill(RECT{10, y, 17, y + 2}, ink);
    }
  };
}

// The assignment drop-down box behind a left caption: a dark field with an arrow.
Drawing DropdownBox(bool over) {
  return [over](SkinCanvas& c) {
    const RECT all{0, 0, c.Width(), c.Height()};
    c.Fill(all, over ? RGB(36, 36, 38) : kField);
    c.Frame(all, over ? kRedBright : RGB(80, 80, 84));
    const int ax = c.Width() - 16;
    c.Fill(RECT{ax - 1, 2, ax, c.Height() - 2}, over ? RGB(90, 90, 94) : RGB(60, 60, 63));
    const int cx = ax + 7, cy = c.Height() / 2;
    c.Triangle(POINT{cx - 4, cy - 2}, POINT{cx + 4, cy - 2}, POINT{cx, cy + 2}, over ? kWhite : kGlyph);
  };
}

}  // namespace

std::vector<SkinImage> MainWindowSkins() {
  // clang-format off
  std::vector<SkinImage> images = {
      {"main.png",                                      1000, 645, kOpaque, MainSurface},  // its size is the window's
      {"Logo.png",                                      242,  70,  kOpaque, Logo},
      {"BK_MainMid.png",                                Width(g_rcMousePicture), Height(g_rcMousePicture), kOpaque, MainMid},
      {"BK_MainLeft.png",                               242,  490, kOpaque, MainLeft},
      {"MLogo.png",                                     180,  60,  kAlpha,  MLogo},
      {"ButtonAssignment/BK_ButtonAssignment.png",      242,  174, kOpaque, AssignmentPanel(7)},
      {"ButtonAssignment/BK_ButtonAssignment-Side.png", 242,  174, kOpaque, AssignmentPanel(5)},
      {"XYSensitivity/BK_XYSensSetting.png",            242,  105, kOpaque, SensitivityPanel},
      {"Mouse/Front/MouseFront.png",                    300,  380, kAlpha,  MouseFront},
      {"Mouse/Side/MouseSide.png",                      420,  210, kAlpha,  MouseSide},
      // Reset, Cancel, Apply; "leave" is the pressed image.
      {"button-cancel-normal.png",                      57,   30,  kOpaque, PushButton(Look::Normal)},
      {"button-cancel-over.png",                        57,   30,  kOpaque, PushButton(Look::Over)},
      {"button-cancel-leave.png",                       57,   30,  kOpaque, PushButton(Look::Pressed)},
      // The title buttons beside the close button.
      {"button-min-normal.png",                         15,   15,  kOpaque, TitleButton(TitleGlyph::Minimise, false)},
      {"button-min-over.png",                           15,   15,  kOpaque, TitleButton(TitleGlyph::Minimise, true)},
      {"button-help-normal.png",                        15,   15,  kOpaque, TitleButton(TitleGlyph::Help, false)},
      {"button-help-over.png",                          15,   15,  kOpaque, TitleButton(TitleGlyph::Help, true)},
      // The profile-list button.
      {"button-config-normal.png",                      72,   30,  kOpaque, ConfigButton(Look::Normal)},
      {"button-config-over.png",                        72,   30,  kOpaque, ConfigButton(Look::Over)},
      // The two view tabs of the mouse picture; "leave" is the pressed and checked image.
      {"button-mouse-normal.png",                       62,   29,  kOpaque, PushButton(Look::Normal)},
      {"button-mouse-over.png",                         62,   29,  kOpaque, PushButton(Look::Over)},
      {"button-mouse-leave.png",                        62,   29,  kOpaque, PushButton(Look::Pressed)},
      // The macro section's header.
      {"MacroManagementBK.png",                         242,  20,  kOpaque, Header(true)},
      // The assignment rows' drop-down boxes.
      {"ButtonAssignment/DropdownBox-normal.png",       130,  16,  kOpaque, DropdownBox(false)},
      {"ButtonAssignment/DropdownBox-over.png",         130,  16,  kOpaque, DropdownBox(true)},
  };
  // clang-format on
  AddSpotImages(images, "Mouse/Front/", kFrontSpots, FrontShapes());
  AddSpotImages(images, "Mouse/Side/", kSideSpots, SideShapes());
  return images;
}

}  // namespace skingen
