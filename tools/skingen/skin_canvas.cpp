/*
 * SkinCanvas draws into a bitmap selected into its own memory DC, so every drawing call goes
 * through that DC, while Clear, IsOpaque, Pixels and Save read or write the same bitmap's pixels
 * through vq::SurfaceOfBitmap. The constructor selects the bitmap and paints the background before
 * any drawing, and the destructor puts the DC's earlier bitmap back before deleting the DC. Mix
 * blends two colours by a percentage and backs VerticalGradient.
 */
#include "tools/skingen/skin_canvas.h"

#include <algorithm>

#include "platform/gdi/png.h"
#include "platform/gdi/surface.h"

namespace skingen {

COLORREF Mix(COLORREF a, COLORREF b, int p) {
  // Adding 50 rounds to the nearest value: mixing 0 and 255 at p = 50 gives (0 + 12750 + 50) / 100
  // = 128.
  auto mix = [p](int x, int y) { return static_cast<BYTE>((x * (100 - p) + y * p + 50) / 100); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

SkinCanvas::SkinCanvas(int width, int height, COLORREF background) : m_nWidth(width), m_nHeight(height) {
  m_dc.CreateCompatibleDC(nullptr);
  m_bitmap.CreateCompatibleBitmap(&m_dc, width, height);
  // The earlier bitmap is kept so the destructor can select it back.
  m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
  m_dc.FillSolidRect(0, 0, width, height, background);
}

SkinCanvas::~SkinCanvas() {
  m_dc.SelectObject(m_pOldBitmap);
  m_dc.DeleteDC();
}

void SkinCanvas::Fill(const RECT& rc, COLORREF c) { m_dc.FillSolidRect(&rc, c); }

void SkinCanvas::VerticalGradient(const RECT& rc, COLORREF top, COLORREF bottom) {
  const int rows = rc.bottom - rc.top;
  for (int y = rc.top; y < rc.bottom; ++y) {
    // With 8 rows, row 0 gets p = 0 and row 7 gets 7 * 100 / 7 = 100; a one-row rect takes `top`
    // alone.
    const int p = rows > 1 ? (y - rc.top) * 100 / (rows - 1) : 0;
    m_dc.FillSolidRect(rc.left, y, rc.right - rc.left, 1, Mix(top, bottom, p));
  }
}

void SkinCanvas::Frame(const RECT& rc, COLORREF c) {
  CBrush brush(c);
  m_dc.FrameRect(&rc, &brush);
}

void SkinCanvas::RoundedFrame(const RECT& rc, COLORREF c, COLORREF corner) {
  Frame(rc, c);
  m_dc.SetPixel(rc.left, rc.top, corner);
  m_dc.SetPixel(rc.right - 1, rc.top, corner);
  m_dc.SetPixel(rc.left, rc.bottom - 1, corner);
  m_dc.SetPixel(rc.right - 1, rc.bottom - 1, corner);
}

void SkinCanvas::Line(int x0, int y0, int x1, int y1, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = m_dc.SelectObject(&pen);
  m_dc.MoveTo(x0, y0);
  m_dc.LineTo(x1, y1);
  // LineTo stops short of its end point, so that pixel is set here.
  m_dc.SetPixel(x1, y1, c);
  m_dc.SelectObject(old);
}

void SkinCanvas::Triangle(POINT a, POINT b, POINT c, COLORREF colour) {
  const int top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
  const POINT pts[3] = {a, b, c};
  for (int y = top; y <= bottom; ++y) {
    // Where the row's centre crosses the edges.
    double lo = 1e9, hi = -1e9;
    // Each row is sampled at its centre. For the up arrow (6,3), (2,9), (10,9) at row 3, cy = 3.5
    // gives x = 5.67 and 6.33, which round to a single pixel at x = 6; row 9 is crossed by no edge
    // and stays unpainted.
    const double cy = y + 0.5;
    for (int i = 0; i < 3; ++i) {
      const POINT p = pts[i], q = pts[(i + 1) % 3];
      if ((p.y <= cy && q.y >= cy) || (q.y <= cy && p.y >= cy)) {
        const double x = p.y == q.y ? p.x : p.x + (cy - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if (p.y == q.y) {
          lo = std::min<double>(lo, std::min(p.x, q.x));
          hi = std::max<double>(hi, std::max(p.x, q.x));
        }
      }
    }
    // No edge crossed this row's centre.
    if (lo > hi) continue;
    const int x0 = static_cast<int>(lo + 0.5), x1 = static_cast<int>(hi + 0.5);
    if (x1 >= x0) m_dc.FillSolidRect(x0, y, x1 - x0 + 1, 1, colour);
  }
}

void SkinCanvas::Text(const RECT& rc, const wchar_t* text, int height, COLORREF c, UINT format, int weight) {
  CFont font;
  font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, FF_SWISS, L"Arial");
  CFont* old = m_dc.SelectObject(&font);
  m_dc.SetBkMode(TRANSPARENT);
  m_dc.SetTextColor(c);
  RECT r = rc;
  // DT_NOPREFIX draws '&' as itself rather than as an underline marker.
  m_dc.DrawText(text, &r, format | DT_NOPREFIX);
  m_dc.SelectObject(old);
}

void SkinCanvas::Clear() {
  // Zero gives alpha 0, so IsOpaque fails until every pixel has been drawn over.
  if (auto s = vq::SurfaceOfBitmap(m_bitmap)) std::fill(s->pixels.begin(), s->pixels.end(), 0u);
}

bool SkinCanvas::IsOpaque() const {
  auto s = vq::SurfaceOfBitmap(m_bitmap);
  return s && std::all_of(s->pixels.begin(), s->pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

std::vector<std::uint32_t> SkinCanvas::Pixels() const {
  auto s = vq::SurfaceOfBitmap(m_bitmap);
  return s ? std::vector<std::uint32_t>(s->pixels.begin(), s->pixels.end()) : std::vector<std::uint32_t>{};
}

bool SkinCanvas::Save(const std::string& file, bool alpha) const {
  auto s = vq::SurfaceOfBitmap(m_bitmap);
  return s && vq::WritePng(file, *s, alpha);
}

}  // namespace skingen
