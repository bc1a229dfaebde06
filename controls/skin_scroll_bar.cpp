/*
 * Draws a scroll bar control from a skin bitmap of nine columns and three rows of cells and
 * handles its mouse input itself. The cell width is the bar's thickness; columns 0 to 3 hold the
 * up arrow, down arrow, thumb and track of a vertical bar, columns 4 to 7 the same for a
 * horizontal one, and the row is the state. Measure turns the SCROLLINFO kept in m_si and the
 * length from OnSize into the sizes that GetPartRect, HitTest and every drawing step share.
 * Presses send WM_VSCROLL or WM_HSCROLL to the parent, and timers repeat them.
 */
#include "controls/skin_scroll_bar.h"

#include <algorithm>
#include <cstdint>

namespace {

// Both values are timer ids; the periods are the literals passed to SetTimer.
constexpr UINT_PTR kRepeatTimer = 100;  // 100 ms while a part repeats
constexpr UINT_PTR kDelayTimer = 200;   // 500 ms before the repeat starts
constexpr int kMinThumb = 12;           // a thumb is at least this long, and needs this much track
constexpr int kThumbCap = 6;            // the ends of the thumb, copied rather than tiled

// The mouse-move call that comes from the leave handler.
constexpr UINT kFromLeave = static_cast<UINT>(-1);

bool IsArrow(int nPart) { return nPart == CSkinScrollBar::kLineUp || nPart == CSkinScrollBar::kLineDown; }

// A selected skin for one drawing step.
class SkinDC {
 public:
  // Selects the skin into a memory DC compatible with pDC; at scope end the old object goes back
  // and the DC is deleted. operator& yields that CDC, so &mem passes as a CDC*.
  SkinDC(CDC* pDC, HBITMAP hBmp) {
    dc_.CreateCompatibleDC(pDC);
    old_ = dc_.SelectObject(static_cast<HGDIOBJ>(hBmp));
  }
  ~SkinDC() {
    dc_.SelectObject(old_);
    dc_.DeleteDC();
  }
  CDC* operator&() { return &dc_; }

 private:
  CDC dc_;
  HGDIOBJ old_ = nullptr;
};

// One skin cell into a part: copied when they are the same size, else
// stretched into it.
void CopyCell(CDC* pDC, const CRect& rcDest, CDC* pMemDC, const CRect& rcSour, int A) {
  // Equal sizes copy a square whose side is A, the cell width.
  if (rcDest.IsRectEmpty()) return;
  if (rcDest.Width() == rcSour.Width() && rcDest.Height() == rcSour.Height())
    pDC->BitBlt(rcDest.left, rcDest.top, A, A, pMemDC, rcSour.left, rcSour.top, SRCCOPY);
  else
    pDC->StretchBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), pMemDC, rcSour.left, rcSour.top,
                    rcSour.Width(), rcSour.Height(), SRCCOPY);
}

}  // namespace

// Repeats the source cell over rcDest in rows and columns, clipping the last ones: a 50-pixel-high
// part with a 16-pixel cell gets pieces of 16, 16, 16 and 2. An empty source draws nothing.
void TileBitmapRect(CDC* pDC, const RECT& rcDest, CDC* pMemDC, const RECT& rcSour) {
  const int sw = rcSour.right - rcSour.left, sh = rcSour.bottom - rcSour.top;
  if (sw <= 0 || sh <= 0) return;
  for (int y = rcDest.top; y < rcDest.bottom; y += sh) {
    const int h = std::min(sh, static_cast<int>(rcDest.bottom) - y);
    for (int x = rcDest.left; x < rcDest.right; x += sw) {
      const int w = std::min(sw, static_cast<int>(rcDest.right) - x);
      pDC->BitBlt(x, y, w, h, pMemDC, rcSour.left, rcSour.top, SRCCOPY);
    }
  }
}

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSELEAVE, &CSkinScrollBar::OnMouseLeave)
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar() : m_si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, -1}, m_ptDrag(0, 0) {}

CSkinScrollBar::~CSkinScrollBar() = default;

void CSkinScrollBar::SetBitmap(HBITMAP hBmp) {
  m_hBmp = hBmp;
  BITMAP bm{};
  ::GetObjectW(hBmp, sizeof bm, &bm);
  // The cell width also becomes the bar's thickness below.
  m_nCellWidth = bm.bmWidth / 9;
  m_nCellHeight = bm.bmHeight / 3;
  CRect rc;
  GetWindowRect(&rc);
  // MoveWindow on a child needs parent client coordinates; position and length stay, and only the
  // thickness changes.
  if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&rc);
  if (IsVertical())
    MoveWindow(rc.left, rc.top, m_nCellWidth, rc.Height(), TRUE);
  else
    MoveWindow(rc.left, rc.top, rc.Width(), m_nCellWidth, TRUE);
}

