// CDMarker and CDMarkerV: the level sliders of every short scale (the X and
// Y sensitivity steps, the lighting levels, the DPI stages).  A background
// image with a fill image drawn over the part that stands for the value:
// CDMarker fills from the left, CDMarkerV from the bottom.
//
// The user presses on the slider and drags; the value follows the pointer
// and, at the release, the slider posts WM_MARKER_CHANGED (wParam the new
// value, lParam the control id) to its parent.  Only a release that ends a
// drag posts; SetPos and the owner's own writes never do.  A drag that ends
// without a release (the capture or the focus taken away) puts the value
// back where the press found it, so that the slider never shows a value its
// parent was not told.  The class has double clicks: the second press of one
// is no press to a slider.
//
// Owners set m_nMin and m_nMax directly after Create (m_nMax above m_nMin)
// and read m_nPos directly.  m_rect is the slider's rectangle in the
// parent's client coordinates: painting and the pointer mapping use its
// size and place, so an owner that moves a slider stores the new rectangle
// there as well.  A slider whose range or rectangle is empty shows no fill
// and gives m_nMin.  UI thread only.
#pragma once

#include "platform/mfc/afxwin.h"

namespace vq {

// What the two sliders share: their fields, painting, pointer mapping and
// capture rules; they differ only in their axis and in how SetPos keeps to
// the range.
class LevelSlider : public CWnd {
 public:
  ~LevelSlider() override;

  // A child window (visible, tab stop) of the framework's default class at
  // `rect`, range 0..10 at 0.
  using CWnd::Create;  // the window form stays callable beside this one
  BOOL Create(RECT rect, CWnd* pParent, UINT nID);
  // Cuts `rcSrc` out of each bitmap for the background and the fill.
  void SetBitmaps(RECT rcSrc, CBitmap* pBack, CBitmap* pFill);

  int m_nID = 0;
  CBitmap m_bmpBack;
  CBitmap m_bmpFill;
  BOOL m_bDragging = FALSE;
  RECT m_rect{0, 0, 0, 0};
  CWnd* m_pParent = nullptr;
  int m_nMin = 0;
  int m_nMax = 10;
  int m_nPos = 0;
  BOOL m_bEnabled = TRUE;
  int m_nDragStartPos = 0;  // m_nPos when the press began

 protected:
  enum class Axis { kHorizontal, kVertical };
  explicit LevelSlider(Axis axis) : axis_(axis) {}

  // Stores the value and repaints at once.
  void ShowPos(int nPos);

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  // The value for a point of the slider's client area; at the release a
  // vertical slider takes points above it too.
  int PosAt(CPoint point, bool bRelease) const;
  // A drag that ends without a release.
  void CancelDrag();

  Axis axis_;
};

}  // namespace vq

class CDMarker : public vq::LevelSlider {
 public:
  CDMarker() : LevelSlider(Axis::kHorizontal) {}

  // Values outside m_nMin..m_nMax become m_nMin.  Repaints at once.
  void SetPos(int nPos);
};

class CDMarkerV : public vq::LevelSlider {
 public:
  CDMarkerV() : LevelSlider(Axis::kVertical) {}

  // Values are clamped into m_nMin..m_nMax.  Repaints at once.
  void SetPos(int nPos);
};
