/*
 * Wraps an existing child window in a frame whose LIMIT child clips away the window's own scroll
 * bars, and drives two skinned bars in their place. AttachToWindow builds the frame, reparents the
 * target under LIMIT and swaps in SkinScrollTargetProc. From then on, the target's WM_NCCALCSIZE
 * places the bars and posts WM_SKINSCROLL_RELAYOUT, whose handler shifts LIMIT and the target so
 * the native bars fall outside. Scroll codes from the skinned bars reach the target through
 * Forward. The target's scroll information comes back on WM_ERASEBKGND and on the 500 ms timer,
 * and m_bOp keeps the hook quiet while the frame itself sends or moves.
 */
#include "controls/skin_scroll_wnd.h"

#include "ids/resource.h"

CWnd* g_pSkinScrollOldParent = nullptr;

void vq::ResetSkinScrollForTesting() { g_pSkinScrollOldParent = nullptr; }

namespace {

constexpr UINT kHorzId = 100;
constexpr UINT kVertId = 101;
constexpr UINT kLimitId = 200;
constexpr UINT_PTR kSyncTimer = 100;

// The hook looks the frame up here on each message; once the user data is cleared to zero, it
// falls back to DefWindowProcW.
CSkinScrollWnd* FrameOf(HWND hwnd) { return reinterpret_cast<CSkinScrollWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }

bool Shown(const CWnd& wnd) { return (wnd.GetStyle() & WS_VISIBLE) != 0; }

// Only the four values that place the thumb are compared, so a change in nTrackPos or fMask alone
// causes no copy.
bool SameValues(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

// Reads the target's information of `nBar` (SIF_ALL) into `si` and sets it
// on `bar` with redraw when nMin, nMax, nPage or nPos differ from the
// bar's.  Whether it was set.
bool CopyWhenChanged(HWND hTarget, int nBar, CSkinScrollBar& bar, SCROLLINFO& si) {
  si = SCROLLINFO{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(hTarget, nBar, &si);
  SCROLLINFO mine{sizeof mine, SIF_ALL, 0, 0, 0, 0, 0};
  bar.GetScrollInfo(&mine, SIF_ALL);
  if (SameValues(si, mine)) return false;
  bar.SetScrollInfo(&si, TRUE);
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_SKINSCROLL_RELAYOUT, &CSkinScrollWnd::OnRelayout)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinScrollWnd::CSkinScrollWnd() = default;
CSkinScrollWnd::~CSkinScrollWnd() = default;

// The frame lives as long as its window.
void CSkinScrollWnd::PostNcDestroy() { delete this; }

HWND CSkinScrollWnd::Target() const { return m_wndLimit.m_hWnd ? ::GetWindow(m_wndLimit.m_hWnd, GW_CHILD) : nullptr; }

BOOL CSkinScrollWnd::AttachToWindow(CWnd* pWnd, HBITMAP hBmp) {
  m_hBmp = hBmp;
  BITMAP bm{};
  ::GetObjectW(hBmp, sizeof bm, &bm);
  // The skin is 9 cells wide, so a 144-pixel bitmap gives bars 16 pixels thick; if GetObjectW
  // fills nothing, the width is 0.
  m_nScrollWidth = bm.bmWidth / 9;

  CWnd* pParent = pWnd->GetParent();
  CRect rc;
  pWnd->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  // The frame takes over the border and client edge, so the target shrinks by their width on each
  // side.
  CRect rcT(0, 0, rc.Width(), rc.Height());
  const UINT nID = static_cast<UINT>(pWnd->GetDlgCtrlID());
  const DWORD dwStyle = pWnd->GetStyle();
  const DWORD dwExStyle = pWnd->GetExStyle();

  DWORD dwFrameStyle = WS_CHILD | (dwStyle & WS_VISIBLE);
  DWORD dwFrameExStyle = dwExStyle & WS_EX_TOOLWINDOW;
  if (dwStyle & WS_BORDER) {
    dwFrameStyle |= WS_BORDER;
    pWnd->ModifyStyle(WS_BORDER, 0);
    rcT.right -= 2 * GetSystemMetrics(SM_CXBORDER);
    rcT.bottom -= 2 * GetSystemMetrics(SM_CXBORDER);
  }
  if (dwExStyle & WS_EX_CLIENTEDGE) {
    pWnd->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    rcT.right -= 2 * GetSystemMetrics(SM_CXEDGE);
    rcT.bottom -= 2 * GetSystemMetrics(SM_CXEDGE);
    dwFrameExStyle |= WS_EX_CLIENTEDGE;
  }

  // The frame takes the target's rectangle and control id; of the target's styles, only
  // visibility, WS_EX_TOOLWINDOW and the border bits carry over.
  CreateEx(dwFrameExStyle, AfxRegisterWndClass(0), L"SkinScrollBarFrame", dwFrameStyle, rc, pParent, nID);
  // LIMIT and both bars start empty, and the bars start hidden; the layout that follows the
  // target's WM_NCCALCSIZE sizes and shows them.
  m_wndLimit.Create(nullptr, L"LIMIT", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kLimitId);
  m_sbHorz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kHorzId);
  m_sbVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVertId);
  m_sbHorz.SetBitmap(m_hBmp);
  m_sbVert.SetBitmap(m_hBmp);

  // RemoveSkinScroll reparents the target to this window last.
  g_pSkinScrollOldParent = pParent;
  ::SetParent(pWnd->m_hWnd, m_wndLimit.m_hWnd);
  SetWindowLongPtrW(pWnd->m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The user data is set before the hook goes in, because the hook finds the frame there on its
  // first message.
  m_pfnOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(pWnd->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinScrollTargetProc)));