// ---- geometry -------------------------------------------------------------------

int CSkinScrollBar::Positions() const { return m_si.nMax - m_si.nMin - static_cast<int>(m_si.nPage) + 1; }

// The arrows are one cell long unless no track is left; then they split the bar. The thumb is the
// page's share of the track, kept between kMinThumb and the track. Example: length 200, cell 16,
// range 0..99, page 10: track 168, thumb 168*10/100 = 16, Positions() 90, free 152, so position 45
// puts the thumb 45*152/90 = 76 pixels into the track.
CSkinScrollBar::Geometry CSkinScrollBar::Measure(bool forDrawing) const {
  const int A = m_nCellWidth, L = m_nLength;
  Geometry g;
  g.track = L - 2 * A > 0 ? L - 2 * A : 0;
  g.arrow = g.track == 0 ? L / 2 : A;
  const int R = m_si.nMax - m_si.nMin;
  const int D = Positions();
  // During a drag the thumb follows nTrackPos; -1 means no drag.
  const int p = m_si.nTrackPos != -1 ? m_si.nTrackPos : m_si.nPos;
  if (g.track >= kMinThumb && R >= 0) {
    const auto h = static_cast<std::uint32_t>(g.track) * m_si.nPage / (static_cast<std::uint32_t>(R) + 1);
    // A page larger than the range (no caller sets one) gives the whole track.
    g.thumb = std::min(std::max(static_cast<int>(h), kMinThumb), g.track);
  }
  // When drawing and there is nothing to scroll, no thumb is shown; hit testing keeps it.
  if (forDrawing && D == 0) g.thumb = 0;
  const int free = g.track - g.thumb;
  // Nothing to scroll: the thumb sits centred in the track.
  if (D <= 0)
    g.thumbOffset = free / 2;
  else
    g.thumbOffset = static_cast<int>(static_cast<std::uint32_t>(p) * static_cast<std::uint32_t>(free) /
                                     static_cast<std::uint32_t>(D));
  return g;
}

CRect CSkinScrollBar::Along(int start, int end) const {
  if (IsVertical()) return CRect(0, start, m_nCellWidth, end);
  return CRect(start, 0, end, m_nCellWidth);
}

// The five parts in order along the bar: up arrow, track before the thumb, thumb, track after it,
// down arrow.
CRect CSkinScrollBar::GetPartRect(int nPart) const {
  const Geometry g = Measure(true);
  const int L = m_nLength, a = g.arrow, o = g.thumbOffset, h = g.thumb;
  switch (nPart) {
    case kLineUp: return Along(0, a);
    case kPageUp: return Along(a, a + o);
    case kThumb: return Along(a + o, a + o + h);
    case kPageDown: return Along(a + o + h, L - a);
    case kLineDown: return Along(L - a, L);
    default: return CRect(0, 0, 0, 0);
  }
}

// Same boundaries as GetPartRect, but the thumb is kept when there is nothing to scroll. A
// negative coordinate, such as the leave handler's (-1, -1), hits no part; anything past the track
// counts as the down arrow.
int CSkinScrollBar::HitTest(CPoint pt) const {
  const Geometry g = Measure(false);
  const int v = IsVertical() ? pt.y : pt.x;
  const int a = g.arrow, o = g.thumbOffset, h = g.thumb;
  if (v < 0) return kNoPart;
  if (v < a) return kLineUp;
  if (v < a + o) return kPageUp;
  if (v < a + o + h) return kThumb;
  if (v < m_nLength - a) return kPageDown;
  return kLineDown;
}

CRect CSkinScrollBar::GetPartImageRect(int nPart, int nState) const {
  // Column by part, four columns further for a horizontal bar; row by state.
  int column = 3;  // both page parts: the track
  if (nPart == kLineUp) column = 0;
  if (nPart == kLineDown) column = 1;
  if (nPart == kThumb) column = 2;
  if (!IsVertical()) column += 4;
  return CRect(column * m_nCellWidth, nState * m_nCellHeight, (column + 1) * m_nCellWidth,
               (nState + 1) * m_nCellHeight);
}

// ---- drawing --------------------------------------------------------------------

