#include "controls/png_draw.h"

BOOL DrawPng(CDC* pDC, LPCTSTR lpszPath, int x, int y) {
  if (pDC == nullptr) return FALSE;

  CImage image;
  image.Load(lpszPath);
  if (image.IsNull()) {
    image.Destroy();
    return FALSE;
  }

  // Colours times alpha: the blend below expects premultiplied pixels.
  if (image.GetBPP() == 32) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    BYTE* bits = static_cast<BYTE*>(image.GetBits());
    const int pitch = image.GetPitch();
    for (int col = 0; col < width; ++col) {
      for (int row = 0; row < height; ++row) {
        BYTE* pixel = bits + row * pitch + col * 4;
        const BYTE alpha = pixel[3];
        pixel[0] = static_cast<BYTE>(pixel[0] * alpha / 255);
        pixel[1] = static_cast<BYTE>(pixel[1] * alpha / 255);
        pixel[2] = static_cast<BYTE>(pixel[2] * alpha / 255);
      }
    }
  }

  image.Draw(pDC->m_hDC, x, y);

  ::DeleteObject(image.Detach());
  image.Destroy();
  return TRUE;
}

BOOL DrawPngAtOrigin(CDC* pDC, LPCTSTR lpszPath, int /*x*/, int /*y*/) { return DrawPng(pDC, lpszPath, 0, 0); }

void CopyBitmapRect(CDC* pDC, CBitmap* pDst, CBitmap* pSrc, RECT rcSrc) {
  if (pSrc == nullptr || pSrc->GetSafeHandle() == nullptr || pDst == nullptr) return;

  if (pDst->GetSafeHandle() != nullptr) pDst->DeleteObject();

  const int width = rcSrc.right - rcSrc.left;
  const int height = rcSrc.bottom - rcSrc.top;
  pDst->CreateCompatibleBitmap(pDC, width, height);

  CDC dcDst;
  CDC dcSrc;
  dcDst.CreateCompatibleDC(pDC);
  dcSrc.CreateCompatibleDC(pDC);
  CBitmap* pOldDst = dcDst.SelectObject(pDst);
  CBitmap* pOldSrc = dcSrc.SelectObject(pSrc);
  dcDst.StretchBlt(0, 0, width, height, &dcSrc, rcSrc.left, rcSrc.top, width, height, SRCCOPY);
  dcDst.SelectObject(pOldDst);
  dcSrc.SelectObject(pOldSrc);

  dcDst.DeleteDC();
  dcSrc.DeleteDC();
}
