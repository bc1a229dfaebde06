// Fonts and text: faces resolved through fontconfig, glyphs rendered by
// FreeType with grey-scale anti-aliasing, per-glyph fallback to the CJK and
// Latin faces, TextOut, DrawText, extents and metrics.
//
// Creating a font is cheap: the work behind it is kept for the run, all of it
// under one lock (any thread may draw text; one draws at a time):
//  - fontconfig's answer per (family, weight, slant), at most kMaxMatches;
//  - each font file's face (FT_Face), opened once per (file, index) and kept:
//    at most one per font file fontconfig knows;
//  - realized fonts per LOGFONT, the kMaxRealFonts used last, each with its
//    own FT_Size on the shared faces and its glyph bitmaps (at most
//    kMaxGlyphs, then they are rendered afresh).
// A font deleted and created again draws from the same realized font.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/base/unicode.h"
#include "platform/gdi/gdi_internal.h"

namespace vq::gdi {

namespace {

// When the match cache is full it is cleared whole. Realized fonts are dropped least recently used
// first, and each font's glyph cache is cleared whole when full.
constexpr size_t kMaxMatches = 256;
constexpr size_t kMaxRealFonts = 64;
constexpr size_t kMaxGlyphs = 2048;

// All FreeType and fontconfig work happens under this lock.  It outlives
// every static object, so a font released at exit can still take it.
std::recursive_mutex& TextMutex() {
  // The mutex is recursive because locked callers such as GetTextExtentPoint32W call RealFontOf,
  // which locks again. A RealFont destructor, which locks too, can also run while the cache evicts
  // under the lock. The mutex is allocated on the heap and never deleted.
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

struct FaceFile {
  std::string file;
  int index = 0;
  bool bold = false;
  bool italic = false;
};

// faces keeps a null entry for a file that failed to open, so that file is never tried again.
struct Library {
  FT_Library ft = nullptr;
  FcConfig* fc = nullptr;
  std::map<std::tuple<std::string, bool, bool>, FaceFile> matches;  // by family, bold, italic
  std::map<std::pair<std::string, int>, FT_Face> faces;             // by file and index, unsized
};
Library& Lib() {
  // Built on first use and never freed. If FreeType fails to start, ft stays null and SharedFace
  // returns nullptr; if fontconfig fails, fc stays null and Match returns an empty FaceFile.
  static Library* lib = [] {
    auto* l = new Library;
    FT_Init_FreeType(&l->ft);
    // The default configuration, released with fontconfig's own caches at exit.
    if (FcInit()) {
      l->fc = FcConfigGetCurrent();
      std::atexit([] { FcFini(); });
    }
    return l;
  }();
  return *lib;
}

// The fontconfig family a Windows face name maps to.
std::string FamilyFor(const std::wstring& face) {
  // The name is lowercased only for comparison. An unknown name is passed on in its original case,
  // and an empty name or a dialog face name maps to DejaVu Sans.
  std::wstring f = face;
  std::transform(f.begin(), f.end(), f.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  if (f == L"arial" || f == L"helvetica" || f == L"microsoft sans serif") return "Liberation Sans";
  if (f == L"黑体" || f == L"simhei" || f == L"微软雅黑" || f == L"microsoft yahei") return "WenQuanYi Zen Hei";
  if (f == L"宋体" || f == L"simsun" || f == L"新宋体" || f == L"nsimsun") return "AR PL UMing CN";
  if (f == L"times new roman") return "Liberation Serif";
  if (f == L"courier new" || f == L"courier" || f == L"fixedsys" || f == L"terminal") return "Liberation Mono";
  if (f.empty() || f == L"system" || f == L"ms shell dlg" || f == L"ms shell dlg 2" || f == L"ms sans serif" ||
      f == L"tahoma" || f == L"segoe ui")
    return "DejaVu Sans";
  return WideToUtf8(face);
}

// Faces tried, in order, for a character the chosen face lacks.
const char* const kFallbackFamilies[] = {"WenQuanYi Zen Hei", "AR PL UMing CN", "DejaVu Sans", "Liberation Sans"};

// Results are cached per (family, bold, italic), including failed ones with an empty file. The
// file fields come back empty when fontconfig has no match. bold means the matched weight is at
// least demibold and italic means any slant other than roman; Realize compares these with the
// request to decide on synthesis.
FaceFile Match(const std::string& family, bool bold, bool italic) {
  FaceFile out;
  Library& lib = Lib();
  if (!lib.fc) return out;
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = lib.matches.find(key); it != lib.matches.end()) return it->second;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  // The configuration's substitutions run first and the defaults fill in the rest. FcFontMatch
  // then returns the nearest font, which may belong to another family.
  FcConfigSubstitute(lib.fc, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(lib.fc, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    int index = 0, weight = 0, slant = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out.file = reinterpret_cast<char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) out.italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  if (lib.matches.size() >= kMaxMatches) lib.matches.clear();
  lib.matches.emplace(key, out);
  return out;
}

// The face of a font file, opened once; sizes are FT_Size objects on it.
FT_Face SharedFace(const FaceFile& f) {
  Library& lib = Lib();
  if (!lib.ft || f.file.empty()) return nullptr;
  const auto key = std::make_pair(f.file, f.index);
  if (auto it = lib.faces.find(key); it != lib.faces.end()) return it->second;
  FT_Face face = nullptr;
  // A nonzero FreeType error is treated as no face. The Unicode charmap is selected so that
  // FT_Get_Char_Index takes code points.
  if (FT_New_Face(lib.ft, f.file.c_str(), f.index, &face) != 0) face = nullptr;
  if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  lib.faces.emplace(key, face);  // a file that fails to open is not tried again
  return face;
}

// A size of its own on a shared face, em in 26.6 pixels.
FT_Size NewSize(FT_Face face, FT_F26Dot6 em) {
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  FT_Activate_Size(size);
  FT_Set_Char_Size(face, 0, em, 72, 72);
  return size;
}

// Cell height (usWinAscent + usWinDescent, as Windows measures it) in font units.
void WinMetrics(FT_Face face, long& ascent, long& descent) {
  // The OS/2 win metrics come first, then the face's ascender and descender (the descender is
  // negative, hence the negation), then 4/5 and 1/5 of the em. For example, an em of 2048 falls
  // back to 1638 and 409.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    descent = -face->descender;
  }
  if (ascent + descent <= 0) {
    ascent = face->units_per_EM * 4 / 5;
    descent = face->units_per_EM / 5;
  }
}

bool IsCjk(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  // The last range can only match where wchar_t holds more than 16 bits.
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x2FFFF);
}

}  // namespace

// advance is in whole pixels. coverage holds width × height bytes, row by row, each from 0 to 255.
struct Glyph {
  int advance = 0;
  int left = 0, top = 0, width = 0, height = 0;  // bitmap position relative to pen and baseline
  std::vector<std::uint8_t> coverage;
};

struct RealFont {
  // The lock is taken because the last reference may be released on any thread. Only this font's
  // sizes are freed; the faces stay shared.
  ~RealFont() {
    std::lock_guard lock(TextMutex());
    for (auto& f : faces) FT_Done_Size(f.size);
  }
  struct Face {
    FT_Face face = nullptr;  // shared, see SharedFace
    FT_Size size = nullptr;  // this font's own
    bool emboldenNeeded = false;
    bool obliqueNeeded = false;
  };
  std::vector<Face> faces;  // the chosen face, then the fallbacks
  int height = 16, ascent = 13, descent = 3, internalLeading = 0, aveWidth = 7, maxWidth = 16;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  BYTE pitchAndFamily = 0, charSet = DEFAULT_CHARSET;
  std::unordered_map<wchar_t, Glyph> glyphs;