void CSkinScrollBar::DrawThumb(CDC* pDestDC, const RECT& rcDest, CDC* pSourDC, const RECT& rcSour) const {
  // The kThumbCap pixels at each end of the source cell are copied unstretched and the middle of
  // the cell is tiled between them, so a thumb of any length keeps its ends.
  const CRect d(rcDest), s(rcSour);
  if (d.IsRectEmpty()) return;
  const int A = m_nCellWidth;
  if (IsVertical()) {
    pDestDC->BitBlt(d.left, d.top, A, kThumbCap, pSourDC, s.left, s.top, SRCCOPY);
    pDestDC->BitBlt(d.left, d.bottom - kThumbCap, A, kThumbCap, pSourDC, s.left, s.bottom - kThumbCap, SRCCOPY);
    TileBitmapRect(pDestDC, CRect(d.left, d.top + kThumbCap, d.right, d.bottom - kThumbCap), pSourDC,
                   CRect(s.left, s.top + kThumbCap, s.right, s.bottom - kThumbCap));
  } else {
    pDestDC->BitBlt(d.left, d.top, kThumbCap, A, pSourDC, s.left, s.top, SRCCOPY);
    pDestDC->BitBlt(d.right - kThumbCap, d.top, kThumbCap, A, pSourDC, s.right - kThumbCap, s.top, SRCCOPY);
    TileBitmapRect(pDestDC, CRect(d.left + kThumbCap, d.top, d.right - kThumbCap, d.bottom), pSourDC,
                   CRect(s.left + kThumbCap, s.top, s.right - kThumbCap, s.bottom));
  }
}

// Paints one arrow at once through a client DC, outside WM_PAINT.
void CSkinScrollBar::DrawArrow(int nPart, int nState) {
  if (!m_hBmp) return;
  CClientDC dc(this);
  SkinDC mem(&dc, m_hBmp);
  CopyCell(&dc, GetPartRect(nPart), &mem, GetPartImageRect(nPart, nState), m_nCellWidth);
}

// Track, thumb and track in their normal look; the arrows are left as drawn.
void CSkinScrollBar::RedrawTrack(CDC* pDC, CDC* pMemDC) {
  const CRect track = GetPartImageRect(kPageUp, kNormal);
  TileBitmapRect(pDC, GetPartRect(kPageUp), pMemDC, track);
  DrawThumb(pDC, GetPartRect(kThumb), pMemDC, GetPartImageRect(kThumb, kNormal));
  TileBitmapRect(pDC, GetPartRect(kPageDown), pMemDC, track);
}

// A full repaint from the top A x A square of each normal cell.
void CSkinScrollBar::OnPaint() {
  CPaintDC dc(this);
  if (!m_hBmp) return;
  SkinDC mem(&dc, m_hBmp);
  const int A = m_nCellWidth;
  CRect rcSour(0, 0, A, A);
  // Horizontal skins start four columns in; rcSour then steps one cell right per part: up arrow,
  // down arrow, thumb, track.
  if (!IsVertical()) rcSour.OffsetRect(4 * A, 0);
  CopyCell(&dc, GetPartRect(kLineUp), &mem, rcSour, A);
  rcSour.OffsetRect(A, 0);
  CopyCell(&dc, GetPartRect(kLineDown), &mem, rcSour, A);
  rcSour.OffsetRect(A, 0);
  DrawThumb(&dc, GetPartRect(kThumb), &mem, rcSour);
  rcSour.OffsetRect(A, 0);
  TileBitmapRect(&dc, GetPartRect(kPageUp), &mem, rcSour);
  TileBitmapRect(&dc, GetPartRect(kPageDown), &mem, rcSour);
}

// ---- input ----------------------------------------------------------------------

