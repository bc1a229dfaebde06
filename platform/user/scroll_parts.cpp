// Layout, drawing and press tracking of a scroll bar.
#include "platform/user/scroll_parts.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace vq::user {

namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFF0;  // the layer's own timer on the capturing window
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
// The smallest thumb length, cut to the track's length when the track is shorter.
constexpr int kMinThumb = 8;

// The distance of pt from the bar's start along its axis.
int Along(const ScrollBarState& b, POINT pt) { return b.vertical ? pt.y - b.rect.top : pt.x - b.rect.left; }

// For example, range 0..99 with page 10 gives 90. A page of 0 counts like 1 and gives nMax - nMin.
int Span(const SCROLLINFO& si) {  // the positions the thumb can stand for, less one
  const int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
  return std::max(0, maxPos - si.nMin);
}

}  // namespace

bool ApplyScrollInfo(SCROLLINFO& v, const SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    v.nMin = si.nMin;
    // An nMax below nMin is raised to nMin, so the range always holds at least one position.
    v.nMax = std::max(si.nMin, si.nMax);
  }
  if (si.fMask & SIF_PAGE) v.nPage = si.nPage;
  if (si.fMask & SIF_POS) v.nPos = si.nPos;
  // Computed in 64 bits so that a range spanning most of int does not overflow.
  const long long range = static_cast<long long>(v.nMax) - v.nMin + 1;
  if (static_cast<long long>(v.nPage) > range) v.nPage = static_cast<UINT>(range);
  // For example, range 0..99 with page 150 caps the page to 100 and clamps nPos to 0. Range 0..99,
  // page 10 and nPos 95 gives nPos 90.
  v.nPos = std::clamp(v.nPos, v.nMin, std::max(v.nMin, v.nMax - std::max(static_cast<int>(v.nPage) - 1, 0)));
  // A single position, or a page covering the whole range, leaves nothing to scroll.
  return range > 1 && static_cast<long long>(v.nPage) < range;
}

void ReadScrollInfo(const SCROLLINFO& v, bool tracking, SCROLLINFO* out) {
  // Fields the caller's fMask leaves out are not touched.
  if (out->fMask & SIF_RANGE) {
    out->nMin = v.nMin;
    out->nMax = v.nMax;
  }
  if (out->fMask & SIF_PAGE) out->nPage = v.nPage;
  if (out->fMask & SIF_POS) out->nPos = v.nPos;
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = tracking ? v.nTrackPos : v.nPos;
}

ScrollLayout LayOut(const ScrollBarState& b) {
  ScrollLayout l;
  const int width = b.rect.right - b.rect.left, height = b.rect.bottom - b.rect.top;
  l.length = b.vertical ? height : width;
  const int thick = b.vertical ? width : height;
  // Each arrow is as long as the bar is thick, but the two arrows never exceed the bar's length,
  // so a short bar is all arrows.
  l.arrow = std::max(0, std::min(thick, l.length / 2));
  const int track = l.length - 2 * l.arrow;
  const SCROLLINFO& si = b.info;
  const long long range = static_cast<long long>(si.nMax) - si.nMin + 1;
  const bool scrollable = range > 1 && static_cast<long long>(si.nPage) < range;
  // Without a thumb the layout still carries the arrows, and the track between them has no page
  // parts.
  if (!scrollable || b.disabled == ESB_DISABLE_BOTH || track <= 0) return l;
  // The thumb is the page's share of the track; with no page it is square. For example, length 200
  // and thickness 16 give arrows of 16 and a track of 168. Range 100 with page 10 then gives a
  // thumb of 16.
  int thumb = si.nPage ? static_cast<int>(track * static_cast<long long>(si.nPage) / range) : thick;
  thumb = std::max(thumb, std::min(kMinThumb, track));
  // A thumb that fills the track has nowhere to move, so none is laid out.
  if (thumb >= track) return l;
  const int span = Span(si);
  // During a drag the thumb shows nTrackPos instead of nPos.
  const int pos = b.tracking ? si.nTrackPos : si.nPos;
  // The position is mapped onto the thumb's free travel. Continuing the example, span 90 and
  // position 45 give an offset of 45 * 152 / 90 = 76, so the thumb starts at 92.
  const int offset =
      span ? static_cast<int>(static_cast<long long>(std::clamp(pos - si.nMin, 0, span)) * (track - thumb) / span) : 0;
  l.thumbStart = l.arrow + offset;
  l.thumbLength = thumb;
  return l;
}