  const Glyph& Get(wchar_t c);
};

// The glyph comes from the first face, in faces order, that maps c. A character no face has is
// drawn with the chosen face's glyph index 0. Characters below 0x20 are cached with no bitmap and
// zero advance. Embedded bitmaps are skipped, so glyphs always come from outlines with light
// hinting.
const Glyph& RealFont::Get(wchar_t c) {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  if (glyphs.size() >= kMaxGlyphs) glyphs.clear();  // no caller holds a glyph across Get
  Glyph g;
  const Face* use = nullptr;
  FT_UInt index = 0;
  for (const Face& f : faces) {
    if (!f.face) continue;
    index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(c));
    if (index) {
      use = &f;
      break;
    }
  }
  if (!use && !faces.empty() && faces[0].face) use = &faces[0];  // its missing-glyph box
  // The face's active size may belong to another RealFont sharing it, so this font's size is
  // activated before loading.
  if (use) FT_Activate_Size(use->size);
  if (use && c >= 0x20 && FT_Load_Glyph(use->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = use->face->glyph;
    if (use->emboldenNeeded) FT_GlyphSlot_Embolden(slot);
    if (use->obliqueNeeded) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * g.height);
      // Rows are copied one by one because the FreeType pitch may differ from the width.
      for (int y = 0; y < g.height; ++y)
        std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width,
                    bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, static_cast<size_t>(g.width));
    }
    // The 26.6 advance is rounded to whole pixels: 455 + 32 = 487, shifted right by 6, gives 7.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  }
  return glyphs.emplace(c, std::move(g)).first->second;
}

