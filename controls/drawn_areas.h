// vq::DrawnAreas: the pointer over the few areas that a skinned dialog
// draws as its buttons (the close button, OK, Cancel, New, Delete), which
// have no window of their own.  It tells which area a click is in and keeps
// their hover looks: a move over an area asks for WM_MOUSEHOVER after the
// dialog's hover time; the notice sets that area's hover flag and clears
// its partner's (OK and Cancel clear each other, New and Delete); a move
// over none of them clears every flag.  A change is shown either by the
// whole window repainted at once or by the areas invalidated for the next
// paint, as the dialog chooses; the dialog draws each area by its flag.
//
// The flags are the dialog's own (BOOL or int), kept where the dialog keeps
// them: members, or globals that every dialog of its kind shares.  The
// dialog builds one DrawnAreas with its window and forwards WM_MOUSEMOVE
// and WM_MOUSEHOVER to it; a test drives it by moving the pointer and
// letting the virtual clock pass the hover time.
//
// Also here: the hover request itself and the drag of a window without a
// caption by any point of it.  UI thread only.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/mfc/afxwin.h"

namespace vq {

class DrawnAreas {
 public:
  // One drawn area and the flag that it shows hovered; a hover of it
  // clears `pPartner` (null: none).
  struct Area {
    const RECT* pRect;
    int* pHover;
    int* pPartner = nullptr;
  };
  // How a change of the flags reaches the screen.
  enum class Repaint {
    kWindowNow,  // the whole window invalidated and updated at once
    kAreas,      // the areas invalidated, painted with the next paint
  };

  DrawnAreas(CWnd& wnd, std::initializer_list<Area> areas, DWORD hoverMs, Repaint repaint);

  // The position of the area holding the client point in the list given
  // at construction; -1 when it is in none.
  int At(CPoint point) const;
  // WM_MOUSEMOVE at the client point.
  void OnMouseMove(CPoint point);
  // WM_MOUSEHOVER at the client point.
  void OnMouseHover(CPoint point);
  // Every flag cleared, nothing repainted (a dialog's opening).
  void ClearHover();

 private:
  void ShowChange();

  CWnd& wnd_;
  std::vector<Area> areas_;
  DWORD hoverMs_;
  Repaint repaint_;
};

// Asks for WM_MOUSEHOVER over the window after `hoverMs` milliseconds.
void RequestHoverNotice(HWND hWnd, DWORD hoverMs);

// Lets a window without a caption be dragged from the client point
// `point`: posts it WM_NCLBUTTONDOWN with HTCAPTION at that point (in
// screen coordinates).
void DragByAnyPoint(CWnd& wnd, CPoint point);

}  // namespace vq