ScrollPart PartAt(const ScrollBarState& b, POINT pt) {
  if (!PtInRect(&b.rect, pt)) return ScrollPart::kNone;
  const ScrollLayout l = LayOut(b);
  const int a = Along(b, pt);
  // Arrows are tested first and work without a thumb; without a thumb the track hits nothing.
  if (a < l.arrow) return ScrollPart::kLineUp;
  if (a >= l.length - l.arrow) return ScrollPart::kLineDown;
  if (!l.thumbLength) return ScrollPart::kNone;
  if (a < l.thumbStart) return ScrollPart::kPageUp;
  if (a >= l.thumbStart + l.thumbLength) return ScrollPart::kPageDown;
  return ScrollPart::kThumb;
}

int PositionForThumb(const ScrollBarState& b, int thumbStart) {
  const ScrollLayout l = LayOut(b);
  const int room = l.length - 2 * l.arrow - l.thumbLength;
  const int span = Span(b.info);
  // With no thumb, or no room to move it, the current position is kept.
  if (room <= 0 || !l.thumbLength) return b.info.nPos;
  const int offset = std::clamp(thumbStart - l.arrow, 0, room);
  // The inverse of LayOut's mapping, rounded to the nearest position. Offset 76 with room 152 and
  // span 90 gives (6840 + 76) / 152 = 45.
  return b.info.nMin + static_cast<int>((static_cast<long long>(offset) * span + room / 2) / room);
}

namespace {

// The stretch from `from` to `to` along the bar, across its full thickness.
RECT Segment(const ScrollBarState& b, int from, int to) {
  RECT r = b.rect;
  if (b.vertical) {
    r.top = b.rect.top + from;
    r.bottom = b.rect.top + to;
  } else {
    r.left = b.rect.left + from;
    r.right = b.rect.left + to;
  }
  return r;
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  // The brush lives only for this one fill.
  HBRUSH br = CreateSolidBrush(c);
  FillRect(dc, &r, br);
  DeleteObject(br);
}

// An arrow button: a raised face with a solid triangle pointing away from the track.
void DrawArrow(HDC dc, const RECT& r, bool vertical, bool first, bool pressed, bool enabled) {
  Fill(dc, r, pressed ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNFACE));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The triangle has `size` rows, each two pixels wider than the last; `size` is a quarter of the
  // shorter side and at least one. For example, size 4 pointing up runs from a 1-pixel tip at cy -
  // 2 to a 7-pixel base at cy + 1.
  const int size = std::max(1, std::min(w, h) / 4);
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  HBRUSH glyph = CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < size; ++i) {
    // Row i of the triangle, from its tip outwards.
    RECT line;
    if (vertical) {
      const int y = first ? cy - size / 2 + i : cy + size / 2 - i;
      line = {cx - i, y, cx + i + 1, y + 1};
    } else {
      const int x = first ? cx - size / 2 + i : cx + size / 2 - i;
      line = {x, cy - i, x + 1, cy + i + 1};
    }
    FillRect(dc, &line, glyph);
  }
  DeleteObject(glyph);
}

}  // namespace

void DrawScrollBar(HDC dc, const ScrollBarState& b, HBRUSH track) {
  const ScrollLayout l = LayOut(b);
  RECT whole = Segment(b, l.arrow, l.length - l.arrow);
  // The whole track is filled first; a pressed page and the thumb are painted over it.
  FillRect(dc, &whole, track ? track : GetSysColorBrush(COLOR_SCROLLBAR));
  if (l.thumbLength) {
    if (b.pressed == ScrollPart::kPageUp || b.pressed == ScrollPart::kPageDown) {
      RECT page = b.pressed == ScrollPart::kPageUp ? Segment(b, l.arrow, l.thumbStart)
                                                   : Segment(b, l.thumbStart + l.thumbLength, l.length - l.arrow);
      Fill(dc, page, GetSysColor(COLOR_3DDKSHADOW));
    }
    RECT thumb = Segment(b, l.thumbStart, l.thumbStart + l.thumbLength);
    Fill(dc, thumb, b.pressed == ScrollPart::kThumb ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_BTNFACE));
    FrameRect(dc, &thumb, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  }
  // ESB_DISABLE_BOTH greys both arrows; otherwise each arrow greys by its own bit.
  const bool all = b.disabled == ESB_DISABLE_BOTH;
  DrawArrow(dc, Segment(b, 0, l.arrow), b.vertical, true, b.pressed == ScrollPart::kLineUp,
            !all && !(b.disabled & ESB_DISABLE_UP));
  DrawArrow(dc, Segment(b, l.length - l.arrow, l.length), b.vertical, false, b.pressed == ScrollPart::kLineDown,
            !all && !(b.disabled & ESB_DISABLE_DOWN));
}