namespace {

std::shared_ptr<RealFont> Realize(const LOGFONTW& lf) {
  auto rf = std::make_shared<RealFont>();
  // Bold from FW_SEMIBOLD (600) up; a weight of 0 is reported as FW_NORMAL.
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  const bool italic = lf.lfItalic != 0;
  rf->weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  rf->italic = italic;
  rf->underline = lf.lfUnderline != 0;
  rf->strikeOut = lf.lfStrikeOut != 0;
  rf->pitchAndFamily = lf.lfPitchAndFamily;
  rf->charSet = lf.lfCharSet;

  // The face name is read only up to LF_FACESIZE characters, so it need not be terminated.
  std::wstring faceName(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  // The requested family comes first, then every fallback family; duplicate files are dropped
  // below.
  std::vector<FaceFile> files{Match(FamilyFor(faceName), bold, italic)};
  for (const char* fam : kFallbackFamilies) files.push_back(Match(fam, bold, italic));

  // Size from the chosen face: a positive height is the cell, a negative one the em.
  FT_Face probe = SharedFace(files[0]);
  // These defaults are used when the chosen face cannot be opened.
  long asc = 800, desc = 200, upem = 1000;
  if (probe) {
    WinMetrics(probe, asc, desc);
    upem = probe->units_per_EM ? probe->units_per_EM : 1000;
  }
  // With win ascent 1900, descent 500 and an em of 2048, lfHeight −12 gives an em of 12 px and a
  // cell of round(12 × 2400 / 2048) = 14. lfHeight 16 gives an em of 16 × 2048 / 2400 ≈ 13.65 px,
  // and lfHeight 0 is taken as a 16 px cell.
  long cell = lf.lfHeight > 0 ? lf.lfHeight : 0;
  double emPx;
  if (lf.lfHeight < 0) {
    emPx = -static_cast<double>(lf.lfHeight);
    cell = std::lround(emPx * (asc + desc) / upem);
  } else {
    if (cell == 0) cell = 16;
    emPx = static_cast<double>(cell) * upem / (asc + desc);
  }
  rf->height = static_cast<int>(cell);
  // Continuing the example, the cell of 14 gives ascent round(14 × 1900 / 2400) = 11, descent 3
  // and internal leading 14 − 12 = 2.
  rf->ascent = static_cast<int>(std::lround(static_cast<double>(cell) * asc / (asc + desc)));
  rf->descent = rf->height - rf->ascent;
  rf->internalLeading = std::max(0, static_cast<int>(cell - std::lround(emPx)));

  // An em of 12 px becomes 768 in 26.6.
  const auto em26 = static_cast<FT_F26Dot6>(std::lround(emPx * 64));
  // Faces are kept unique by file and index, so a file matched for several families gets one size.
  // Entries with no file, and faces whose size could not be made, are left out.
  std::vector<std::string> seen;
  for (const FaceFile& f : files) {
    const std::string key = f.file + "#" + std::to_string(f.index);
    if (f.file.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    RealFont::Face face;
    face.face = SharedFace(f);
    face.size = face.face ? NewSize(face.face, em26) : nullptr;
    // Emboldening or slanting is synthesized only when fontconfig's match lacks the style asked
    // for.
    face.emboldenNeeded = bold && !f.bold;
    face.obliqueNeeded = italic && !f.italic;
    if (face.size) rf->faces.push_back(face);
  }
  // The average width is the advance of 'x', at least 1. The maximum is the widest of W, M, @ and
  // one CJK character, but never below the average.
  rf->aveWidth = std::max(1, rf->Get(L'x').advance);
  int maxW = 0;
  for (wchar_t c : std::wstring(L"WM@\x9ED1")) maxW = std::max(maxW, rf->Get(c).advance);
  rf->maxWidth = std::max(maxW, rf->aveWidth);
  return rf;
}

// What of a LOGFONT decides the realized font.
std::wstring RealFontKey(const LOGFONTW& lf) {
  // Fields outside this key, such as width, escapement and quality, do not change the realized
  // font, so LOGFONTs differing only in them share one.
  std::wstring key(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  for (long v : {static_cast<long>(lf.lfHeight), static_cast<long>(lf.lfWeight), static_cast<long>(lf.lfItalic),
                 static_cast<long>(lf.lfUnderline), static_cast<long>(lf.lfStrikeOut),
                 static_cast<long>(lf.lfPitchAndFamily), static_cast<long>(lf.lfCharSet)})
    key += L'|' + std::to_wstring(v);
  return key;
}

// The realized fonts used last, most recent first.
struct RealFontCache {
  // The front of the list is the most recently used font. byKey holds list iterators, which splice
  // and push keep valid.
  std::list<std::pair<std::wstring, std::shared_ptr<RealFont>>> order;
  std::unordered_map<std::wstring, decltype(order)::iterator> byKey;

  std::shared_ptr<RealFont> Get(const LOGFONTW& lf) {
    std::wstring key = RealFontKey(lf);
    if (auto it = byKey.find(key); it != byKey.end()) {
      order.splice(order.begin(), order, it->second);
      return it->second->second;
    }
    if (order.size() >= kMaxRealFonts) {
      byKey.erase(order.back().first);
      order.pop_back();  // a font object still holding it keeps it alive
    }
    order.emplace_front(key, Realize(lf));
    byKey.emplace(std::move(key), order.begin());
    return order.front().second;
  }
};

RealFontCache& RealFonts() {
  static auto* cache = new RealFontCache;  // kept past exit, as the faces are
  return *cache;
}

}  // namespace

// The font is realized on first use and kept in the font object, so later calls skip the cache.
// Returns nullptr when the DC's selected font handle is not a font.
std::shared_ptr<RealFont> RealFontOf(DcObject& dc) {
  auto font = Find<FontObject>(dc.state.font, Kind::Font);
  if (!font) return nullptr;
  std::lock_guard lock(TextMutex());
  if (!font->real) font->real = RealFonts().Get(font->lf);
  return font->real;
}

}  // namespace vq::gdi

using namespace vq::gdi;

// Regular weight and upright only; an empty string when fontconfig finds nothing.
std::string vq::ResolvedFontFile(const std::wstring& face) {
  std::lock_guard lock(TextMutex());
  return Match(FamilyFor(face), false, false).file;
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->lf = *lf;
  // The last slot is forced to a terminator, so the stored name has at most LF_FACESIZE − 1
  // characters.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(f));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // lf starts zeroed and at most LF_FACESIZE − 1 characters are copied, so the name is always
  // terminated.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

namespace {

// The sum of rounded advances, with no kerning; a string this font cannot draw still counts the
// fallback glyph's advance.
int Width(RealFont& f, std::wstring_view s) {
  int w = 0;
  for (wchar_t c : s) w += f.Get(c).advance;
  return w;
}

// Draws one line with its top-left at (x, y) in logical coordinates, inside
// clip (surface coordinates).  `marks` flags the characters drawn underlined.
void DrawLine(const Target& t, const vq::gdi::Region& clip, RealFont& f, int x, int y, std::wstring_view s,
              COLORREF color, const std::vector<bool>* marks) {
  const std::uint32_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
  // The baseline and pen are in surface coordinates, found by adding the target's offset to the
  // logical position.
  const int baseline = y + f.ascent + t.offset.y;
  int pen = x + t.offset.x;
  for (size_t i = 0; i < s.size(); ++i) {
    const Glyph& g = f.Get(s[i]);
    // bitmap_top is measured upward from the baseline, so the box's top is the baseline minus it.
    const RECT box{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height};
    // Each pixel of a glyph is blended once, since the clip's rectangles are disjoint.
    for (const RECT& c : clip) {
      const RECT r = Intersect(box, c);
      for (LONG py = r.top; py < r.bottom; ++py) {
        const std::uint8_t* cov = g.coverage.data() + static_cast<size_t>(py - box.top) * g.width;
        std::uint32_t* row = t.surface->Row(py);
        for (LONG px = r.left; px < r.right; ++px) {
          const std::uint32_t a = cov[px - box.left];
          if (!a) continue;
          const std::uint32_t d = row[px];
          const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
          // Each channel becomes (text × a + old × (255 − a)) / 255, and alpha is set to 255. For
          // example, a = 128, text 255 and old 0 give 32640 / 255 = 128.
          row[px] = 0xFF000000u | (((cr * a + dr * (255 - a)) / 255) << 16) | (((cg * a + dg * (255 - a)) / 255) << 8) |
                    ((cb * a + db * (255 - a)) / 255);
        }
      }
    }
    // Underline comes from the font or from the character's prefix mark. It sits max(1, descent /
    // 3) below the baseline, and the strike-out line sits ascent / 3 above it; each is one pixel
    // high and one advance wide.
    const bool under = f.underline || (marks && i < marks->size() && (*marks)[i]);
    const int lineY = under ? baseline + std::max(1, f.descent / 3) : 0;
    const int strikeY = baseline - f.ascent / 3;
    for (int k = 0; k < 2; ++k) {
      if (k == 0 && !under) continue;
      if (k == 1 && !f.strikeOut) continue;
      const RECT line{pen, k == 0 ? lineY : strikeY, pen + g.advance, (k == 0 ? lineY : strikeY) + 1};
      Target lt = t;
      lt.clip = clip;
      // The line is already in surface coordinates, so the offset is zeroed to keep FillDevice
      // from adding it a second time.
      lt.offset = POINT{0, 0};
      FillDevice(lt, line, color);
    }
    pen += g.advance;
  }
}

struct TextJob {
  std::shared_ptr<DcObject> dc;
  Target target;
  std::shared_ptr<RealFont> font;
};

// False when the handle is not a DC, when the DC has no surface to draw on, or when no font is
// selected.
bool BeginText(HDC hdc, TextJob& job) {
  job.dc = FindDc(hdc);
  if (!job.dc) return false;
  job.target = TargetOf(*job.dc);
  job.font = RealFontOf(*job.dc);
  return job.target && job.font;
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  // A count of 0 with null text is accepted and measures the empty string.
  if (!size || count < 0 || (count > 0 && !text)) return FALSE;
  std::lock_guard lock(TextMutex());
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto font = RealFontOf(*dc);
  if (!font) return FALSE;
  size->cx = Width(*font, std::wstring_view(text ? text : L"", static_cast<size_t>(count)));
  // The height is always the font's cell height, whatever the text.
  size->cy = font->height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  if (!tm) return FALSE;
  std::lock_guard lock(TextMutex());
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  auto f = RealFontOf(*dc);
  if (!f) return FALSE;
  *tm = TEXTMETRICW{};
  tm->tmHeight = f->height;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmInternalLeading = f->internalLeading;
  tm->tmAveCharWidth = f->aveWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = f->weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = L'?';
  tm->tmBreakChar = L' ';
  tm->tmItalic = f->italic;
  tm->tmUnderlined = f->underline;
  tm->tmStruckOut = f->strikeOut;
  // As on Windows, TMPF_FIXED_PITCH (bit 0) set means a variable pitch.
  tm->tmPitchAndFamily =
      static_cast<BYTE>((f->pitchAndFamily & 0xF0) | ((f->pitchAndFamily & 3) == FIXED_PITCH ? 0 : 1) | 0x06);
  tm->tmCharSet = f->charSet;
  return TRUE;
}

// With an OPAQUE background, the box from (x, y), as wide as the text and one cell high, is filled
// first. A count of 0 draws nothing but still returns TRUE.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0 || (count > 0 && !text)) return FALSE;
  std::lock_guard lock(TextMutex());
  TextJob job;
  if (!BeginText(hdc, job)) return FALSE;
  const std::wstring_view s(text ? text : L"", static_cast<size_t>(count));
  if (job.dc->state.bkMode == OPAQUE)
    FillDevice(job.target, RECT{x, y, x + Width(*job.font, s), y + job.font->height}, job.dc->state.bkColor);
  DrawLine(job.target, job.target.clip, *job.font, x, y, s, job.dc->state.textColor, nullptr);
  return TRUE;
}

namespace {

// marks runs parallel to text, one flag per character.
struct Line {
  std::wstring text;
  std::vector<bool> marks;
};

// Removes '&' prefixes: "&&" is one '&', "&x" marks x.
Line StripPrefixes(std::wstring_view s, bool hide) {
  Line out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&') {
      if (i + 1 >= s.size()) break;
      ++i;
      out.text += s[i];
      out.marks.push_back(!hide && s[i] != L'&');
      continue;
    }
    out.text += s[i];
    out.marks.push_back(false);
  }
  return out;
}

// Requires from ≤ to ≤ the line's length.
Line Slice(const Line& l, size_t from, size_t to) {
  Line out;
  out.text = l.text.substr(from, to - from);
  out.marks.assign(l.marks.begin() + static_cast<ptrdiff_t>(from), l.marks.begin() + static_cast<ptrdiff_t>(to));
  return out;
}

// Greedy breaking at blanks and around CJK characters; a word wider than the
// line stays whole.
std::vector<Line> Wrap(RealFont& f, const Line& para, int width) {
  std::vector<Line> lines;
  const std::wstring& s = para.text;
  size_t start = 0;
  while (start < s.size()) {
    int w = 0;
    size_t i = start, lastBreak = std::wstring::npos;
    for (; i < s.size(); ++i) {
      if (i > start && (s[i] == L' ' || IsCjk(s[i]) || IsCjk(s[i - 1]))) lastBreak = i;
      w += f.Get(s[i]).advance;
      if (w > width && s[i] != L' ') break;
    }
    size_t end = i;
    if (i < s.size() && lastBreak != std::wstring::npos && lastBreak > start)
      end = lastBreak;
    else if (i < s.size())  // a single overlong word: it runs on to its end
      for (end = i; end < s.size() && s[end] != L' ' && !IsCjk(s[end]); ++end) {
      }
    size_t trimmed = end;
    while (trimmed > start && s[trimmed - 1] == L' ') --trimmed;
    lines.push_back(Slice(para, start, trimmed));
    start = end;
    while (start < s.size() && s[start] == L' ') ++start;
  }
  // An empty paragraph still yields one empty line, so blank lines keep their height.
  if (lines.empty()) lines.push_back(Line{});
  return lines;
}

// Cuts a line from its end until it fits with "..." after it.
void Ellipsize(RealFont& f, Line& line, int width) {
  if (Width(f, line.text) <= width) return;
  const int dots = Width(f, L"...");
  while (!line.text.empty() && Width(f, line.text) + dots > width) {
    line.text.pop_back();
    line.marks.pop_back();
  }
  line.text += L"...";
  line.marks.insert(line.marks.end(), 3, false);
}

}  // namespace

// A negative count means the text is NUL-terminated. The result is the height of the text drawn or
// measured; 0 means failure.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format) {
  if (!rc || !text) return 0;
  if (count < 0) count = static_cast<int>(std::wcslen(text));
  std::lock_guard lock(TextMutex());
  TextJob job;
  if (!BeginText(hdc, job)) return 0;
  RealFont& f = *job.font;
  const std::wstring_view all(text, static_cast<size_t>(count));
  const bool single = format & DT_SINGLELINE;
  const int width = rc->right - rc->left;

