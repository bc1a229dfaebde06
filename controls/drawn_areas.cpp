/*
 * Maps client points to a dialog's drawn buttons and drives their hover flags from mouse moves and
 * hover notices. Each move over an area re-requests the notice, because a hover request ends once
 * it fires.
 */
#include "controls/drawn_areas.h"

#include "platform/user/winuser.h"

vq::DrawnAreas::DrawnAreas(CWnd& wnd, std::initializer_list<Area> areas, DWORD hoverMs, Repaint repaint)
    : wnd_(wnd), areas_(areas), hoverMs_(hoverMs), repaint_(repaint) {}

// Areas are tested in list order, so where rects overlap the earlier one wins.
int vq::DrawnAreas::At(CPoint point) const {
  for (std::size_t i = 0; i < areas_.size(); ++i)
    if (::PtInRect(areas_[i].pRect, point)) return static_cast<int>(i);
  return -1;
}

void vq::DrawnAreas::OnMouseMove(CPoint point) {
  // Over an area nothing is repainted yet; the flag changes only when the hover notice arrives.
  if (At(point) >= 0) {
    RequestHoverNotice(wnd_.m_hWnd, hoverMs_);
    return;
  }
  bool bAnySet = false;
  for (const Area& area : areas_) bAnySet = bAnySet || *area.pHover;
  // Outside every area, a repaint happens only when some flag was still set, so plain moves over
  // the background repaint nothing.
  if (!bAnySet) return;
  ClearHover();
  ShowChange();
}

void vq::DrawnAreas::OnMouseHover(CPoint point) {
  const int i = At(point);
  if (i >= 0) {
    *areas_[i].pHover = TRUE;
    if (areas_[i].pPartner) *areas_[i].pPartner = FALSE;
  }
  // Repaints even when the hover notice falls outside every area.
  ShowChange();
}

void vq::DrawnAreas::ClearHover() {
  for (const Area& area : areas_) *area.pHover = FALSE;
}

void vq::DrawnAreas::ShowChange() {
  if (repaint_ == Repaint::kAreas) {
    for (const Area& area : areas_) wnd_.InvalidateRect(area.pRect, FALSE);
    return;
  }
  wnd_.Invalidate(FALSE);
  wnd_.UpdateWindow();
}

void vq::RequestHoverNotice(HWND hWnd, DWORD hoverMs) {
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_HOVER;
  tme.hwndTrack = hWnd;
  tme.dwHoverTime = hoverMs;
  ::TrackMouseEvent(&tme);
}

void vq::DragByAnyPoint(CWnd& wnd, CPoint point) {
  CPoint screen = point;
  wnd.ClientToScreen(&screen);
  // HTCAPTION makes the system treat the press as one on a caption and start moving the window.
  wnd.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}