  pWnd->MoveWindow(&rcT, TRUE);
  SetTimer(kSyncTimer, 500, nullptr);
  return TRUE;
}

// ---- the target's procedure -----------------------------------------------------

LRESULT CALLBACK SkinScrollTargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSkinScrollWnd* pFrame = FrameOf(hwnd);
  if (!pFrame) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) {
    // Only the hook goes here: the target is not moved, and no other window
    // is destroyed or told anything, while it is being destroyed.
    WNDPROC pfnOld = pFrame->m_pfnOldProc;
    pFrame->TargetDestroyed(hwnd);
    return CallWindowProcW(pfnOld, hwnd, msg, wParam, lParam);
  }
  // The window rectangle the client rectangle is asked for: the bars are
  // placed in the target's window coordinates, which are the frame's.
  RECT rcWindow{0, 0, 0, 0};
  // This is saved before the old procedure overwrites rgrc[0] with the client rectangle.
  if (msg == WM_NCCALCSIZE && wParam) rcWindow = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
  const LRESULT lr = CallWindowProcW(pFrame->m_pfnOldProc, hwnd, msg, wParam, lParam);
  // The old procedure always runs first; during the frame's own sends and layouts, the hook stops
  // there.
  if (pFrame->m_bOp) return lr;
  const DWORD dwStyle = StyleOf(hwnd);
  if (msg == WM_ERASEBKGND) {
    for (int nBar : {SB_VERT, SB_HORZ}) {
      if (!(dwStyle & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
      CSkinScrollBar& bar = nBar == SB_VERT ? pFrame->m_sbVert : pFrame->m_sbHorz;
      SCROLLINFO si;
      // The comparison is unsigned, so with nMax 99 and nPage 100 the result is 99 >= 100, false,
      // and the bar is disabled.
      if (CopyWhenChanged(hwnd, nBar, bar, si)) bar.EnableWindow(static_cast<UINT>(si.nMax) >= si.nPage);
    }
  } else if (msg == WM_NCCALCSIZE && wParam) {
    RECT& rcClient = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
    // The native bar is b wide and the skinned one w; widening the client area by b - w leaves a
    // native strip exactly w wide for the skinned bar to cover, so with b 17 and w 12 the edge
    // moves 5 pixels.
    const int w = pFrame->m_nScrollWidth;
    const int b = GetSystemMetrics(SM_CXVSCROLL);
    const bool bLeft = (ExStyleOf(hwnd) & WS_EX_LEFTSCROLLBAR) != 0;
    const bool bVert = (dwStyle & WS_VSCROLL) != 0;
    const bool bHorz = (dwStyle & WS_HSCROLL) != 0;
    if (bVert) {
      if (bLeft)
        rcClient.left += w - b;
      else
        rcClient.right += b - w;
    }
    if (bHorz) rcClient.bottom += b - w;
    CRect r(rcClient);
    r.OffsetRect(-rcWindow.left, -rcWindow.top);
    const CRect rcVert = bLeft ? CRect(r.left - w, 0, r.left, r.bottom) : CRect(r.right, 0, r.right + w, r.bottom);
    const CRect rcHorz(bLeft ? r.left : 0, r.bottom, r.right, r.bottom + w);
    // The corner cell is needed only when both bars show, and its side follows the vertical bar.
    pFrame->m_nCorner = bVert && bHorz ? (bLeft ? 1 : 2) : 0;
    if (bVert) {
      pFrame->m_sbVert.MoveWindow(&rcVert, TRUE);
      pFrame->m_sbVert.ShowWindow(SW_SHOW);
    } else {
      pFrame->m_sbVert.ShowWindow(SW_HIDE);
    }
    if (bHorz) {
      pFrame->m_sbHorz.MoveWindow(&rcHorz, TRUE);
      pFrame->m_sbHorz.ShowWindow(SW_SHOW);
    } else {
      pFrame->m_sbHorz.ShowWindow(SW_HIDE);
    }
    // The frame's layout is posted, so LIMIT and the target move only after this WM_NCCALCSIZE
    // returns; wParam is the WS_VSCROLL bit and lParam the WS_EX_LEFTSCROLLBAR bit.
    pFrame->PostMessage(WM_SKINSCROLL_RELAYOUT, dwStyle & WS_VSCROLL, ExStyleOf(hwnd) & WS_EX_LEFTSCROLLBAR);
  }
  return lr;
}

void CSkinScrollWnd::TargetDestroyed(HWND hwnd) {
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldProc));
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  m_pfnOldProc = nullptr;
  g_pSkinScrollOldParent = nullptr;
  // The target alone is going: the empty frame follows it afterwards.
  if (!m_bGoing) PostMessage(WM_CLOSE);
}