  // Paragraphs, prefixes, breaking, ellipsis.
  std::vector<Line> lines;
  auto addParagraph = [&](std::wstring_view p) {
    Line l = (format & DT_NOPREFIX) ? Line{std::wstring(p), std::vector<bool>(p.size(), false)}
                                    : StripPrefixes(p, format & (DT_HIDEPREFIX | DT_PREFIXONLY));
    if ((format & DT_WORDBREAK) && !single) {
      for (Line& w : Wrap(f, l, width)) lines.push_back(std::move(w));
    } else {
      lines.push_back(std::move(l));
    }
  };
  // In single-line mode CR and LF are removed, so the whole text is one line.
  if (single) {
    std::wstring flat;
    for (wchar_t c : all)
      if (c != L'\r' && c != L'\n') flat += c;
    addParagraph(flat);
  } else {
    // The text is split at LF with one CR before it removed, so a trailing newline adds a final
    // empty line.
    size_t from = 0;
    while (true) {
      size_t nl = all.find(L'\n', from);
      std::wstring_view p = all.substr(from, nl == std::wstring_view::npos ? std::wstring_view::npos : nl - from);
      if (!p.empty() && p.back() == L'\r') p.remove_suffix(1);
      addParagraph(p);
      if (nl == std::wstring_view::npos) break;
      from = nl + 1;
    }
  }
  // The ellipsis is applied after wrapping, to each line on its own.
  if (format & DT_END_ELLIPSIS)
    for (Line& l : lines) Ellipsize(f, l, width);

