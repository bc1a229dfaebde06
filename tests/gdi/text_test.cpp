// Fonts and text: face mapping, metrics, fallback glyphs, DrawText layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/mem_dc.h"

namespace {

using vq::test::MemDc;

// Owns an HFONT of the given cell height and face, deleted when the wrapper dies. The tests select
// another font into their DCs before then.
struct Font {
  Font(int height, const wchar_t* face)
      : h(CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, FF_MODERN, face)) {
  }
  ~Font() { DeleteObject(h); }
  HFONT h;
};

// Ink of what was drawn in white on black: bounding box and pixel count.
struct Ink {
  // The box starts inverted so the first inked pixel sets all four sides. A blank bitmap keeps the
  // inverted box and zero pixels.
  RECT box{1 << 20, 1 << 20, -1, -1};
  int pixels = 0;
};
// Counts every pixel whose low byte exceeds 100; since the text is white, that byte suffices.
// Right and bottom are exclusive, so one inked pixel at (3,5) gives the box {3,5,4,6}.
Ink InkOf(const MemDc& m, int w, int h) {
  Ink ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((m.At(x, y) & 0xFF) > 100) {
        ++ink.pixels;
        ink.box.left = std::min<LONG>(ink.box.left, x);
        ink.box.top = std::min<LONG>(ink.box.top, y);
        ink.box.right = std::max<LONG>(ink.box.right, x + 1);
        ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
      }
  return ink;
}

// Draws text white on black into a fresh w x h bitmap.
struct Canvas : MemDc {
  // Fills the bitmap opaque black and selects the font, keeping the previous font for the
  // destructor. Drawing is white in transparent mode, so only glyph pixels change.
  Canvas(int w, int h, HFONT font) : MemDc(w, h), width(w), height(h) {
    FillAll(0xFF000000u);
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() { SelectObject(dc, oldFont); }
  // rc is taken by value, so layout changes never reach the caller. The ink covers the whole
  // bitmap, including earlier drawing, because Draw does not clear it.
  Ink Draw(const wchar_t* text, RECT rc, UINT format) {
    DrawTextW(dc, text, -1, &rc, format);
    return InkOf(*this, width, height);
  }
  int width, height;
  HGDIOBJ oldFont;
};

// The pixels text draws in a w x h bitmap, white on black.
vq::PixelVector Pixels(HFONT font, const wchar_t* text, int w, int h) {
  Canvas c(w, h, font);
  c.Draw(text, RECT{0, 0, w, h}, DT_NOPREFIX);
  return vq::SurfaceOfBitmap(c.bmp)->pixels;
}

// Like Font, but with default quality and a caller-chosen pitch-and-family byte and weight. This
// lets tests make distinct font objects of one face and size.
struct FontOf {
  FontOf(int height, const wchar_t* face, int pitchAndFamily, int weight = FW_NORMAL)
      : h(CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, static_cast<DWORD>(pitchAndFamily),
                      face)) {}
  ~FontOf() { DeleteObject(h); }
  HFONT h;
};

// The same text, drawn from a fresh font of the same face and size, must give identical pixels
// whether 0 or 100 other fonts were used in between.
TEST(GdiText, AFontCreatedAgainDrawsTheSamePixels) {
  // Once right away, once after enough other fonts were used to push the
  // first out of whatever is kept of it.
  for (int othersBetween : {0, 100}) {
    for (const wchar_t* face : {L"Arial", L"黑体", L"宋体"}) {
      vq::PixelVector first;
      {
        Font font(15, face);
        first = Pixels(font.h, L"Ag鼠标 Wy", 90, 24);
      }
      for (int i = 0; i < othersBetween; ++i) {
        // Heights cycle from 8 to 47, faces alternate, and the last 60 fonts are bold, giving many
        // distinct fonts.
        FontOf other(8 + i % 40, i % 2 ? L"Arial" : L"宋体", FF_SWISS, i < 40 ? FW_NORMAL : FW_BOLD);
        Pixels(other.h, L"x", 8, 8);
      }
      Font again(15, face);
      EXPECT_EQ(Pixels(again.h, L"Ag鼠标 Wy", 90, 24), first) << vq::WideToUtf8(face) << " " << othersBetween;
    }
  }
}