// ---- the frame ------------------------------------------------------------------

LRESULT CSkinScrollWnd::OnRelayout(WPARAM wParam, LPARAM lParam) {
  HWND hTarget = Target();
  if (!hTarget) return 0;
  // This keeps the moves below from running the hook's layout and sync again.
  m_bOp = TRUE;
  const int w = m_nScrollWidth;
  CRect c;
  GetClientRect(&c);
  const int bottom = Shown(m_sbHorz) ? c.bottom - w : c.bottom;
  CRect rcLimit(c.left, c.top, c.right, bottom);
  int x = c.left;
  // With a left bar, LIMIT starts w in and the target sits w to its left, clipping the left strip;
  // with a right bar, a 200-wide frame and w 16, LIMIT spans 0..184 while the target stays 200
  // wide.
  if (wParam && lParam) {
    rcLimit.left = c.left + w;
    x = c.left - w;
  } else if (wParam) {
    rcLimit.right = c.right - w;
  }
  m_wndLimit.MoveWindow(&rcLimit, TRUE);
  ::SetWindowPos(hTarget, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bOp = FALSE;
  return 0;
}

void CSkinScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  Forward(WM_VSCROLL, SB_VERT, nSBCode, nPos, pScrollBar);
}

void CSkinScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  Forward(WM_HSCROLL, SB_HORZ, nSBCode, nPos, pScrollBar);
}

