// ChooseColorW: the colour dialog, drawn in the layer's dialog face.
//
// Left: the 48 basic colours (Left/Right/Up/Down move the choice) and a
// preview of the new colour beside the one the dialog started with.  Right:
// the custom field (hue across, saturation up) with the luminance bar
// beside it (clicks and drags, arrows in steps of 4), the red, green and
// blue edits (0..255) and a hex edit ("#RRGGBB" or "RRGGBB").  Every way of
// choosing updates all the others.  OK (Enter) stores the colour in
// rgbResult; Cancel, Esc and WM_CLOSE leave the structure as it was.
//
// The dialog is always shown whole (CC_FULLOPEN has nothing more to open);
// CC_RGBINIT starts it on rgbResult, else on black.  lpCustColors is not
// shown or changed, and hooks and templates are not supported.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "platform/base/commdlg.h"
#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/dialog_face.h"
#include "platform/user/edit.h"
#include "platform/user/internal.h"
#include "platform/user/static.h"

namespace vq::user {
namespace {

// One error per thread, read by CommDlgExtendedError on the thread that called ChooseColorW.
thread_local DWORD t_commDlgError = 0;

// clang-format off
enum : int {
  kIdPalette = 0x2C0, kIdField, kIdBar, kIdPreview,
  kIdRed, kIdGreen, kIdBlue, kIdHex,
  kIdLabelBasic, kIdLabelCustom, kIdLabelRed, kIdLabelGreen, kIdLabelBlue, kIdLabelHex,
};
constexpr int kColumns = 8, kRows = 6;
constexpr int kCellWidth = 22, kCellHeight = 18, kCellGap = 4, kPad = 3;
// 8 cells of 22 with 7 gaps of 4 and 3 of padding each side: 210 pixels wide; the height works out
// to 134.
constexpr int kPaletteWidth  = kColumns * kCellWidth + (kColumns - 1) * kCellGap + 2 * kPad;
constexpr int kPaletteHeight = kRows * kCellHeight + (kRows - 1) * kCellGap + 2 * kPad;
constexpr int kFieldWidth = 240, kFieldHeight = 160;
constexpr int kBarWidth = 16, kBarMarker = 10;
// Hue has 240 steps (0..239) because it wraps; saturation and luminance include both ends.
constexpr int kHslMax = 240;  // saturation and luminance 0..240, hue 0..239
constexpr int kKeyStep = 4;
// clang-format on

const wchar_t kPartClass[] = L"VqColourPart";

// A colour on that 0..240 scale; the dialog keeps it alongside the RGB so a hue survives greys.
struct Hsl {
  int h = 0, s = 0, l = 0;
};

// HSL on Windows' scale (hue 0..239, saturation and luminance 0..240).
COLORREF RgbOfHsl(const Hsl& c) {
  // Standard HSL to RGB. Example: {80, 240, 120} gives h = 2, chroma = 1, x = 0, so case 2 yields
  // pure green RGB(0, 255, 0).
  double h = c.h * 6.0 / kHslMax, s = c.s / double(kHslMax), l = c.l / double(kHslMax);
  double chroma = (1 - std::fabs(2 * l - 1)) * s;
  double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  // h stays below 6 (239 maps to 5.975), so the cast picks sector 0..5 and default is sector 5.
  switch (static_cast<int>(h) % 6) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  double m = l - chroma / 2;
  // Each channel is rounded and clamped into 0..255 after adding the luminance offset m.
  auto byte = [&](double v) { return static_cast<BYTE>(std::clamp(std::lround((v + m) * 255), 0L, 255L)); };
  return RGB(byte(r), byte(g), byte(b));
}

// `keepHue` for a grey, whose hue is undefined.
Hsl HslOfRgb(COLORREF c, int keepHue) {
  double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  Hsl out;
  double l = (hi + lo) / 2;
  out.l = static_cast<int>(std::lround(l * kHslMax));
  // For a grey every channel is equal: saturation is 0 and the hue is the caller's, so the field
  // marker does not jump.
  if (d < 1e-9) {
    out.h = keepHue;
    out.s = 0;
    return out;
  }
  double s = d / (1 - std::fabs(2 * l - 1));
  double h = hi == r ? std::fmod((g - b) / d + 6, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
  // The modulo folds a hue rounding up to 240 back to 0.
  out.h = static_cast<int>(std::lround(h * kHslMax / 6)) % kHslMax;
  out.s = std::clamp(static_cast<int>(std::lround(s * kHslMax)), 0, kHslMax);
  return out;
}

// The basic colours: eight hues at five lightnesses, then eight greys.
const std::vector<COLORREF>& BasicColours() {
  static const std::vector<COLORREF> colours = [] {
    const int hues[kColumns] = {0, 20, 40, 80, 120, 160, 180, 200};  // red .. magenta
    const int lums[kRows - 1] = {200, 160, 120, 80, 40};
    std::vector<COLORREF> v;
    // 5 lightnesses of 8 hues fill the first 40 cells; 8 greys make up the last row, 48 = kColumns
    // * kRows in all.
    for (int l : lums)
      for (int h : hues) v.push_back(RgbOfHsl({h, kHslMax, l}));
    for (int i = 0; i < kColumns; ++i) {
      // Greys run evenly from 0 to 255: 0, 36, 72, 109, 145, 182, 218, 255.
      BYTE grey = static_cast<BYTE>(i * 255 / (kColumns - 1));
      v.push_back(RGB(grey, grey, grey));
    }
    return v;
  }();
  return colours;
}

// Lives on ChooseColorW's stack for the whole modal loop; the dialog and each part reach it
// through a stored pointer.
struct ColourDialog {
  CHOOSECOLORW* cc = nullptr;
  // The starting colour, shown on the right half of the preview.
  COLORREF initial = 0;
  COLORREF colour = 0;
  Hsl hsl;
  // A counter rather than a flag, so nested updates still leave it raised until the outermost one
  // ends.
  int updating = 0;  // texts set by the dialog itself
  HWND dlg = nullptr;
};

ColourDialog* StateOf(HWND part) { return reinterpret_cast<ColourDialog*>(GetWindowLongPtrW(part, GWLP_USERDATA)); }

// Example: cell 9 is column 1, row 1: x = 3 + 26 = 29, y = 3 + 22 = 25, giving {29, 25, 51, 43}.
RECT CellRect(int i) {
  int col = i % kColumns, row = i / kColumns;
  int x = kPad + col * (kCellWidth + kCellGap), y = kPad + row * (kCellHeight + kCellGap);
  return RECT{x, y, x + kCellWidth, y + kCellHeight};
}

// The cell whose colour equals the current one exactly, or -1 when the colour is not a basic one.
int SelectedCell(const ColourDialog& d) {
  const auto& colours = BasicColours();
  auto it = std::find(colours.begin(), colours.end(), d.colour);
  return it == colours.end() ? -1 : static_cast<int>(it - colours.begin());
}

void SetEditNumber(HWND dlg, int id, const wchar_t* format, unsigned value) {
  wchar_t text[16];
  std::swprintf(text, 16, format, value);
  SetDlgItemTextW(dlg, id, text);
}

// Shows `d.colour` everywhere but in the edit the user is typing in.
void Refresh(ColourDialog& d, int exceptEdit) {
  // While raised, the EN_CHANGE each SetDlgItemTextW causes is ignored by ColourProc instead of
  // being read back as typing.
  ++d.updating;
  const int ids[3] = {kIdRed, kIdGreen, kIdBlue};
  const unsigned values[3] = {GetRValue(d.colour), GetGValue(d.colour), GetBValue(d.colour)};
  for (int i = 0; i < 3; ++i)
    if (ids[i] != exceptEdit) SetEditNumber(d.dlg, ids[i], L"%u", values[i]);
  // The edit being typed in is left alone so its text and caret stay as the user has them.
  if (exceptEdit != kIdHex) {
    wchar_t hex[16];
    std::swprintf(hex, 16, L"#%02X%02X%02X", values[0], values[1], values[2]);
    SetDlgItemTextW(d.dlg, kIdHex, hex);
  }
  --d.updating;
  // FALSE: the parts paint their whole area themselves and skip erasing.
  for (int id : {kIdPalette, kIdField, kIdBar, kIdPreview}) InvalidateRect(GetDlgItem(d.dlg, id), nullptr, FALSE);
}

void ChooseRgb(ColourDialog& d, COLORREF c, int exceptEdit = 0) {
  d.colour = c;
  // The old hue is passed on so that picking a grey keeps the field marker's hue.
  d.hsl = HslOfRgb(c, d.hsl.h);
  Refresh(d, exceptEdit);
}

void ChooseHsl(ColourDialog& d, Hsl hsl) {
  d.hsl = hsl;
  d.colour = RgbOfHsl(hsl);
  Refresh(d, 0);
}

// ---- the parts: palette, field, bar, preview ----

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

// The field at middle luminance, made once.
HBITMAP FieldBitmap() {
  // Built on first use and kept for the rest of the process; the bar, not the bitmap, shows
  // luminance.
  static HBITMAP bitmap = [] {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kFieldWidth;
    // A negative height makes the rows run top-down, so row y is at y * width * 4.
    info.bmiHeader.biHeight = -kFieldHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // rows of width*4 bytes, B, G, R, A
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<BYTE*>(bits);
    for (int y = 0; y < kFieldHeight; ++y)
      for (int x = 0; x < kFieldWidth; ++x) {
        // Column x is hue x (239 / 239 = 1); row 0 is full saturation and row 159 none, all at
        // luminance 120.
        COLORREF c = RgbOfHsl({x * (kHslMax - 1) / (kFieldWidth - 1), kHslMax - y * kHslMax / (kFieldHeight - 1), 120});
        BYTE* p = px + (y * kFieldWidth + x) * 4;
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c), p[3] = 255;
      }
    return bmp;
  }();
  return bitmap;
}

POINT FieldPoint(const Hsl& hsl) {
  // The reverse of the field's mapping: saturation 240 lands on row 0 and 0 on row 159.
  return POINT{hsl.h * (kFieldWidth - 1) / (kHslMax - 1), (kHslMax - hsl.s) * (kFieldHeight - 1) / kHslMax};
}

// Every part shares this paint routine and branches on its control id; the background is filled
// first since erasing is skipped.
void PaintPart(HWND part, HDC dc) {
  ColourDialog& d = *StateOf(part);
  RECT c;
  GetClientRect(part, &c);
  bool focused = GetFocus() == part;
  FillSolid(dc, c, kFaceBody);
  switch (GetDlgCtrlID(part)) {
    case kIdPalette: {
      int selected = SelectedCell(d);
      const auto& colours = BasicColours();
      for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
        RECT r = CellRect(i);
        FillSolid(dc, r, colours[i]);
        FrameSolid(dc, r, RGB(90, 90, 90));
        // The chosen cell gets a frame in the text colour with a second ring that shows the frame
        // colour only while the palette has the focus.
        if (i == selected) {
          RECT outer{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3};
          FrameSolid(dc, outer, kFaceText);
          RECT inner{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
          FrameSolid(dc, inner, focused ? kFaceFrame : kFaceBody);
        }
      }
      // With the focus but no basic colour chosen, the whole palette is framed instead.
      if (focused && selected < 0) FrameSolid(dc, c, kFaceFrame);
      break;
    }
    case kIdField: {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, FieldBitmap());
      BitBlt(dc, 0, 0, kFieldWidth, kFieldHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      POINT p = FieldPoint(d.hsl);
      COLORREF mark = focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
      // Four arms from 3 to 8 pixels out leave the chosen pixel itself visible.
      for (int k = 3; k <= 8; ++k) {
        FillSolid(dc, RECT{p.x - k, p.y, p.x - k + 1, p.y + 1}, mark);
        FillSolid(dc, RECT{p.x + k, p.y, p.x + k + 1, p.y + 1}, mark);
        FillSolid(dc, RECT{p.x, p.y - k, p.x + 1, p.y - k + 1}, mark);
        FillSolid(dc, RECT{p.x, p.y + k, p.x + 1, p.y + k + 1}, mark);
      }
      break;
    }
    case kIdBar: {
      // One row per pixel, from luminance 240 at the top to 0 at the bottom, at the current hue
      // and saturation.
      for (int y = 0; y < kFieldHeight; ++y)
        FillSolid(dc, RECT{0, y, kBarWidth, y + 1},
                  RgbOfHsl({d.hsl.h, d.hsl.s, kHslMax - y * kHslMax / (kFieldHeight - 1)}));
      int y = (kHslMax - d.hsl.l) * (kFieldHeight - 1) / kHslMax;
      COLORREF mark = focused ? kFaceText : RGB(160, 160, 160);
      // Rows of halves 4, 3, 3, 2, 2, 1, 1, 0 draw a triangle pointing at the bar from x = 18
      // onward.
      for (int k = 0; k < kBarMarker - 2; ++k) {
        int half = (kBarMarker - 2 - k) / 2;
        FillSolid(dc, RECT{kBarWidth + 2 + k, y - half, kBarWidth + 3 + k, y + half + 1}, mark);
      }
      break;
    }
    case kIdPreview: {
      // The left half shows the current colour, the right half the starting one.
      RECT now{c.left, c.top, (c.left + c.right) / 2, c.bottom}, before{now.right, c.top, c.right, c.bottom};
      FillSolid(dc, now, d.colour);
      FillSolid(dc, before, d.initial);
      FrameSolid(dc, c, RGB(90, 90, 90));
      break;
    }
  }
}

void PickAt(HWND part, POINT p) {
  ColourDialog& d = *StateOf(part);
  switch (GetDlgCtrlID(part)) {
    case kIdPalette: {
      const auto& colours = BasicColours();
      for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
        RECT r = CellRect(i);
        // Each cell grows by half a gap, so a click in a gap picks the nearer cell.
        InflateRect(&r, kCellGap / 2, kCellGap / 2);
        if (PtInRect(&r, p)) ChooseRgb(d, colours[i]);
      }
      break;
    }
    case kIdField: {
      // Points dragged outside the field under capture are clamped onto its edge.
      int x = std::clamp<int>(p.x, 0, kFieldWidth - 1), y = std::clamp<int>(p.y, 0, kFieldHeight - 1);
      Hsl hsl{x * (kHslMax - 1) / (kFieldWidth - 1), kHslMax - y * kHslMax / (kFieldHeight - 1), d.hsl.l};
      // At luminance 0 or 240 every hue is black or white, so the pick moves to 120 to show
      // something.
      if (hsl.l == 0 || hsl.l == kHslMax) hsl.l = kHslMax / 2;  // black and white have no hue to show
      ChooseHsl(d, hsl);
      break;
    }
    case kIdBar: {
      int y = std::clamp<int>(p.y, 0, kFieldHeight - 1);
      // Only luminance changes; the hue and saturation of the field stay.
      ChooseHsl(d, {d.hsl.h, d.hsl.s, kHslMax - y * kHslMax / (kFieldHeight - 1)});
      break;
    }
  }
}

void KeyIn(HWND part, WORD vk) {
  ColourDialog& d = *StateOf(part);
  // Left and right give dx, up and down give dy; any other key does nothing.
  int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0, dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
  if (!dx && !dy) return;
  switch (GetDlgCtrlID(part)) {
    case kIdPalette: {
      int i = SelectedCell(d);
      // With no basic colour chosen, any arrow chooses the first cell.
      if (i < 0) {
        i = 0;
      } else {
        // Moves stop at the grid's edges instead of wrapping.
        int col = std::clamp(i % kColumns + dx, 0, kColumns - 1), row = std::clamp(i / kColumns + dy, 0, kRows - 1);
        i = row * kColumns + col;
      }
      ChooseRgb(d, BasicColours()[i]);
      break;
    }
    case kIdField:
      // Up raises saturation and right raises hue, both by 4 and clamped to their ranges.
      ChooseHsl(d, {std::clamp(d.hsl.h + dx * kKeyStep, 0, kHslMax - 1),
                    std::clamp(d.hsl.s - dy * kKeyStep, 0, kHslMax), d.hsl.l});
      break;
    // Up raises luminance, as the bar is drawn brightest at the top.
    case kIdBar: ChooseHsl(d, {d.hsl.h, d.hsl.s, std::clamp(d.hsl.l - dy * kKeyStep, 0, kHslMax)}); break;
  }
}

// Cast to signed short so a point left of or above the part under capture comes through negative
// and is clamped.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

LRESULT CALLBACK PartProc(HWND part, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The preview only shows colours: it takes no focus, clicks or keys.
  bool picks = GetDlgCtrlID(part) != kIdPreview;
  switch (msg) {
    case WM_GETDLGCODE: return picks ? DLGC_WANTARROWS : DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (!picks) return 0;
      SetFocus(part);
      SetCapture(part);
      PickAt(part, PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      // The palette picks on the press only; the field and the bar follow a drag.
      if (GetCapture() == part && GetDlgCtrlID(part) != kIdPalette) PickAt(part, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == part) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: KeyIn(part, static_cast<WORD>(wParam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(part, nullptr, FALSE); return 0;
    // Claiming the erase avoids a flash before PaintPart fills the area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(part, &ps);
      PaintPart(part, dc);
      EndPaint(part, &ps);
      return 0;
    }
    default: return DefWindowProcW(part, msg, wParam, lParam);
  }
}

void RegisterPartClass() {
  WNDCLASSW wc{};
  // Registered only once per process, however many dialogs are opened.
  if (GetClassInfoW(nullptr, kPartClass, &wc)) return;
  wc.lpfnWndProc = PartProc;
  wc.lpszClassName = kPartClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

// ---- the dialog ----

void Layout(HWND dlg, ColourDialog& d) {
  constexpr int m = kFaceMargin, top = kFaceCaptionHeight + 10;
  constexpr int right = m + kPaletteWidth + m;  // the right column
  constexpr int labelHeight = 20, editHeight = 22, labelWidth = 44, editWidth = 40;
  // The dialog spans the left column, the field, an 8-pixel gap, the bar with its marker, and
  // margins.
  constexpr int width = right + kFieldWidth + 8 + kBarWidth + kBarMarker + m;
  constexpr int editsTop = top + labelHeight + kFieldHeight + 10;
  constexpr int buttonsTop = editsTop + 2 * (editHeight + 8) + 6;
  constexpr int height = buttonsTop + kFaceButtonHeight + m;
  PlaceFaceDialog(dlg, width, height);

  auto label = [&](int id, const wchar_t* text, RECT r) { AddFaceControl(dlg, L"Static", text, SS_LEFT, r, id); };
  auto part = [&](int id, RECT r, DWORD style) {
    HWND h = AddFaceControl(dlg, kPartClass, L"", style, r, id);
    // Each part finds the dialog's state through GWLP_USERDATA, read by StateOf.
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  };
  auto edit = [&](int id, RECT r, DWORD style, int limit) {
    HWND h = AddFaceControl(dlg, L"Edit", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | style, r, id);
    // Caps the typed length: 3 digits for a channel, 7 characters for "#RRGGBB".
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  };
  label(kIdLabelBasic, L"Basic colours:", RECT{m, top, m + kPaletteWidth, top + labelHeight});
  part(kIdPalette, RECT{m, top + labelHeight, m + kPaletteWidth, top + labelHeight + kPaletteHeight}, WS_TABSTOP);
  label(kIdLabelCustom, L"Custom colour:", RECT{right, top, right + kFieldWidth, top + labelHeight});
  part(kIdField, RECT{right, top + labelHeight, right + kFieldWidth, top + labelHeight + kFieldHeight}, WS_TABSTOP);
  int barLeft = right + kFieldWidth + 8;
  part(kIdBar, RECT{barLeft, top + labelHeight, barLeft + kBarWidth + kBarMarker, top + labelHeight + kFieldHeight},
       WS_TABSTOP);
  int previewTop = top + labelHeight + kPaletteHeight + 10;
  part(kIdPreview, RECT{m, previewTop, m + kPaletteWidth, editsTop + 2 * editHeight + 8}, 0);

  // The three label and edit pairs fill the right column, the gaps between
  // them taking what the labels leave.
  const int ids[3] = {kIdRed, kIdGreen, kIdBlue}, labels[3] = {kIdLabelRed, kIdLabelGreen, kIdLabelBlue};
  const wchar_t* names[3] = {L"Red:", L"Green:", L"Blue:"};
  int widths[3], used = 0;
  for (int i = 0; i < 3; ++i) {
    widths[i] = MeasureFaceText(names[i], 1000, DT_SINGLELINE | DT_NOPREFIX).cx + 6;
    used += widths[i] + editWidth;
  }
  // What remains of the right column is split between the two gaps, never under 4 pixels each.
  const int gap = std::max(4, (width - m - right - used) / 2);
  int x = right;
  for (int i = 0; i < 3; ++i) {
    const int w = widths[i];
    label(labels[i], names[i], RECT{x, editsTop + 2, x + w, editsTop + editHeight});
    edit(ids[i], RECT{x + w, editsTop, x + w + editWidth, editsTop + editHeight}, ES_NUMBER, 3);
    x += w + editWidth + gap;
  }
  int hexTop = editsTop + editHeight + 8;
  label(kIdLabelHex, L"Hex:", RECT{right, hexTop + 2, right + labelWidth, hexTop + editHeight});
  edit(kIdHex, RECT{right + labelWidth, hexTop, right + labelWidth + 84, hexTop + editHeight}, 0, 7);

  int okLeft = width - m - 2 * kFaceButtonWidth - kFaceButtonGap;
  AddFaceControl(dlg, L"Button", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON,
                 RECT{okLeft, buttonsTop, okLeft + kFaceButtonWidth, buttonsTop + kFaceButtonHeight}, IDOK);
  int cancelLeft = okLeft + kFaceButtonWidth + kFaceButtonGap;
  AddFaceControl(dlg, L"Button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON,
                 RECT{cancelLeft, buttonsTop, cancelLeft + kFaceButtonWidth, buttonsTop + kFaceButtonHeight}, IDCANCEL);
}

// What the user typed into one of the edits, when it makes a colour.
void TakeEdit(ColourDialog& d, int id) {
  wchar_t text[16] = {};
  GetDlgItemTextW(d.dlg, id, text, 16);
  if (id == kIdHex) {
    const wchar_t* digits = text[0] == L'#' ? text + 1 : text;
    // Exactly six hex digits after an optional '#', or the edit is ignored until it makes a
    // colour.
    if (std::wcslen(digits) != 6 || std::wcsspn(digits, L"0123456789abcdefABCDEF") != 6) return;
    unsigned long v = std::wcstoul(digits, nullptr, 16);
    // Example: "#FF8000" gives 0xFF8000, so RGB(255, 128, 0).
    ChooseRgb(d, RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), kIdHex);
    return;
  }
  // An emptied edit leaves the colour as it was until the focus leaves.
  if (!text[0]) return;
  unsigned long v = std::wcstoul(text, nullptr, 10);
  // Example: typing 300 stores 255, rewrites the edit with `updating` raised so that change is not
  // read again, and puts the caret after the three digits.
  if (v > 255) {
    v = 255;
    ++d.updating;
    SetEditNumber(d.dlg, id, L"%u", 255);
    SendDlgItemMessageW(d.dlg, id, EM_SETSEL, 3, 3);
    --d.updating;
  }
  BYTE r = GetRValue(d.colour), g = GetGValue(d.colour), b = GetBValue(d.colour);
  (id == kIdRed ? r : id == kIdGreen ? g : b) = static_cast<BYTE>(v);
  ChooseRgb(d, RGB(r, g, b), id);
}

INT_PTR CALLBACK ColourProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the state, which is why WM_COMMAND checks it.
  auto* d = reinterpret_cast<ColourDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
  INT_PTR result = 0;
  // The shared dialog face handles its own messages first and ends them here.
  if (FaceMessage(dlg, msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_INITDIALOG:
      d = reinterpret_cast<ColourDialog*>(lParam);
      d->dlg = dlg;
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      Layout(dlg, *d);
      // Fills the edits and the HSL from the starting colour; its hue is 0 here, so a grey start
      // keeps hue 0.
      ChooseRgb(*d, d->colour);
      SetFocus(GetDlgItem(dlg, kIdPalette));
      // FALSE, since the focus has already been set on the palette.
      return FALSE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (!d) return FALSE;
      if (id == IDOK) {
        // Only OK writes rgbResult; Cancel leaves the caller's structure as it was.
        d->cc->rgbResult = d->colour;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id >= kIdRed && id <= kIdHex) {
        // Only the user's typing is taken; texts the dialog sets itself are skipped.
        if (code == EN_CHANGE && !d->updating) TakeEdit(*d, id);
        if (code == EN_KILLFOCUS) Refresh(*d, 0);  // a half-typed value shows the colour again
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

// Sets the error of the calling thread only.
void SetCommDlgError(DWORD error) { t_commDlgError = error; }

}  // namespace vq::user

using namespace vq::user;

DWORD CommDlgExtendedError() { return t_commDlgError; }

BOOL ChooseColorW(LPCHOOSECOLORW cc) {
  // Cleared first, so a cancelled dialog returns FALSE with error 0.
  SetCommDlgError(0);
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) {
    SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  RegisterPartClass();
  ColourDialog d;
  d.cc = cc;
  // The top byte of rgbResult is dropped, keeping only the red, green and blue bytes.
  d.initial = d.colour = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFFu) : RGB(0, 0, 0);
  // An owner that no longer exists is ignored; a live one is replaced by its root window.
  HWND owner = cc->hwndOwner && IsWindow(cc->hwndOwner) ? Root(cc->hwndOwner) : nullptr;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
  t.title = L"Colour";
  // A placeholder size: Layout sets the real size through PlaceFaceDialog.
  t.cx = 100;
  t.cy = 50;
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner, ColourProc, reinterpret_cast<LPARAM>(&d));
  // -1 means the dialog could not be created; that case alone gets an extended error.
  if (r == -1) SetCommDlgError(CDERR_INITIALIZATION);
  return r == IDOK ? TRUE : FALSE;
}