  const int lineHeight = f.height;
  const int total = lineHeight * static_cast<int>(lines.size());
  // Only right and bottom change: the width of the widest line and the height of all lines.
  // Nothing is drawn, and wrapping has used the width passed in.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, Width(f, l.text));
    rc->right = rc->left + widest;
    rc->bottom = rc->top + total;
    return total;
  }

  // Vertical alignment applies only to a single line. For example, top 0, bottom 30 and a line
  // height of 14 put y at (0 + 30 − 14) / 2 = 8.
  int y = rc->top;
  if (single && (format & DT_VCENTER))
    y = (rc->top + rc->bottom - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = rc->bottom - lineHeight;

  vq::gdi::Region clip = job.target.clip;
  // rc is moved into surface coordinates and narrows the DC's clip, unless DT_NOCLIP is set.
  if (!(format & DT_NOCLIP)) {
    RECT box = *rc;
    OffsetRect(&box, job.target.offset.x, job.target.offset.y);
    clip = Intersect(clip, box);
  }
  Target t = job.target;
  t.clip = clip;
  int lineTop = y;
  for (const Line& l : lines) {
    const int w = Width(f, l.text);
    int x = rc->left;
    // For example, a width of 100 and a line of 40 start at left + 30; a line wider than the box
    // starts left of it.
    if (format & DT_CENTER)
      x = rc->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rc->right - w;
    if (job.dc->state.bkMode == OPAQUE)
      FillDevice(t, RECT{x, lineTop, x + w, lineTop + lineHeight}, job.dc->state.bkColor);
    DrawLine(t, clip, f, x, lineTop, l.text, job.dc->state.textColor, &l.marks);
    lineTop += lineHeight;
  }
  // A centred or bottom single line returns where its bottom lies below rc's top: y 8 + 14 = 22 in
  // the example above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return y + lineHeight - rc->top;
  return total;
}
