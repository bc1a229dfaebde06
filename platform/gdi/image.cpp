#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/image.h"
#include "platform/gdi/png.h"

namespace {

// The paths CImage::Load failed on, each once, in the order of their first
// failure.  A program that repaints over a missing skin fails on the same
// few paths again and again, so the record stays small; the bound keeps it
// so even for a caller that makes up new paths.
constexpr std::size_t kMaxRecordedFailures = 256;

struct LoadFailures {
  std::mutex mutex;
  std::vector<std::wstring> paths;
};

LoadFailures& Failures() {
  static auto* failures = new LoadFailures;  // lives to the end of the process, as images may load at exit
  return *failures;
}

void RecordLoadFailure(LPCTSTR path) {
  const std::wstring spelled = path ? path : L"";
  LoadFailures& f = Failures();
  std::lock_guard lock(f.mutex);
  if (f.paths.size() < kMaxRecordedFailures && std::find(f.paths.begin(), f.paths.end(), spelled) == f.paths.end())
    f.paths.push_back(spelled);
}

// The decoded images of the files loaded last, so a skin drawn on every
// paint is decoded once per run.  An entry is the file's identity as stat
// gives it (device, inode, size, modification and change times): a file
// replaced or rewritten on disk is decoded again.  Every load gets its own
// copy of the pixels (callers may draw into a loaded image).  The entries
// used least recently go first when their pixels pass kImageCacheBytes.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool StampOf(const std::string& file, FileStamp& stamp) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

struct CachedImage {
  std::string file;
  FileStamp stamp;
  std::shared_ptr<const vq::PngImage> png;
  std::size_t Bytes() const { return png->pixels.size() * sizeof(std::uint32_t); }
};

struct ImageCache {
  std::mutex mutex;
  std::list<CachedImage> entries;  // the most recently used first
  std::size_t bytes = 0;
  vq::ImageCacheStats stats;

  std::shared_ptr<const vq::PngImage> Find(const std::string& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->file != file) continue;
      if (!(it->stamp == stamp)) {
        bytes -= it->Bytes();
        entries.erase(it);
        return nullptr;
      }
      entries.splice(entries.begin(), entries, it);
      ++stats.hits;
      return it->png;
    }
    return nullptr;
  }

  void Add(const std::string& file, const FileStamp& stamp, std::shared_ptr<const vq::PngImage> png) {
    std::lock_guard lock(mutex);
    ++stats.decodes;
    CachedImage entry{file, stamp, std::move(png)};
    if (entry.Bytes() > vq::kImageCacheBytes) return;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->file == file) {  // decoded twice at once on two threads
        bytes -= it->Bytes();
        entries.erase(it);
        break;
      }
    }
    bytes += entry.Bytes();
    entries.push_front(std::move(entry));
    while (bytes > vq::kImageCacheBytes) {
      bytes -= entries.back().Bytes();
      entries.pop_back();
    }
  }

  void Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
    bytes = 0;
    stats = {};
  }
};

ImageCache& Cache() {
  static auto* cache = new ImageCache;  // lives to the end of the process, as images may load at exit
  return *cache;
}

// The decoded file, from the cache while the file is unchanged.
std::shared_ptr<const vq::PngImage> DecodedPng(const std::string& file) {
  FileStamp before;
  if (!StampOf(file, before)) return nullptr;
  if (auto cached = Cache().Find(file, before)) return cached;
  auto png = std::make_shared<vq::PngImage>();
  if (!vq::ReadPng(file, *png)) return nullptr;
  FileStamp after;
  if (StampOf(file, after) && after == before) Cache().Add(file, before, png);  // not one replaced while read
  return png;
}

HBITMAP LoadPngBitmap(LPCTSTR path, bool* alpha) {
  if (!path) return nullptr;
  const auto png = DecodedPng(vq::MapPathUtf8(path));
  if (!png) return nullptr;
  *alpha = png->alpha;
  vq::PixelVector pixels(png->pixels.size());  // left as the memory was, then copied in one go
  std::memcpy(pixels.data(), png->pixels.data(), pixels.size() * sizeof(std::uint32_t));
  return vq::gdi::NewBitmap(png->width, png->height, png->alpha ? 32 : 24, true, std::move(pixels));
}

}  // namespace

namespace vq {

std::vector<std::wstring> ImageLoadFailuresForTesting() {
  LoadFailures& f = Failures();
  std::lock_guard lock(f.mutex);
  return f.paths;
}

void ResetImageLoadFailuresForTesting() {
  LoadFailures& f = Failures();
  std::lock_guard lock(f.mutex);
  f.paths.clear();
}

ImageCacheStats ImageCacheStatsForTesting() {
  ImageCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  ImageCacheStats stats = cache.stats;
  stats.entries = cache.entries.size();
  stats.bytes = cache.bytes;
  return stats;
}

void ClearImageCacheForTesting() { Cache().Clear(); }

}  // namespace vq

CImage::~CImage() { Destroy(); }