TEST(GdiText, TwoSizesOfOneFaceDrawnInTurnDrawWhatEachDrawsAlone) {
  // Glyph by glyph in turn at two sizes, then each size alone from fonts that
  // differ only in their pitch-and-family byte (which changes no pixel, so
  // they render their glyphs afresh).
  const wchar_t* const text = L"Hamburg 鼠标";
  for (const wchar_t* face : {L"Arial", L"黑体"}) {
    FontOf small(13, face, FF_DECORATIVE), large(27, face, FF_DECORATIVE);
    Canvas inTurnSmall(160, 40, small.h), inTurnLarge(160, 40, large.h);
    // Each growing prefix is drawn on both canvases in alternation, after clearing them. Only the
    // last round, the full text, survives, but glyphs of both sizes were rendered interleaved
    // along the way.
    for (size_t n = 1; n <= std::wcslen(text); ++n) {
      const std::wstring prefix(text, n);
      inTurnSmall.FillAll(0xFF000000u);
      inTurnLarge.FillAll(0xFF000000u);
      inTurnSmall.Draw(prefix.c_str(), RECT{0, 0, 160, 40}, DT_NOPREFIX);
      inTurnLarge.Draw(prefix.c_str(), RECT{0, 0, 160, 40}, DT_NOPREFIX);
    }
    FontOf smallAlone(13, face, FF_SCRIPT), largeAlone(27, face, FF_SCRIPT);
    EXPECT_EQ(vq::SurfaceOfBitmap(inTurnSmall.bmp)->pixels, Pixels(smallAlone.h, text, 160, 40))
        << vq::WideToUtf8(face);
    EXPECT_EQ(vq::SurfaceOfBitmap(inTurnLarge.bmp)->pixels, Pixels(largeAlone.h, text, 160, 40))
        << vq::WideToUtf8(face);
  }
}

// find matches anywhere in the resolved path, so only the file's name part must appear.
TEST(GdiText, FacesMapToTheInstalledFonts) {
  struct Case {
    const wchar_t* face;
    const char* file;
  } cases[] = {{L"Arial", "LiberationSans-Regular"},
               {L"黑体", "wqy-zenhei"},
               {L"宋体", "uming"},
               {L"MS Shell Dlg", "DejaVuSans"},
               {L"System", "DejaVuSans"}};
  for (const Case& c : cases)
    EXPECT_NE(vq::ResolvedFontFile(c.face).find(c.file), std::string::npos) << vq::WideToUtf8(c.face);
}

// For a positive height, tmHeight and ascent plus descent must equal it. A one-character extent
// must be that tall, and "WW" must be exactly twice "W".
TEST(GdiText, PositiveHeightIsTheCellHeight) {
  for (int height : {12, 13, 14}) {
    for (const wchar_t* face : {L"Arial", L"黑体", L"宋体"}) {
      Font font(height, face);
      MemDc m(4, 4);
      SelectObject(m.dc, font.h);
      TEXTMETRICW tm{};
      ASSERT_TRUE(GetTextMetricsW(m.dc, &tm));
      EXPECT_EQ(tm.tmHeight, height);
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
      SIZE one{}, two{};
      GetTextExtentPoint32W(m.dc, L"W", 1, &one);
      GetTextExtentPoint32W(m.dc, L"WW", 2, &two);
      EXPECT_EQ(one.cy, height);
      EXPECT_GT(one.cx, 0);
      EXPECT_EQ(two.cx, 2 * one.cx);
      // Selecting a stock font takes the wrapper's HFONT out of the DC before it is deleted at the
      // end of the iteration.
      SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    }
  }
}

TEST(GdiText, ChineseAndLatinDrawRealGlyphsInEveryFace) {
  // A face without CJK glyphs borrows them; glyphs differ from each other
  // (missing-glyph boxes would all look alike) and from the box of a
  // character no face has.
  for (const wchar_t* face : {L"Arial", L"黑体", L"宋体"}) {
    Font font(14, face);
    auto render = [&](const wchar_t* s) {
      Canvas c(40, 20, font.h);
      c.Draw(s, RECT{0, 0, 40, 20}, DT_NOPREFIX);
      return vq::SurfaceOfBitmap(c.bmp)->pixels;
    };
    auto inked = [](const vq::PixelVector& px) {
      return std::count_if(px.begin(), px.end(), [](std::uint32_t v) { return (v & 0xFF) > 100; });
    };
    auto differ = [](const vq::PixelVector& a, const vq::PixelVector& b) {
      int n = 0;
      for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
      return n;
    };
    // U+E000 is a private-use code point, standing for a character no face has. Its rendering is
    // the missing-glyph box the others must differ from.
    const auto mouse = render(L"鼠"), mark = render(L"标"), box = render(L"\xE000"), latin = render(L"Ag");
    EXPECT_GT(inked(mouse), 20) << vq::WideToUtf8(face);
    EXPECT_GT(inked(latin), 10);
    // Two different glyphs must differ in more than 20 pixels, which two identical missing-glyph
    // boxes would not.
    const int diffMark = differ(mouse, mark), diffBox = differ(mouse, box);
    EXPECT_GT(diffMark, 20) << vq::WideToUtf8(face);
    EXPECT_GT(diffBox, 20) << vq::WideToUtf8(face);
  }
}

