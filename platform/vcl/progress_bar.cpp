/*
 * Draws TProgressBar in a window class of its own, registered once with ObjectWndProc, so WM_PAINT
 * reaches WndProc and then Paint. The Min, Max and Position setters store the value and call
 * Changed, which clamps Position into [Min, Max] and invalidates the window. Paint fills the
 * control's face, a dark trough inset by BorderWidth with a one-pixel frame, and then the filled
 * part, whose width comes from FilledWidth.
 */
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_face.h"
#include "platform/vcl/comctrls.h"

namespace {

// clang-format off
constexpr wchar_t kClassName[] = L"msctls_progress32";
constexpr COLORREF kTrough = RGB(32, 32, 32);
constexpr COLORREF kFrame  = vq::user::kFaceFrame;
constexpr COLORREF kFill   = RGB(196, 52, 40);
constexpr int kBlockWidth  = 8;
constexpr int kBlockGap    = 2;
// clang-format on

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner, HWND parent, int left, int top, int width, int height, int borderWidth,
                           bool smooth)
    : TWinControl(AOwner),
      Min([this] { return min_; },
          [this](const int& v) {
            min_ = v;
            // Keeps Min no greater than Max: setting Min 150 while Max is 100 raises Max to 150.
            max_ = std::max(max_, min_);
            Changed();
          }),
      Max([this] { return max_; },
          [this](const int& v) {
            max_ = v;
            min_ = std::min(min_, max_);
            Changed();
          }),
      Position([this] { return position_; },
               [this](const int& v) {
                 position_ = v;
                 Changed();
               }),
      borderWidth_(borderWidth),
      smooth_(smooth) {
  WNDCLASSW wc{};
  if (!GetClassInfoW(nullptr, kClassName, &wc)) {
    wc.lpfnWndProc = ObjectWndProc;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
  }
  CreateHandle(kClassName, L"", WS_CHILD | WS_VISIBLE, 0, left, top, width, height, parent);
}

int TProgressBar::FilledWidth() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // The inner width excludes BorderWidth and the one-pixel frame on each side. For a width of 200
  // and BorderWidth 2, inner is 194, so Position 50 of 0..100 fills 97 pixels. The long long
  // product keeps a large range from overflowing int.
  const int inner = std::max(0, r.right - r.left - 2 * (borderWidth_ + 1));
  // An empty range (Max equal to Min) fills nothing and avoids dividing by zero.
  if (max_ <= min_) return 0;
  return static_cast<int>(static_cast<long long>(inner) * (position_ - min_) / (max_ - min_));
}

void TProgressBar::Changed() {
  position_ = std::clamp(position_, min_, max_);
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TProgressBar::Paint(HDC dc) {
  RECT r;
  GetClientRect(Handle(), &r);
  FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT trough = r;
  InflateRect(&trough, -borderWidth_, -borderWidth_);
  FillSolid(dc, trough, kTrough);
  HBRUSH frame = CreateSolidBrush(kFrame);
  FrameRect(dc, &trough, frame);
  DeleteObject(frame);
  RECT inside = trough;
  InflateRect(&inside, -1, -1);
  const int filled = FilledWidth();
  if (smooth_) {
    RECT bar{inside.left, inside.top, inside.left + filled, inside.bottom};
    FillSolid(dc, bar, kFill);
    return;
  }
  // Blocks are 8 pixels wide with 2-pixel gaps, and the last block is cut at the fill. With filled
  // 23, the blocks span 0–8, 10–18 and 20–23.
  for (int x = 0; x < filled; x += kBlockWidth + kBlockGap) {
    RECT block{inside.left + x, inside.top, inside.left + std::min(filled, x + kBlockWidth), inside.bottom};
    FillSolid(dc, block, kFill);
  }
}

LRESULT TProgressBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Reports the background as erased because Paint covers the whole client area itself, which
    // avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    // Mouse input passes through the bar to the window underneath it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return TWinControl::WndProc(msg, wParam, lParam);
  }
}