void CSkinScrollBar::Notify(int nCode, int nPos) {
  CWnd* pParent = GetParent();
  if (!pParent) return;
  // Sent, not posted, so the parent handles it before Notify returns. Code and position share
  // wParam as 16-bit halves.
  pParent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                       MAKEWPARAM(static_cast<WORD>(nCode), static_cast<WORD>(nPos)), reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScrollBar::OnSize(UINT nType, int cx, int cy) {
  CScrollBar::OnSize(nType, cx, cy);
  // Every geometry step reads this length.
  m_nLength = IsVertical() ? cy : cx;
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
  // The capture makes the release and later moves arrive here even when the pointer is off the
  // bar.
  SetCapture();
  const int nPart = HitTest(point);
  // A thumb press starts a drag measured from this point and position; nothing is sent until the
  // pointer moves.
  if (nPart == kThumb) {
    m_ptDrag = point;
    m_bDragging = TRUE;
    m_si.nTrackPos = m_si.nPos;
    m_nDragStartPos = m_si.nPos;
    return;
  }
  m_nPressedPart = nPart;
  // Any other part notifies once straight away, with its part number as the scroll code, and
  // repeats only after the delay timer fires.
  Notify(nPart);
  SetTimer(kDelayTimer, 500, nullptr);
  m_bPaused = FALSE;
  if (IsArrow(nPart)) DrawArrow(nPart, kPressed);
}

void CSkinScrollBar::OnMouseMove(UINT nFlags, CPoint point) {
  // Leave tracking is requested once per entry; the leave handler's own call must not request it
  // again.
  if (!m_bTracking && nFlags != kFromLeave) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 1};
    m_bTracking = _TrackMouseEvent(&tme);
  }
  if (m_bDragging) {
    // S is the thumb's free travel, and dragged pixels map to positions by Positions()/S. Example:
    // S 152, Positions() 90: a 38-pixel drag moves 38*90/152 = 22 positions from the start.
    const int S = (m_nLength - 2 * m_nCellWidth) - Measure(false).thumb;
    const int delta = IsVertical() ? point.y - m_ptDrag.y : point.x - m_ptDrag.x;
    int nNew = m_nDragStartPos + (S != 0 ? delta * Positions() / S : 0);
    if (nNew < m_si.nMin)
      nNew = m_si.nMin;
    else if (nNew > Positions())
      nNew = Positions();
    // With no change, nothing is repainted or sent.
    if (nNew == m_si.nTrackPos) return;
    {
      // Only the strip the thumb left and the thumb itself are repainted, and the DCs are released
      // before the parent is told.
      CClientDC dc(this);
      SkinDC mem(&dc, m_hBmp);
      const CRect rcOld = GetPartRect(kThumb);
      m_si.nTrackPos = nNew;
      const CRect rcNew = GetPartRect(kThumb);
      // The strip of track the thumb left.
      CRect rcStrip;
      if (IsVertical())
        rcStrip = rcNew.top > rcOld.top ? CRect(0, rcOld.top, m_nCellWidth, rcNew.top)
                                        : CRect(0, rcNew.bottom, m_nCellWidth, rcOld.bottom);
      else
        rcStrip = rcNew.left > rcOld.left ? CRect(rcOld.left, 0, rcNew.left, m_nCellWidth)
                                          : CRect(rcNew.right, 0, rcOld.right, m_nCellWidth);
      TileBitmapRect(&dc, rcStrip, &mem, GetPartImageRect(kPageUp, kNormal));
      DrawThumb(&dc, rcNew, &mem, GetPartImageRect(kThumb, kPressed));
    }
    Notify(SB_THUMBTRACK, m_si.nTrackPos);
    return;
  }
  // Moving the pointer off the pressed part pauses its repeat and shows an arrow as normal; moving
  // back on resumes both.
  if (m_nPressedPart != kNoPart) {
    const BOOL bInside = GetPartRect(m_nPressedPart).PtInRect(point);
    m_bPaused = !bInside;
    if (IsArrow(m_nPressedPart)) DrawArrow(m_nPressedPart, bInside ? kPressed : kNormal);
    return;
  }
  // Hover is redrawn only when the hovered part changes: the old part goes back to normal and the
  // new one takes the hover look.
  const int nPart = HitTest(point);
  if (nPart == m_nHoverPart) return;
  if (m_hBmp) {
    {
      CClientDC dc(this);
      SkinDC mem(&dc, m_hBmp);
      if (m_nHoverPart == kThumb) DrawThumb(&dc, GetPartRect(kThumb), &mem, GetPartImageRect(kThumb, kNormal));
      if (nPart == kThumb) DrawThumb(&dc, GetPartRect(kThumb), &mem, GetPartImageRect(kThumb, kHover));
    }
    if (IsArrow(m_nHoverPart)) DrawArrow(m_nHoverPart, kNormal);
    if (IsArrow(nPart)) DrawArrow(nPart, kHover);
  }
  m_nHoverPart = nPart;
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint) {
  // ReleaseCapture already runs EndPress through WM_CAPTURECHANGED; this second call finds the
  // state cleared and does nothing.
  ReleaseCapture();
  EndPress();
}

// Reached from the release, and from the capture going some other way
// (another window takes it, a window of ours is disabled or destroyed):
// then no release will come, so the press ends here.
void CSkinScrollBar::OnCaptureChanged(CWnd*) { EndPress(); }