namespace {

// The thumb and no part give -1; TrackScrollBar sends codes only for arrow and page parts.
int CodeOf(ScrollPart p) {
  switch (p) {
    case ScrollPart::kLineUp: return SB_LINEUP;
    case ScrollPart::kLineDown: return SB_LINEDOWN;
    case ScrollPart::kPageUp: return SB_PAGEUP;
    case ScrollPart::kPageDown: return SB_PAGEDOWN;
    default: return -1;
  }
}

// Pages and the thumb count as disabled only when both arrows are.
bool PartDisabled(const ScrollBarState& b, ScrollPart p) {
  if (b.disabled == ESB_DISABLE_BOTH) return true;
  if (p == ScrollPart::kLineUp) return b.disabled & ESB_DISABLE_UP;
  if (p == ScrollPart::kLineDown) return b.disabled & ESB_DISABLE_DOWN;
  return false;
}

void Notify(const ScrollTracking& t, int code, int pos) {
  // Skipped once the receiver is gone. pos travels in the high word, so only its low 16 bits
  // arrive.
  if (IsWindow(t.notify))
    SendMessageW(t.notify, t.msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), t.lParam);
}

POINT PointerNow() {
  POINT p;
  GetCursorPos(&p);
  return p;
}

}  // namespace

void TrackScrollBar(const ScrollTracking& t, POINT pt) {
  ScrollBarState bar = t.current();
  const ScrollPart part = PartAt(bar, pt);
  // A press outside every part, or on a disabled one, starts nothing.
  if (part == ScrollPart::kNone || PartDisabled(bar, part)) return;
  HWND hwnd = t.capture;
  SetCapture(hwnd);
  const ScrollLayout start = LayOut(bar);
  // Keeps the pointer's offset inside the thumb, so the thumb does not jump to put its start under
  // the pointer.
  const int grab = Along(bar, pt) - start.thumbStart;  // where the thumb was taken
  int trackPos = bar.info.nPos;
  t.show(part, part == ScrollPart::kThumb, trackPos);
  if (part != ScrollPart::kThumb) {
    // Arrows and pages act once at once, then repeat after the first delay.
    Notify(t, CodeOf(part), 0);
    if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  MSG m;
  // The loop also ends when the window goes or another window takes the capture.
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // WM_QUIT is posted again so that the enclosing message loop still sees it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP && m.hwnd == hwnd) break;
    if (m.message == WM_MOUSEMOVE && m.hwnd == hwnd) {
      if (part == ScrollPart::kThumb) {
        bar = t.current();
        // The state is read again because the receiver may have changed the values in answer to
        // the last notification. Only a change of position is shown and sent.
        const int pos = PositionForThumb(bar, Along(bar, m.pt) - grab);
        if (pos != trackPos) {
          trackPos = pos;
          t.show(part, true, trackPos);
          Notify(t, SB_THUMBTRACK, trackPos);
        }
      } else {
        // The part shows pressed while the pointer is over it; only then it repeats.
        t.show(PartAt(t.current(), m.pt) == part ? part : ScrollPart::kNone, false, 0);
      }
      continue;
    }
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      // Each tick sets the faster interval, so only the first repeat waits the long delay.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      // A page repeats until the thumb reaches the pointer.
      if (PartAt(t.current(), PointerNow()) == part) Notify(t, CodeOf(part), 0);
      continue;
    }
    // All other messages, including those for other windows, are handled as usual during the
    // press.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (IsWindow(hwnd)) {
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  // Sent even when the capture was lost rather than the button released.
  if (part == ScrollPart::kThumb) Notify(t, SB_THUMBPOSITION, trackPos);
  Notify(t, SB_ENDSCROLL, 0);
  if (IsWindow(hwnd)) t.show(ScrollPart::kNone, false, 0);
}

}  // namespace vq::user