HRESULT CImage::Load(LPCTSTR path) {
  Destroy();
  bool alpha = false;
  HBITMAP bm = LoadPngBitmap(path, &alpha);
  if (!bm) {
    RecordLoadFailure(path);
    return E_FAIL;
  }
  Take(bm);
  m_bHasAlphaChannel = alpha;
  return S_OK;
}

HRESULT CImage::Save(LPCTSTR path) const {
  auto surface = vq::SurfaceOfBitmap(m_hBitmap);
  if (!surface || !path) return E_FAIL;
  return vq::WritePng(vq::MapPathUtf8(path), *surface, m_bHasAlphaChannel) ? S_OK : E_FAIL;
}

BOOL CImage::Create(int width, int height, int bpp, DWORD flags) {
  Destroy();
  if (bpp != 24 && bpp != 32) return FALSE;
  HBITMAP bm = vq::gdi::NewBitmap(width, height, bpp, true);
  if (!bm) return FALSE;
  Take(bm);
  m_bHasAlphaChannel = bpp == 32 && (flags & createAlphaChannel);
  return TRUE;
}

void CImage::Take(HBITMAP bitmap) {
  m_hBitmap = bitmap;
  BITMAP bm{};
  ::GetObjectW(bitmap, sizeof bm, &bm);
  m_nWidth = bm.bmWidth;
  m_nHeight = bm.bmHeight;
  m_nBPP = bm.bmBitsPixel;
  m_bHasAlphaChannel = false;
}

void CImage::Destroy() {
  HBITMAP bm = Detach();
  if (bm) ::DeleteObject(bm);
}

void CImage::Attach(HBITMAP bitmap, DIBOrientation) {
  Destroy();
  if (vq::SurfaceOfBitmap(bitmap)) {
    Take(bitmap);
    m_bHasAlphaChannel = m_nBPP == 32;
  }
}

HBITMAP CImage::Detach() {
  while (m_nDCRefCount > 0) ReleaseDC();
  HBITMAP bm = m_hBitmap;
  m_hBitmap = nullptr;
  m_nWidth = m_nHeight = m_nBPP = 0;
  m_bHasAlphaChannel = false;
  return bm;
}

void* CImage::GetBits() {
  auto s = vq::SurfaceOfBitmap(m_hBitmap);
  return s && !s->pixels.empty() ? s->pixels.data() : nullptr;
}
const void* CImage::GetBits() const { return const_cast<CImage*>(this)->GetBits(); }

void* CImage::GetPixelAddress(int x, int y) {
  auto s = vq::SurfaceOfBitmap(m_hBitmap);
  if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return nullptr;
  return s->Row(y) + x;
}
const void* CImage::GetPixelAddress(int x, int y) const { return const_cast<CImage*>(this)->GetPixelAddress(x, y); }

HDC CImage::GetDC() const {
  if (!m_hBitmap) return nullptr;
  if (m_nDCRefCount++ == 0) {
    m_hDC = ::CreateCompatibleDC(nullptr);
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
  }
  return m_hDC;
}

void CImage::ReleaseDC() const {
  if (m_nDCRefCount == 0 || --m_nDCRefCount > 0) return;
  ::SelectObject(m_hDC, m_hOldBitmap);
  ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_hOldBitmap = nullptr;
}

BOOL CImage::Draw(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh) const {
  HDC src = GetDC();
  if (!src || !dc) {
    if (src) ReleaseDC();
    return FALSE;
  }
  BOOL ok;
  if (m_bHasAlphaChannel)
    ok = ::AlphaBlend(dc, x, y, w, h, src, sx, sy, sw, sh, BLENDFUNCTION{AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA});
  else
    ok = ::StretchBlt(dc, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY);
  ReleaseDC();
  return ok;
}
BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, x, y, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight); }
BOOL CImage::Draw(HDC dc, int x, int y, int w, int h) const { return Draw(dc, x, y, w, h, 0, 0, m_nWidth, m_nHeight); }
BOOL CImage::Draw(HDC dc, const RECT& d) const { return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top); }
BOOL CImage::Draw(HDC dc, const RECT& d, const RECT& s) const {
  return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left, s.bottom - s.top);
}

BOOL CImage::BitBlt(HDC dc, int x, int y, DWORD rop) const {
  HDC src = GetDC();
  if (!src) return FALSE;
  BOOL ok = ::BitBlt(dc, x, y, m_nWidth, m_nHeight, src, 0, 0, rop);
  ReleaseDC();
  return ok;
}

BOOL CImage::AlphaBlend(HDC dc, int x, int y, BYTE constantAlpha, BYTE op) const {
  HDC src = GetDC();
  if (!src) return FALSE;
  BLENDFUNCTION fn{op, 0, constantAlpha, static_cast<BYTE>(m_bHasAlphaChannel ? AC_SRC_ALPHA : 0)};
  BOOL ok = ::AlphaBlend(dc, x, y, m_nWidth, m_nHeight, src, 0, 0, m_nWidth, m_nHeight, fn);
  ReleaseDC();
  return ok;
}