void CSkinScrollBar::EndPress() {
  if (m_bDragging) {
    m_bDragging = FALSE;
    // The parent gets the final position; if it did not set nPos to that during the call, the
    // thumb drawn at the dragged place is covered with track.
    Notify(SB_THUMBPOSITION, m_si.nTrackPos);
    if (m_si.nPos != m_si.nTrackPos && m_hBmp) {
      // The window did not take that position: the thumb drawn there goes.
      CClientDC dc(this);
      SkinDC mem(&dc, m_hBmp);
      // This is still the dragged place, because nTrackPos is cleared only below.
      const CRect rcThumb = GetPartRect(kThumb);
      const int A = m_nCellWidth;
      const CRect rcTrack = GetPartImageRect(kPageUp, kNormal);
      TileBitmapRect(&dc, rcThumb, &mem, CRect(rcTrack.left, rcTrack.top, rcTrack.left + A, rcTrack.top + A));
    }
    // -1 puts Measure back on nPos.
    m_si.nTrackPos = -1;
    return;
  }
  if (m_nPressedPart != kNoPart) {
    // Only one of the two timers runs at a time.
    if (m_bRepeating) {
      KillTimer(kRepeatTimer);
      m_bRepeating = FALSE;
    } else {
      KillTimer(kDelayTimer);
    }
    const int nPart = m_nPressedPart;
    m_nPressedPart = kNoPart;
    if (IsArrow(nPart)) DrawArrow(nPart, kNormal);
  }
}

void CSkinScrollBar::OnTimer(UINT_PTR nIDEvent) {
  // The delay timer fires once and hands over to the 100 ms repeat timer; this call already
  // scrolls.
  if (nIDEvent == kDelayTimer) {
    m_bRepeating = TRUE;
    KillTimer(kDelayTimer);
    SetTimer(kRepeatTimer, 100, nullptr);
  } else if (nIDEvent != kRepeatTimer) {
    return;
  }
  // While paused, or with no part pressed, nothing is sent, but the timer keeps running.
  if (m_bPaused || m_nPressedPart < kLineUp || m_nPressedPart > kPageDown) return;
  switch (m_nPressedPart) {
    case kLineUp:
      // The up arrow stops repeating at nMin; the down arrow has no such stop.
      if (m_si.nPos == m_si.nMin)
        KillTimer(kRepeatTimer);
      else
        Notify(SB_LINEUP);
      break;
    case kLineDown: Notify(SB_LINEDOWN); break;
    default: {
      CPoint pt;
      ::GetCursorPos(&pt);
      ScreenToClient(&pt);
      // Paging stops once the thumb has reached the pointer.
      if (GetPartRect(kThumb).PtInRect(pt))
        KillTimer(kRepeatTimer);
      else
        Notify(m_nPressedPart);
    }
  }
}

LRESULT CSkinScrollBar::OnMouseLeave(WPARAM, LPARAM) {
  // Cleared so the next move requests a leave again; the move at (-1, -1) hits no part and clears
  // the hover.
  m_bTracking = FALSE;
  OnMouseMove(kFromLeave, CPoint(-1, -1));
  return 0;
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDBLCLK: return 1;  // the second click of a double click does nothing
    // The control keeps its own SCROLLINFO in m_si and never passes this message to CScrollBar.
    // Only the masked fields change, and a non-zero wParam redraws the track and thumb at once.
    case SBM_SETSCROLLINFO: {
      const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!si) return 0;
      if (si->fMask & SIF_PAGE) m_si.nPage = si->nPage;
      if (si->fMask & SIF_POS) m_si.nPos = si->nPos;
      if (si->fMask & SIF_RANGE) {
        m_si.nMin = si->nMin;
        m_si.nMax = si->nMax;
      }
      if (wParam && m_hBmp) {
        CClientDC dc(this);
        SkinDC mem(&dc, m_hBmp);
        RedrawTrack(&dc, &mem);
      }
      return 1;
    }
    // Fills only the requested fields from m_si, including the drag position.
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return 0;
      if (si->fMask & SIF_PAGE) si->nPage = m_si.nPage;
      if (si->fMask & SIF_POS) si->nPos = m_si.nPos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_si.nTrackPos;
      if (si->fMask & SIF_RANGE) {
        si->nMin = m_si.nMin;
        si->nMax = m_si.nMax;
      }
      return 1;
    }
    default: return CScrollBar::WindowProc(message, wParam, lParam);
  }
}
