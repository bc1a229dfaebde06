/*
 * Shows the splash picture in a dialog sized and centred to it, and closes the dialog when its
 * timer fires. Input messages are swallowed before dispatch.
 */
#include "app/splash.h"

#include "app/application.h"
#include "platform/gdi/afxgdi.h"

BEGIN_MESSAGE_MAP(CDlgSplash, CDialog)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgSplash::~CDlgSplash() {
  // The dialog owns the bitmap detached from the image.
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
}

BOOL CDlgSplash::OnInitDialog() {
  CDialog::OnInitDialog();
  // A missing picture gives a window of size 0 x 0; the start still waits.
  CImage image;
  image.Load(vq::ProgramFolderPath(L"Skins\\splash.png"));
  m_nWidth = image.GetWidth();
  m_nHeight = image.GetHeight();
  // Detach hands the bitmap over, so the CImage destructor leaves it alive.
  m_hBitmap = image.IsNull() ? nullptr : image.Detach();
  MoveWindow(0, 0, m_nWidth, m_nHeight);
  CenterWindow();
  SetTimer(ID_TIMER_SPLASH, kSplashMs, nullptr);
  return TRUE;
}

void CDlgSplash::OnPaint() {
  CPaintDC dc(this);
  CDC dcMem;
  dcMem.CreateCompatibleDC(&dc);
  HGDIOBJ hOld = ::SelectObject(dcMem.m_hDC, m_hBitmap);
  dc.BitBlt(0, 0, m_nWidth, m_nHeight, &dcMem, 0, 0, SRCCOPY);
  ::SelectObject(dcMem.m_hDC, hOld);
}

void CDlgSplash::OnTimer(UINT_PTR nIDEvent) {
  // The timer ends the dialog through its cancel path.
  if (nIDEvent == ID_TIMER_SPLASH) OnCancel();
  CDialog::OnTimer(nIDEvent);
}

BOOL CDlgSplash::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    // Returning TRUE marks these messages handled, so they are never dispatched.
    case WM_NCMBUTTONDOWN: return TRUE;
    default: return CDialog::PreTranslateMessage(pMsg);
  }
}