// A skinned bar's code to the target as if from its own bar; then, unless
// the thumb is being dragged (the bar's track position rules then), the
// target's information back to the bar.
void CSkinScrollWnd::Forward(UINT msg, int nBar, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  HWND hTarget = Target();
  if (!hTarget) return;
  m_bOp = TRUE;
  ::SendMessageW(hTarget, msg, MAKEWPARAM(static_cast<WORD>(nSBCode), static_cast<WORD>(nPos)), 0);
  m_bOp = FALSE;
  // THUMBTRACK skips the read-back so a drag is not pulled back to the target's position; IsWindow
  // covers a target that destroyed itself while handling the code.
  if (nSBCode != SB_THUMBTRACK && pScrollBar && ::IsWindow(hTarget)) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(hTarget, nBar, &si);
    pScrollBar->SetScrollInfo(&si, TRUE);
  }
}

void CSkinScrollWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Nothing moves at zero size or before LIMIT exists, since CreateEx already sends WM_SIZE.
  if (cx == 0 || cy == 0 || !m_wndLimit.m_hWnd) return;
  // The target fills the frame's whole client size, and the part outside LIMIT, its native bars,
  // is clipped.
  if (HWND hTarget = Target()) ::MoveWindow(hTarget, 0, 0, cx, cy, TRUE);
}

void CSkinScrollWnd::SyncBar(int nBar, CSkinScrollBar& bar) {
  // While the thumb is dragged, the bar's position rules until the drag ends.
  if (!Shown(bar) || bar.m_bDragging) return;
  SCROLLINFO si;
  CopyWhenChanged(Target(), nBar, bar, si);
}

void CSkinScrollWnd::OnTimer(UINT_PTR) {
  if (!Target()) return;
  SyncBar(SB_VERT, m_sbVert);
  SyncBar(SB_HORZ, m_sbHorz);
}

void CSkinScrollWnd::OnPaint() {
  CPaintDC dc(this);
  if (m_nCorner == 0 || !m_hBmp) return;
  const int w = m_nScrollWidth;
  CRect c;
  GetClientRect(&c);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  HGDIOBJ old = mem.SelectObject(static_cast<HGDIOBJ>(m_hBmp));
  // This draws corner column 8: row 1 at the bottom-left for a left vertical bar, row 0 at the
  // bottom-right otherwise.
  if (m_nCorner == 1)
    dc.BitBlt(c.left, c.bottom - w, w, w, &mem, 8 * w, w, SRCCOPY);
  else
    dc.BitBlt(c.right - w, c.bottom - w, w, w, &mem, 8 * w, 0, SRCCOPY);
  mem.SelectObject(old);
  mem.DeleteDC();
}

void CSkinScrollWnd::OnDestroy() {
  // This is set before the children are destroyed, so TargetDestroyed posts no WM_CLOSE to a frame
  // that is already going.
  m_bGoing = TRUE;
  KillTimer(kSyncTimer);
  CWnd::OnDestroy();
}

// ---- undoing it -----------------------------------------------------------------

BOOL RemoveSkinScroll(CWnd* pWnd) {
  HWND hwnd = pWnd->GetSafeHwnd();
  CSkinScrollWnd* pFrame = hwnd ? FrameOf(hwnd) : nullptr;
  if (!pFrame) return TRUE;
  CRect r;
  pFrame->GetWindowRect(&r);
  CWnd* pFrameParent = pFrame->GetParent();
  if (pFrameParent) pFrameParent->ScreenToClient(&r);
  // The hook is taken out before any reparenting, so the moves that follow never reach it.
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pFrame->m_pfnOldProc));
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (pFrameParent) ::SetParent(hwnd, pFrameParent->m_hWnd);
  // A recorded original parent overrides the frame's parent.
  if (g_pSkinScrollOldParent) ::SetParent(hwnd, g_pSkinScrollOldParent->m_hWnd);
  ::MoveWindow(hwnd, r.left, r.top, r.Width(), r.Height(), TRUE);
  g_pSkinScrollOldParent = nullptr;
  pFrame->DestroyWindow();  // deletes the frame
  return TRUE;
}
