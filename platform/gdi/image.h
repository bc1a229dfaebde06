// CImage: a DIB-section image loaded from a PNG file, as the skinned windows
// use it.  An image with alpha (an alpha channel or transparency in the file)
// loads as 32 bpp with straight alpha and "has an alpha channel"; any other
// image loads as 24 bpp.  Pixels are always stored 4 bytes each (B, G, R, A)
// in top-down rows, so GetPitch is width*4 at both depths.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

using HRESULT = LONG;
#ifndef S_OK
#define S_OK 0
#define S_FALSE 1
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

namespace vq {

// Every path CImage::Load failed on (missing, unreadable or damaged file)
// since the last reset, each once, spelled as the caller gave it.  DrawPng
// loads through CImage, so a window test reads here whether every image
// its window asked for was there.  Any thread.
std::vector<std::wstring> ImageLoadFailuresForTesting();
void ResetImageLoadFailuresForTesting();

// CImage::Load keeps the decoded pixels of the files it loaded last, so an
// unchanged file is decoded once per run: a file whose device, inode, size,
// modification or change time differ is decoded again.  Each load gets its
// own copy of the pixels.  The pixels kept are bounded by kImageCacheBytes
// (the program's skins take about 11 MB decoded), the least recently used
// going first; a larger image is never kept.  Any thread.
constexpr std::size_t kImageCacheBytes = std::size_t{32} << 20;

struct ImageCacheStats {
  std::size_t decodes = 0;  // files decoded and offered to the cache
  std::size_t hits = 0;     // loads served from the cache
  std::size_t entries = 0;
  std::size_t bytes = 0;  // the pixels kept
};
ImageCacheStats ImageCacheStatsForTesting();
void ClearImageCacheForTesting();  // the cache emptied and its counts zeroed

}  // namespace vq

class CImage {
 public:
  static constexpr DWORD createAlphaChannel = 0x01;
  enum DIBOrientation { DIBOR_DEFAULT, DIBOR_TOPDOWN, DIBOR_BOTTOMUP };

  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  HRESULT Load(LPCTSTR path);        // a program path; S_OK or E_FAIL (the image stays empty, the path recorded)
  HRESULT Save(LPCTSTR path) const;  // PNG
  BOOL Create(int width, int height, int bpp, DWORD flags = 0);
  void Destroy();  // deletes the bitmap
  void Attach(HBITMAP bitmap, DIBOrientation orientation = DIBOR_DEFAULT);
  HBITMAP Detach();  // gives up the bitmap without deleting it

  bool IsNull() const { return m_hBitmap == nullptr; }
  bool IsDIBSection() const { return true; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBPP() const { return m_nBPP; }
  int GetPitch() const { return m_nWidth * 4; }
  void* GetBits();
  const void* GetBits() const;
  void* GetPixelAddress(int x, int y);
  const void* GetPixelAddress(int x, int y) const;
  bool HasAlphaChannel() const { return m_bHasAlphaChannel; }
  operator HBITMAP() const { return m_hBitmap; }

  // With an alpha channel: AlphaBlend with per-pixel (premultiplied) alpha;
  // otherwise a SRCCOPY copy.
  BOOL Draw(HDC dc, int x, int y) const;
  BOOL Draw(HDC dc, int x, int y, int w, int h) const;
  BOOL Draw(HDC dc, const RECT& dst) const;
  BOOL Draw(HDC dc, const RECT& dst, const RECT& src) const;
  BOOL Draw(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh) const;
  BOOL BitBlt(HDC dc, int x, int y, DWORD rop = SRCCOPY) const;
  BOOL AlphaBlend(HDC dc, int x, int y, BYTE constantAlpha = 0xFF, BYTE op = AC_SRC_OVER) const;

  // A memory DC with the image selected; balanced by ReleaseDC.
  HDC GetDC() const;
  void ReleaseDC() const;

 private:
  void Take(HBITMAP bitmap);

  HBITMAP m_hBitmap = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBPP = 0;
  bool m_bHasAlphaChannel = false;
  mutable HDC m_hDC = nullptr;
  mutable HGDIOBJ m_hOldBitmap = nullptr;
  mutable int m_nDCRefCount = 0;
};
