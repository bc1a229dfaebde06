// CSkinScrollWnd: skinned scroll bars for an existing child window (the
// target) that has window scroll bars, without changing the target's own
// scrolling code.
//
// The frame takes the target's place, id and border in its parent.  Inside
// it a clip child "LIMIT" (id 200) holds the target, placed so that the
// target's own scroll bars fall outside LIMIT and are clipped away; two
// CSkinScrollBar controls (horizontal id 100, vertical id 101) stand where
// those bars would show.  The target's window procedure is replaced by
// SkinScrollTargetProc (its user data holds the frame): after the target's
// own procedure it narrows the target's bars to the skin's width in
// WM_NCCALCSIZE and lays the skinned bars out, and after WM_ERASEBKGND it
// copies the target's scroll information to them.  What the user does on
// a skinned bar reaches the target as WM_VSCROLL/WM_HSCROLL with lParam 0,
// as if from its own bar; a 500 ms timer (id 100) catches scrolling the
// target did by itself.
//
//   auto* pFrame = new CSkinScrollWnd;
//   pFrame->AttachToWindow(&m_wndList, hSkin);   // hSkin: bitmap 129
//
// The frame is created with new and deletes itself when its window goes
// (the target's parent destroyed, or the target destroyed: the frame then
// closes itself afterwards).  RemoveSkinScroll undoes the attachment while
// the target lives.  The skin bitmap stays the attaching window's.  One
// skinned window per process (g_pSkinScrollOldParent).  UI thread only.
#pragma once

#include "controls/skin_scroll_bar.h"
#include "platform/mfc/afxwin.h"

class CSkinScrollWnd : public CWnd {
 public:
  CSkinScrollWnd();
  ~CSkinScrollWnd() override;

  // Frames `pWnd` with the skin `hBmp` (9 x 3 cells; the cell width is the
  // bars' thickness).  TRUE.
  BOOL AttachToWindow(CWnd* pWnd, HBITMAP hBmp);

  CSkinScrollBar m_sbHorz;
  CSkinScrollBar m_sbVert;
  CWnd m_wndLimit;
  int m_nScrollWidth = 16;  // w
  HBITMAP m_hBmp = nullptr;
  BOOL m_bOp = FALSE;  // the frame is sending into the target or laying out: the target syncs nothing
  int m_nCorner = 0;   // 0 none, 1 both bars with the vertical one on the left, 2 on the right
  WNDPROC m_pfnOldProc = nullptr;

 protected:
  void PostNcDestroy() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnRelayout(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT CALLBACK SkinScrollTargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The target: LIMIT's first child; NULL once it is gone.
  HWND Target() const;
  void Forward(UINT msg, int nBar, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Copies the target's information of `nBar` to `bar` when they differ,
  // unless the bar is hidden or its thumb is being dragged.
  void SyncBar(int nBar, CSkinScrollBar& bar);
  // The target is being destroyed: give it its own procedure back and, unless
  // the frame is going already, close the frame once that is over.
  void TargetDestroyed(HWND hwnd);

  BOOL m_bGoing = FALSE;  // the frame's own window is being destroyed
};

// The window procedure that replaces the target's.
LRESULT CALLBACK SkinScrollTargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Undoes the attachment of `pWnd`: the target back under its parent at the
// frame's place, the frame destroyed (and so deleted).  TRUE, also when
// `pWnd` has no frame.
BOOL RemoveSkinScroll(CWnd* pWnd);

// The parent of the skinned window at the time it was attached.
extern CWnd* g_pSkinScrollOldParent;

namespace vq {
// Puts g_pSkinScrollOldParent back to NULL.
void ResetSkinScrollForTesting();
}  // namespace vq
