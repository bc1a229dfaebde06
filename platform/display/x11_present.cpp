// The X11 display's presentation: the image a window's pixels go through
// (shared memory when the server offers it), composing and sending only the
// area the window system reported changed, exposures served from the last
// frame, and presenting the dirty windows.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/display/x11_internal.h"

#include <X11/Xutil.h>

namespace vq {

void X11Display::Impl::FreeBuffer(Buffer& b) {
  if (!b.image) return;
  if (b.shmAttached) {
    XShmDetach(dpy, &b.shm);
    XSync(dpy, False);
    shmdt(b.shm.shmaddr);
    b.image->data = nullptr;
    b.shmAttached = false;
  }
  XDestroyImage(b.image);  // frees malloc'ed data of a plain image
  b.image = nullptr;
}

void X11Display::Impl::FreeImage(Frame& f) {
  FreeBuffer(f.shown);
  f.hasFrame = false;
}

void X11Display::Impl::MakeBuffer(Buffer& b, int w, int h) {
  if (shm) {
    XImage* img = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &b.shm,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (img) {
      b.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
      void* addr = b.shm.shmid >= 0 ? shmat(b.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (addr != reinterpret_cast<void*>(-1)) {
        b.shm.shmaddr = img->data = static_cast<char*>(addr);
        b.shm.readOnly = False;
        g_lastXError = 0;
        bool ok = XShmAttach(dpy, &b.shm);
        XSync(dpy, False);
        shmctl(b.shm.shmid, IPC_RMID, nullptr);  // gone with the last user, even after a crash
        if (ok && g_lastXError == 0) {
          b.image = img;
          b.shmAttached = true;
          return;
        }
        shmdt(addr);
      } else if (b.shm.shmid >= 0) {
        shmctl(b.shm.shmid, IPC_RMID, nullptr);
      }
      img->data = nullptr;
      XDestroyImage(img);
    }
    shm = false;  // a remote display: plain images from now on
  }
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(w) * h, 4));
  b.image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(w),
                         static_cast<unsigned>(h), 32, 0);
  if (!b.image) std::free(data);
}

void X11Display::Impl::EnsureImage(Frame& f, int w, int h) {
  if (f.shown.image && f.shown.image->width == w && f.shown.image->height == h) return;
  FreeImage(f);
  f.last = Surface();
  MakeBuffer(f.shown, w, h);
}

void X11Display::Impl::PutBand(Frame& f, const Buffer& b, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (b.shmAttached)
    XShmPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
  else
    XPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// Sends `area` of the shown image (which holds the new pixels there) and
// waits until the server has it: the image is written again by the next
// frame.
void X11Display::Impl::PresentArea(Frame& f, RECT area) {
  const int w = f.shown.image->width, h = f.shown.image->height;
  if (!f.hasFrame) area = {0, 0, w, h};
  area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, w),
          std::min<LONG>(area.bottom, h)};
  f.hasFrame = true;
  if (area.right <= area.left || area.bottom <= area.top) return;
  PutBand(f, f.shown, area.left, area.top, area.right - area.left, area.bottom - area.top);
  XSync(dpy, False);
}

// Converts `area` of our pixels `s` into the shown image of a visual whose
// pixels are not ours.
namespace {
void ConvertArea(XImage* image, const Surface& s, const RECT& area) {
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* src = s.Row(y);
    for (int x = area.left; x < area.right; ++x) XPutPixel(image, x, y, src[x] & 0xFFFFFFu);
  }
}
}  // namespace

// Shows `s` (our own pixels, of the window's size) as the frame's pixels.
void X11Display::Impl::Present(Frame& f, const Surface& s) {
  if (!f.xwin || s.width <= 0 || s.height <= 0) return;
  EnsureImage(f, s.width, s.height);
  if (!f.shown.image) return;
  const RECT all{0, 0, s.width, s.height};
  if (direct) {
    for (int y = 0; y < s.height; ++y) std::memcpy(f.shown.Row(y), s.Row(y), static_cast<size_t>(s.width) * 4);
  } else {
    f.last = s;
    ConvertArea(f.shown.image, s, all);
  }
  f.hasFrame = false;  // every pixel is new
  PresentArea(f, all);
}

// The window system's latest pixels of a top-level window inside `area`
// (what changed since the last presentation) to the screen: composed
// straight into the shown image where its pixels are ours, else into the
// last frame and converted.
void X11Display::Impl::PresentWindow(Top& t, RECT area) {
  const int w = t.state.rect.right - t.state.rect.left, h = t.state.rect.bottom - t.state.rect.top;
  if (!t.f.xwin || w <= 0 || h <= 0) return;
  EnsureImage(t.f, w, h);
  if (!t.f.shown.image) return;
  if (!t.f.hasFrame) area = {0, 0, w, h};
  if (direct) {
    if (ComposeForDisplay(t.hwnd, t.f.shown.Row(0), w, h, t.f.shown.image->bytes_per_line / 4, area))
      PresentArea(t.f, area);
    return;
  }
  if (t.f.last.width != w || t.f.last.height != h) {
    t.f.last = Surface(w, h);
    area = {0, 0, w, h};
  }
  if (!ComposeForDisplay(t.hwnd, t.f.last.pixels.data(), w, h, w, area)) return;
  area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, w),
          std::min<LONG>(area.bottom, h)};
  if (area.right > area.left && area.bottom > area.top) ConvertArea(t.f.shown.image, t.f.last, area);
  PresentArea(t.f, area);
}

void X11Display::Impl::ServeExpose(Frame& f, int x, int y, int w, int h) {
  if (!f.shown.image || !f.hasFrame) return;
  x = std::max(0, x);
  y = std::max(0, y);
  w = std::min(w, f.shown.image->width - x);
  h = std::min(h, f.shown.image->height - y);
  PutBand(f, f.shown, x, y, w, h);
  if (f.shown.shmAttached) XSync(dpy, False);
}

void X11Display::PresentPending() {
  Impl& m = *impl_;
  std::vector<HWND> dirty;
  {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    for (auto& [h, t] : m.tops)
      if (t.Dirty() && t.mapped && (!t.iconified || t.viewable)) dirty.push_back(h);
  }
  for (HWND h : dirty) {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    auto it = m.tops.find(h);
    if (it == m.tops.end()) continue;
    const RECT area = it->second.damage;
    it->second.damage = RECT{0, 0, 0, 0};
    m.PresentWindow(it->second, area);
  }
}

std::uint32_t* X11Display::SharedImage(HWND hwnd, std::ptrdiff_t* stride) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end() || !m.direct) return nullptr;
  Top& t = it->second;
  m.EnsureImage(t.f, t.state.rect.right - t.state.rect.left, t.state.rect.bottom - t.state.rect.top);
  if (!t.f.shown.image || !t.f.shown.shmAttached) return nullptr;
  *stride = t.f.shown.image->bytes_per_line / 4;
  return t.f.shown.Row(0);
}

void X11Display::PresentSharedImage(HWND hwnd, const RECT& area) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it != m.tops.end() && it->second.f.shown.shmAttached && m.direct) m.PresentArea(it->second.f, area);
}

void X11Display::PresentFrame(HWND hwnd, const Surface& frame) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return;
  m.Present(it->second.f, frame);
}

void X11Display::TopLevelDirty(HWND hwnd, const RECT& area) {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  auto it = impl_->tops.find(hwnd);
  if (it != impl_->tops.end()) it->second.Damage(area);
}

}  // namespace vq