TEST(GdiText, DrawTextBreaksMeasuresAndCentres) {
  Font font(14, L"Arial");
  MemDc m(4, 4);
  SelectObject(m.dc, font.h);
  SIZE word{};
  GetTextExtentPoint32W(m.dc, L"aaaa", 4, &word);
  SIZE han{};
  GetTextExtentPoint32W(m.dc, L"鼠", 1, &han);

  // Widths come from measured extents. word.cx + 2 holds one "aaaa" but not two words, so three
  // words take three lines. han.cx * 2 + 1 holds two CJK characters, so six take three lines.
  // DT_SINGLELINE ignores both wrapping and line breaks.
  struct Case {
    const wchar_t* text;
    int width;
    UINT format;
    int lines;
  } cases[] = {
      {L"aaaa aaaa aaaa", word.cx + 2, DT_WORDBREAK, 3},
      {L"aaaa aaaa", word.cx * 3, DT_WORDBREAK, 1},
      {L"鼠标鼠标鼠标", han.cx * 2 + 1, DT_WORDBREAK, 3},  // CJK breaks between characters
      {L"aaaa aaaa aaaa", word.cx + 2, DT_WORDBREAK | DT_SINGLELINE, 1},
      {L"one\ntwo", 500, 0, 2},
      {L"one\r\ntwo", 500, DT_SINGLELINE, 1},
  };
  for (const Case& c : cases) {
    // The rectangle starts one pixel tall at (10,20). DT_CALCRECT must set its height to 14 per
    // line, the font's cell height, and leave left at 10.
    RECT rc{10, 20, 10 + c.width, 21};
    const int h = DrawTextW(m.dc, c.text, -1, &rc, c.format | DT_CALCRECT);
    EXPECT_EQ(h, 14 * c.lines) << vq::WideToUtf8(c.text);
    EXPECT_EQ(rc.bottom - rc.top, 14 * c.lines);
    EXPECT_EQ(rc.left, 10);
    if (!(c.format & DT_SINGLELINE)) {
      // Wrapped text may be wider than the given width only when a single unbreakable word is
      // wider.
      EXPECT_LE(rc.right - rc.left, std::max(c.width, static_cast<int>(word.cx)));
    }
  }
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));

  // Vertical centring works with DT_SINGLELINE only; centring and ellipsis
  // keep the ink inside the rectangle.
  Canvas centred(100, 40, font.h);
  Ink ink = centred.Draw(L"Hxg", RECT{0, 0, 100, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The ink's midpoint must lie within 3 pixels vertically and 2 horizontally of the 100×40
  // centre.
  EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2.0, 20.0, 3.0);
  EXPECT_NEAR((ink.box.left + ink.box.right) / 2.0, 50.0, 2.0);
  Canvas top(100, 40, font.h);
  // Without DT_SINGLELINE, DT_VCENTER has no effect, so the text stays at the top.
  ink = top.Draw(L"Hxg", RECT{0, 0, 100, 40}, DT_CENTER | DT_VCENTER);
  EXPECT_LT(ink.box.bottom, 16);

  Canvas cut(60, 20, font.h);
  // The rectangle spans 4 to 55 of a 60-pixel canvas, so ink outside it would be visible on both
  // sides.
  ink = cut.Draw(L"A caption far too long for the button", RECT{4, 0, 55, 20},
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_GE(ink.box.left, 4);
  EXPECT_LE(ink.box.right, 55);
  EXPECT_GT(ink.box.right, 40) << "the cut text fills the width";
}

// DT_END_ELLIPSIS draws the longest beginning of the text that fits with
// "..." after it, for Latin and CJK text alike; a text that fits is drawn
// whole.
TEST(GdiText, EndEllipsisKeepsTheLongestBeginningThatFitsWithTheDots) {
  struct Case {
    const wchar_t* face;
    const wchar_t* text;
    int width;
  } cases[] = {
      {L"Arial", L"Zurücksetzen", 48},    {L"Arial", L"Spiel-Profile", 43}, {L"黑体", L"遊戲設定檔", 43},
      {L"黑体", L"按键设置按键设置", 60}, {L"黑体", L"Gun 管理", 40},       {L"Arial", L"Apply", 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vq::WideToUtf8(c.face) + " \"" + vq::WideToUtf8(c.text) + "\"");
    Font font(13, c.face);
    MemDc m(4, 4);
    HGDIOBJ old = SelectObject(m.dc, font.h);
    auto extent = [&](const std::wstring& s) {
      SIZE size{};
      GetTextExtentPoint32W(m.dc, s.c_str(), static_cast<int>(s.size()), &size);
      return static_cast<int>(size.cx);
    };
    // The expected text is the whole text if it fits. Otherwise characters are dropped from the
    // end until the rest plus "..." fits, or nothing is left, and "..." is appended.
    std::wstring expected = c.text;
    if (extent(expected) > c.width) {
      while (!expected.empty() && extent(expected + L"...") > c.width) expected.pop_back();
      expected += L"...";
    }
    // The old font goes back, so the measuring DC no longer holds font.h while Canvases select it
    // and Font is later destroyed.
    SelectObject(m.dc, old);
    const RECT rc{4, 0, 4 + c.width, 20};
    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
      // The canvas is 10 pixels wider than the text width, leaving 6 pixels right of rc where
      // spilled ink would show.
      Canvas cut(c.width + 10, 20, font.h), whole(c.width + 10, 20, font.h);
      const Ink ink = cut.Draw(c.text, rc, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      // The ellipsis draw must match, pixel for pixel, the expected string drawn plainly with the
      // same alignment.
      whole.Draw(expected.c_str(), rc, align | DT_VCENTER | DT_SINGLELINE);
      EXPECT_EQ(vq::SurfaceOfBitmap(cut.bmp)->pixels, vq::SurfaceOfBitmap(whole.bmp)->pixels)
          << "drawn as \"" << vq::WideToUtf8(expected) << "\", align " << align;
      EXPECT_GE(ink.box.left, rc.left);
      EXPECT_LE(ink.box.right, rc.right);
    }
  }
}

TEST(GdiText, PrefixesUnderlineTheMarkedCharacter) {
  Font font(14, L"Arial");
  Canvas plain(60, 20, font.h), prefixed(60, 20, font.h), literal(60, 20, font.h);
  Ink a = plain.Draw(L"Ok", RECT{0, 0, 60, 20}, DT_NOPREFIX);
  Ink b = prefixed.Draw(L"&Ok", RECT{0, 0, 60, 20}, 0);
  Ink c = literal.Draw(L"&Ok", RECT{0, 0, 60, 20}, DT_NOPREFIX);
  // With prefix processing the & takes no room: ink starts no further right, and ends at most one
  // pixel further right.
  EXPECT_LE(b.box.left, a.box.left);
  EXPECT_LE(b.box.right, a.box.right + 1) << "the & takes no room";
  EXPECT_GT(b.box.bottom, a.box.bottom) << "underline below the O";
  EXPECT_GT(c.box.right, a.box.right) << "the & drawn as text";
  Canvas amp(60, 20, font.h), ampLit(60, 20, font.h);
  // "&&" draws one literal "&". Only the inked-pixel counts are compared.
  EXPECT_EQ(amp.Draw(L"a&&b", RECT{0, 0, 60, 20}, 0).pixels,
            ampLit.Draw(L"a&b", RECT{0, 0, 60, 20}, DT_NOPREFIX).pixels);
}

TEST(GdiText, OpaqueModeFillsTheTextBoxWithTheBackgroundColour) {
  Font font(14, L"Arial");
  MemDc m(60, 20);
  SelectObject(m.dc, font.h);
  // The background mode is left opaque, so TextOutW fills the text cell with this blue, which
  // reads 0xFF0000FF in the surface's pixel layout.
  SetBkColor(m.dc, RGB(0, 0, 255));
  TextOutW(m.dc, 2, 3, L"ab", 2);
  EXPECT_EQ(m.At(2, 3), 0xFF0000FFu);
  // The pixel just left of the text origin keeps the bitmap's initial 0.
  EXPECT_EQ(m.At(1, 3), 0u);
  SetBkMode(m.dc, TRANSPARENT);
  // In transparent mode the blue from the first draw stays under the new glyphs at (2,3).
  TextOutW(m.dc, 2, 3, L"ab", 2);  // no crash; what was there stays behind the glyphs
  EXPECT_EQ(m.At(2, 3), 0xFF0000FFu);
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
}

}  // namespace
