#include "controls/png_draw.h"

#include <cstddef>
#include <cstdint>

#include "platform/gdi/pixel_math.h"

BOOL DrawPng(CDC* pDC, LPCTSTR lpszPath, int x, int y) {
  if (pDC == nullptr) return FALSE;

  CImage image;
  image.Load(lpszPath);
  if (image.IsNull()) {
    image.Destroy();
    return FALSE;
  }

  // Colours times alpha (each colour byte c becomes c * A / 255, A kept):
  // the blend below expects premultiplied pixels.  Every pixel is done on
  // its own, so the rows are walked in memory order, several pixels at once.
  if (image.GetBPP() == 32) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    BYTE* bits = static_cast<BYTE*>(image.GetBits());
    const int pitch = image.GetPitch();
    for (int row = 0; row < height; ++row) {
      // The bits are the bitmap's 32-bit pixels.
      auto* pixels = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(row) * pitch);
      vq::PremultiplyRow(pixels, static_cast<std::size_t>(width));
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
