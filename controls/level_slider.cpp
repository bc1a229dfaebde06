#include "controls/level_slider.h"

#include <algorithm>

#include "controls/png_draw.h"
#include "ids/resource.h"

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// The part of `length` the fill covers at `pos`: none at nMin, all of it at
// nMax, in equal steps between.
int FillLength(int length, int pos, int nMin, int nMax) {
  if (nMax <= nMin) return 0;
  return std::clamp(length * (pos - nMin) / (nMax - nMin), 0, length);
}

// The value for a pointer `offset` pixels along a slider `length` long.
int ValueAt(int offset, int length, int nMin, int nMax) {
  if (length <= 0 || nMax <= nMin) return nMin;
  return std::clamp(nMin + offset * (nMax - nMin) / length, nMin, nMax);
}

}  // namespace

namespace vq {

BEGIN_MESSAGE_MAP(LevelSlider, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

LevelSlider::~LevelSlider() {
  m_bmpBack.DeleteObject();
  m_bmpFill.DeleteObject();
}

BOOL LevelSlider::Create(RECT rect, CWnd* pParent, UINT nID) {
  m_nID = static_cast<int>(nID);
  m_rect = rect;
  m_pParent = pParent;
  m_bEnabled = TRUE;
  m_nMin = 0;
  m_nMax = 10;
  m_nPos = 0;
  m_bDragging = FALSE;
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID);
}

void LevelSlider::SetBitmaps(RECT rcSrc, CBitmap* pBack, CBitmap* pFill) {
  CDC* pDC = GetWindowDC();
  CopyBitmapRect(pDC, &m_bmpBack, pBack, rcSrc);
  CopyBitmapRect(pDC, &m_bmpFill, pFill, rcSrc);
  ReleaseDC(pDC);
}

void LevelSlider::ShowPos(int nPos) {
  m_nPos = nPos;
  Invalidate(TRUE);
  UpdateWindow();
}

int LevelSlider::PosAt(CPoint point, bool bRelease) const {
  // From the slider's client coordinates through the screen into the
  // parent's, where m_rect lives.
  ClientToScreen(&point);
  m_pParent->ScreenToClient(&point);
  if (axis_ == Axis::kHorizontal) {
    const int x = std::max(static_cast<int>(point.x), static_cast<int>(m_rect.left));
    return ValueAt(x - m_rect.left, Width(m_rect), m_nMin, m_nMax);
  }
  int y = std::min(static_cast<int>(point.y), static_cast<int>(m_rect.bottom));
  if (!bRelease) y = std::max(y, static_cast<int>(m_rect.top));
  return ValueAt(m_rect.bottom - y, Height(m_rect), m_nMin, m_nMax);
}

// The background, and over it the fill's part that stands for the value:
// from the left edge, or standing on the bottom edge (taken from the fill's
// top rows).  Composed off screen and copied in one step.
void LevelSlider::OnPaint() {
  CPaintDC dc(this);
  const int w = Width(m_rect);
  const int h = Height(m_rect);
  RECT rcFill{0, 0, FillLength(w, m_nPos, m_nMin, m_nMax), h};
  if (axis_ == Axis::kVertical) rcFill = RECT{0, h - FillLength(h, m_nPos, m_nMin, m_nMax), w, h};

  CDC dcMem;
  dcMem.CreateCompatibleDC(&dc);
  CBitmap bmpMem;
  bmpMem.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* pOldMem = dcMem.SelectObject(&bmpMem);
  CDC dcImage;
  dcImage.CreateCompatibleDC(&dc);
  if (m_bmpBack.GetSafeHandle() != nullptr) {
    CBitmap* pOldImage = dcImage.SelectObject(&m_bmpBack);
    dcMem.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);
    dcImage.SelectObject(pOldImage);
  }
  if (m_bmpFill.GetSafeHandle() != nullptr && Width(rcFill) > 0 && Height(rcFill) > 0) {
    CBitmap* pOldImage = dcImage.SelectObject(&m_bmpFill);
    dcMem.BitBlt(rcFill.left, rcFill.top, Width(rcFill), Height(rcFill), &dcImage, 0, 0, SRCCOPY);
    dcImage.SelectObject(pOldImage);
  }
  dc.BitBlt(0, 0, w, h, &dcMem, 0, 0, SRCCOPY);
  dcImage.DeleteDC();
  dcMem.SelectObject(pOldMem);
  bmpMem.DeleteObject();
  dcMem.DeleteDC();
}

void LevelSlider::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bEnabled) {
    SetCapture();
    m_bDragging = TRUE;
    m_nDragStartPos = m_nPos;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void LevelSlider::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_nPos = PosAt(point, false);
    Invalidate(TRUE);
  }
  CWnd::OnMouseMove(nFlags, point);
}

void LevelSlider::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    // The press was elsewhere (or refused): this release sets nothing.
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  m_bDragging = FALSE;
  const int nPos = PosAt(point, true);
  m_nPos = nPos;
  m_pParent->PostMessage(WM_MARKER_CHANGED, static_cast<WPARAM>(nPos), m_nID);
  CWnd::OnLButtonUp(nFlags, point);
  ReleaseCapture();
  Invalidate(TRUE);
}

// The parent was told nothing of this drag, so the slider shows again what
// it was told last; a capture it still holds goes, since no release will
// come to end it.
void LevelSlider::CancelDrag() {
  if (!m_bDragging) return;
  m_bDragging = FALSE;
  m_nPos = m_nDragStartPos;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  Invalidate(TRUE);
}

void LevelSlider::OnCaptureChanged(CWnd* pWnd) {
  CancelDrag();
  CWnd::OnCaptureChanged(pWnd);
}

void LevelSlider::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  CancelDrag();
  Invalidate(TRUE);
}

}  // namespace vq

void CDMarker::SetPos(int nPos) { ShowPos((nPos < m_nMin || nPos > m_nMax) ? m_nMin : nPos); }

void CDMarkerV::SetPos(int nPos) { ShowPos(std::clamp(nPos, m_nMin, std::max(m_nMin, m_nMax))); }
