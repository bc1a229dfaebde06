// CSkinScrollBar: a scroll-bar control painted entirely from a skin bitmap,
// with its own hit testing, thumb drag, auto-repeat and hover and pressed
// looks.  It keeps its own scroll information (SBM_SETSCROLLINFO and
// SBM_GETSCROLLINFO, so SetScrollInfo/GetScrollInfo with SB_CTL, read and
// write it; the control class's own state is never touched) and reports to
// its parent with WM_VSCROLL (SBS_VERT) or WM_HSCROLL, always sent, lParam
// the bar's handle; SB_ENDSCROLL is never sent.
//
// The skin is a grid of 9 x 3 equal cells: columns 0-3 the vertical bar's
// up arrow, down arrow, thumb and track, 4-7 the horizontal bar's left
// arrow, right arrow, thumb and track, 8 a corner cell for the scroll
// frame; rows normal, hover, pressed.  The cell width is the bar's
// thickness.  The bitmap is shared, not owned.
//
// Timers: 200 (500 ms) waits before a held arrow or page part repeats, 100
// (100 ms) repeats.  Losing the capture ends a press as the release does
// (a thumb drag ends with SB_THUMBPOSITION), so no timer outlives it.  UI
// thread only.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxscrollbar.h"

// Covers `rcDest` of `pDC` row by row from its top-left corner with copies
// of `rcSour` of `pMemDC`; the last copy of a row and the last row are cut
// to fit.
void TileBitmapRect(CDC* pDC, const RECT& rcDest, CDC* pMemDC, const RECT& rcSour);

class CSkinScrollBar : public CScrollBar {
 public:
  // The parts along the bar; each one's code is the scroll code it sends.
  enum ScrollBarPart {
    kNoPart = -1,
    kLineUp = SB_LINEUP,
    kLineDown = SB_LINEDOWN,
    kPageUp = SB_PAGEUP,
    kPageDown = SB_PAGEDOWN,
    kThumb = SB_THUMBTRACK,
  };
  // The rows of the skin.
  enum SkinRow { kNormal = 0, kHover = 1, kPressed = 2 };

  CSkinScrollBar();
  ~CSkinScrollBar() override;

  // Takes the skin (cell sizes from its size) and makes the bar one cell
  // thick, keeping its place and length.
  void SetBitmap(HBITMAP hBmp);

  BOOL IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
  // The part under a client point: along the bar only (past the end is the
  // line-down arrow), -1 before its start.
  int HitTest(CPoint pt) const;
  // A part's rectangle in client coordinates, as it is drawn.
  CRect GetPartRect(int nPart) const;
  // The whole skin cell of a part in a row (SkinRow).
  CRect GetPartImageRect(int nPart, int nState) const;
  // Draws the thumb into `rcDest` from `rcSour` of `pSourDC`: 6-pixel end
  // caps copied, the middle tiled.
  void DrawThumb(CDC* pDestDC, const RECT& rcDest, CDC* pSourDC, const RECT& rcSour) const;
  // Redraws an arrow part in a state at once.
  void DrawArrow(int nPart, int nState);

  HBITMAP m_hBmp = nullptr;
  int m_nCellWidth = 0;   // A: the bar's thickness and the arrows' length
  int m_nCellHeight = 0;  // C
  int m_nLength = 0;      // L, along the bar
  SCROLLINFO m_si;
  BOOL m_bDragging = FALSE;
  CPoint m_ptDrag;
  int m_nDragStartPos = 0;
  int m_nPressedPart = kNoPart;
  BOOL m_bRepeating = FALSE;
  int m_nHoverPart = kNoPart;
  BOOL m_bPaused = FALSE;
  BOOL m_bTracking = FALSE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  DECLARE_MESSAGE_MAP()

 private:
  struct Geometry {
    int arrow = 0;        // a
    int track = 0;        // T
    int thumb = 0;        // h
    int thumbOffset = 0;  // o, from the end of the line-up arrow
  };
  // The parts' sizes; `forDrawing` gives no thumb when nothing can scroll.
  Geometry Measure(bool forDrawing) const;
  // A rectangle along the bar from `start` to `end`, across it the cell width.
  CRect Along(int start, int end) const;
  // The number of distinct positions.
  int Positions() const;
  void Notify(int nCode, int nPos = 0);
  // The end of a press, by the release or by the capture going: a drag
  // tells its last position, a repeat stops.
  void EndPress();
  // Redraws the page parts and the thumb in the normal row.
  void RedrawTrack(CDC* pDC, CDC* pMemDC);
};
