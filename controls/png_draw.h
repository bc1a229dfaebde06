// Drawing PNG skin images: DrawPng blends a PNG file into a DC at a point
// (premultiplying the image's alpha first), DrawPngAtOrigin does the same at
// (0, 0), CopyBitmapRect cuts a rectangle of a bitmap into a new bitmap.
// Nothing is cached: every call reads and decodes its file again.
#pragma once

#include "platform/gdi/afxgdi.h"

BOOL DrawPng(CDC* pDC, LPCTSTR lpszPath, int x, int y);
BOOL DrawPngAtOrigin(CDC* pDC, LPCTSTR lpszPath, int x, int y);
void CopyBitmapRect(CDC* pDC, CBitmap* pDst, CBitmap* pSrc, RECT rcSrc);
