// The drawing surface of the skin generator: one image, drawn with the
// program's own GDI, written as PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/afxgdi.h"

namespace skingen {

// The one look of every skin: dark charcoal surfaces, red accents, light
// outlines.
namespace colours {
constexpr COLORREF kWindow = RGB(30, 30, 30);
constexpr COLORREF kField = RGB(22, 22, 22);
constexpr COLORREF kOutline = RGB(96, 96, 100);
constexpr COLORREF kOutlineBright = RGB(150, 150, 155);
constexpr COLORREF kGlyph = RGB(205, 205, 205);
constexpr COLORREF kWhite = RGB(253, 253, 253);
constexpr COLORREF kRedDeep = RGB(111, 41, 41);
constexpr COLORREF kRed = RGB(143, 32, 32);
constexpr COLORREF kRedBright = RGB(252, 57, 0);
}  // namespace colours

class SkinCanvas {
 public:
  SkinCanvas(int width, int height, COLORREF background = colours::kWindow);
  ~SkinCanvas();
  SkinCanvas(const SkinCanvas&) = delete;
  SkinCanvas& operator=(const SkinCanvas&) = delete;

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  CDC& Dc() { return m_dc; }

  void Fill(const RECT& rc, COLORREF c);
  // Top row in `top`, bottom row in `bottom`, rows between interpolated.
  void VerticalGradient(const RECT& rc, COLORREF top, COLORREF bottom);
  void Frame(const RECT& rc, COLORREF c);
  // A frame whose corner pixels take `corner` (a rounded look on opaque images).
  void RoundedFrame(const RECT& rc, COLORREF c, COLORREF corner);
  void Line(int x0, int y0, int x1, int y1, COLORREF c);  // both end points drawn
  // A filled triangle (scan-converted, no anti-aliasing).
  void Triangle(POINT a, POINT b, POINT c, COLORREF colour);
  void Text(const RECT& rc, const wchar_t* text, int height, COLORREF c, UINT format, int weight = FW_NORMAL);

  // Every pixel transparent: the start of an image with an alpha channel,
  // which shows only what is drawn on it.
  void Clear();
  bool IsOpaque() const;
  // The pixels, 0xAARRGGBB, top-down rows.
  std::vector<std::uint32_t> Pixels() const;
  bool Save(const std::string& file, bool alpha) const;

 private:
  int m_nWidth;
  int m_nHeight;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
};

COLORREF Mix(COLORREF a, COLORREF b, int percentOfB);

// Measures of a window's layout rectangle, which the skins draw round:
// `rc` grown by `by` pixels on every side (shrunk for a negative `by`),
// its size.
constexpr RECT Grown(const RECT& rc, int by) { return {rc.left - by, rc.top - by, rc.right + by, rc.bottom + by}; }
constexpr int Width(const RECT& rc) { return rc.right - rc.left; }
constexpr int Height(const RECT& rc) { return rc.bottom - rc.top; }

// How one image is drawn: onto a canvas of the image's size.
using Drawing = std::function<void(SkinCanvas&)>;

}  // namespace skingen
