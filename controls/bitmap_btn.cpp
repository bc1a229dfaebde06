/*
 * Draws a skinned owner-drawn button from four state bitmaps plus an optional caption, and keeps
 * its hover look through pointer capture. SetBitmaps fills the state images before the first
 * paint, and PreSubclassWindow makes the control owner-drawn so that DrawItem paints it. The mouse
 * handlers set m_bHover, take or release capture and repaint. DrawItem reads m_bHover, m_bChecked
 * and the item state to pick an image and a caption colour. Each mouse move that is not skipped,
 * and each release, is posted on to the parent.
 */
#include "controls/bitmap_btn.h"

#include "controls/png_draw.h"

BEGIN_MESSAGE_MAP(CBitmapBtn, CButton)
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBitmapBtn::CBitmapBtn()
    : m_nFontHeight(14),
      m_nAlign(1),
      m_nTextOffsetX(0),
      m_bChecked(FALSE),
      m_bHover(FALSE),
      m_clrText(RGB(253, 253, 253)),
      m_clrTextHover(RGB(253, 253, 253)),
      m_clrTextDisabled(RGB(253, 253, 253)),
      m_clrTextPressed(RGB(253, 253, 253)) {}

// The four state bitmaps filled by SetBitmaps belong to the button, so they are deleted here.
CBitmapBtn::~CBitmapBtn() {
  m_bmpNormal.DeleteObject();
  m_bmpHover.DeleteObject();
  m_bmpPressed.DeleteObject();
  m_bmpDisabled.DeleteObject();
}

// Each of the four state bitmaps is filled by CopyBitmapRect from its source and rcSrc, with the
// window DC as the reference. The border and tab-stop styles are then dropped, so the skin alone
// shows the button.
void CBitmapBtn::SetBitmaps(RECT rcSrc, CBitmap* pNormal, CBitmap* pHover, CBitmap* pPressed, CBitmap* pDisabled) {
  CDC* pDC = GetWindowDC();
  CopyBitmapRect(pDC, &m_bmpNormal, pNormal, rcSrc);
  CopyBitmapRect(pDC, &m_bmpHover, pHover, rcSrc);
  CopyBitmapRect(pDC, &m_bmpPressed, pPressed, rcSrc);
  CopyBitmapRect(pDC, &m_bmpDisabled, pDisabled, rcSrc);
  ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
  ReleaseDC(pDC);
}

void CBitmapBtn::SetCheck(int nCheck) {
  // Repaints only on a real change, so repeated calls with the same state cost nothing.
  if (m_bChecked != nCheck) {
    m_bChecked = nCheck;
    Invalidate(TRUE);
  }
}

void CBitmapBtn::SetText(const CString& strText) { m_strText = strText; }

CString CBitmapBtn::GetText() const { return m_strText; }

void CBitmapBtn::PreSubclassWindow() {
  // Keeps the low word of the style (the button type and flags) and adds BS_OWNERDRAW, so that the
  // system sends WM_DRAWITEM and DrawItem paints the button; TRUE asks for a redraw.
  SendMessage(BM_SETSTYLE, LOWORD(GetStyle()) | BS_OWNERDRAW, TRUE);
  ModifyStyle(WS_TABSTOP, 0);
  CButton::PreSubclassWindow();
}

void CBitmapBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  const BOOL bDisabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;

  CDC dcImage;
  dcImage.CreateCompatibleDC(pDC);
  CBitmap* pImage;
  // Precedence is disabled, then checked, then pressed, then hover, then normal; checked and
  // pressed share the pressed image.
  if (bDisabled)
    pImage = &m_bmpDisabled;
  else if (m_bChecked)
    pImage = &m_bmpPressed;
  else if (bSelected)
    pImage = &m_bmpPressed;
  else if (m_bHover)
    pImage = &m_bmpHover;
  else
    pImage = &m_bmpNormal;
  CBitmap* pOldImage = dcImage.SelectObject(pImage);

  CRect rcClient;
  GetClientRect(&rcClient);
  const int w = rcClient.Width();
  const int h = rcClient.Height();

  // Without a caption the state image is copied straight onto the target, and the DC is restored
  // before the early return.
  if (m_strText.IsEmpty()) {
    pDC->BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);
    dcImage.SelectObject(pOldImage);
    dcImage.DeleteDC();
    return;
  }

  // The caption goes onto a copy of the state image, then everything onto
  // the target in one step.
  CDC dcMem;
  dcMem.CreateCompatibleDC(pDC);
  CBitmap bmpMem;
  bmpMem.CreateCompatibleBitmap(pDC, w, h);
  CBitmap* pOldMem = dcMem.SelectObject(&bmpMem);
  dcMem.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);
  dcMem.SetBkMode(TRANSPARENT);

  // The caption colour has its own precedence: hover first, then disabled, then pressed or
  // checked, otherwise the normal colour.
  COLORREF clrText = m_clrText;
  if (m_bHover)
    clrText = m_clrTextHover;
  else if (bDisabled)
    clrText = m_clrTextDisabled;
  else if (bSelected || m_bChecked)
    clrText = m_clrTextPressed;
  dcMem.SetTextColor(clrText);

  CFont font;
  // Weight 400 (normal) at m_nFontHeight pixels, with Arial when no font name has been set.
  font.CreateFont(m_nFontHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_MODERN,
                  m_strFontName.IsEmpty() ? L"Arial" : static_cast<LPCTSTR>(m_strFontName));
  CFont* pOldFont = dcMem.SelectObject(&font);

  CRect rcText = rcClient;
  // The caption area is the client rect inset by 4 pixels on the left and 5 on the right, for
  // every alignment.
  rcText.left += 4;
  rcText.right -= 5;
  // The formats as the layout uses them (0x8825, 0x8824, 0x8826, 0x8136).
  switch (m_nAlign) {
    case 0:
      dcMem.DrawText(m_strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      break;
    case 1:
      // Only a positive offset moves the left edge; zero or a negative value leaves the 4-pixel
      // inset alone.
      if (m_nTextOffsetX >= 1) rcText.left += m_nTextOffsetX;
      dcMem.DrawText(m_strText, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      break;
    case 2:
      dcMem.DrawText(m_strText, &rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      break;
    case kAlignCentreWrapped: {
      // Centred lines broken at blanks, the block centred vertically.
      CRect rcCalc = rcText;
      // DT_CALCRECT draws nothing; it only widens or narrows rcCalc to the height of the wrapped
      // block. For example, with a 40-pixel rect and a 30-pixel block, top moves down by 5. A
      // 50-pixel block gives -5, which moves top up, and DT_NOCLIP lets the lines spill past the
      // rect.
      dcMem.DrawText(m_strText, &rcCalc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
      rcText.top += (rcText.Height() - rcCalc.Height()) / 2;
      dcMem.DrawText(m_strText, &rcText, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
      break;
    }
    default:
      dcMem.DrawText(m_strText, &rcText,
                     DT_RIGHT | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
      break;
  }

  // The font and the bitmaps are deselected before they are deleted, and the DCs are deleted last.
  dcMem.SelectObject(pOldFont);
  font.DeleteObject();
  pDC->BitBlt(0, 0, w, h, &dcMem, 0, 0, SRCCOPY);
  dcMem.SelectObject(pOldMem);
  bmpMem.DeleteObject();
  dcMem.DeleteDC();
  dcImage.SelectObject(pOldImage);
  dcImage.DeleteDC();
}

// The owner is preferred, and the parent is used only when there is no owner.
CWnd* CBitmapBtn::OwnerOrParent() const {
  CWnd* pOwner = GetOwner();
  return pOwner != nullptr ? pOwner : GetParent();
}

void CBitmapBtn::OnMouseMove(UINT nFlags, CPoint point) {
  CButton::OnMouseMove(nFlags, point);

  // A drag that began elsewhere and enters the button with the left button held lights nothing,
  // and the move is not relayed to the parent either.
  if ((nFlags & MK_LBUTTON) && !m_bHover) return;

  CWnd* pActive = CWnd::GetActiveWindow();
  CWnd* pOwner = OwnerOrParent();

  // While the button holds capture, or without an active window or an owner, the window under the
  // pointer decides whether the pointer has left. A negative x means the pointer is left of the
  // button.
  if (CWnd::GetCapture() == this || pActive == nullptr || pOwner == nullptr) {
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CWnd* pUnder = CWnd::FromHandle(::WindowFromPoint(ptScreen));
    if ((pUnder != nullptr && pUnder->m_hWnd != m_hWnd) || point.x < 0) {
      if (m_bHover) {
        m_bHover = FALSE;
        Invalidate(TRUE);
      }
      // A press that began on the button keeps the capture through the drag; only a move without
      // the left button releases it.
      if (!(nFlags & MK_LBUTTON)) ReleaseCapture();
    }
  } else if (point.x >= 0) {
    // The first move over an uncaptured button turns hover on and captures the pointer, so that
    // the move that leaves is still seen here.
    m_bHover = TRUE;
    SetCapture();
    Invalidate(TRUE);
    SetActiveWindow();
  }

  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  // The parent gets the point in screen coordinates in lParam, not its own client coordinates.
  GetParent()->PostMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(ptScreen.x, ptScreen.y));
}

void CBitmapBtn::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd* pOwner = OwnerOrParent();
  // Activates the owner first, so that the press lands in the active window.
  if (pOwner != nullptr && pOwner != CWnd::GetActiveWindow()) pOwner->SetActiveWindow();
  CButton::OnLButtonDown(nFlags, point);
}

void CBitmapBtn::OnLButtonUp(UINT nFlags, CPoint point) {
  CButton::OnLButtonUp(nFlags, point);
  // The parent is told of each release, with no flags or position.
  GetParent()->PostMessage(WM_LBUTTONUP, 0, 0);
}

void CBitmapBtn::OnCaptureChanged(CWnd* pWnd) {
  if (m_bHover) {
    // Only a capture the button still holds: one that another window has
    // taken meanwhile stays with it.
    if (CWnd::GetCapture() == this) ReleaseCapture();
    Invalidate(TRUE);
  }
  CButton::OnCaptureChanged(pWnd);
}

void CBitmapBtn::OnKillFocus(CWnd* pNewWnd) {
  CButton::OnKillFocus(pNewWnd);
  // Losing focus always drops the hover look, whether or not the pointer is still over the button.
  m_bHover = FALSE;
  Invalidate(TRUE);
}

// Nothing is erased, so Invalidate(TRUE) leaves the old pixels until DrawItem copies the image
// over the client area.
BOOL CBitmapBtn::OnEraseBkgnd(CDC* /*pDC*/) { return FALSE; }
