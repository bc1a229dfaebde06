// The X11 display's presentation: the images a window's pixels go through
// (shared memory when the server offers it), comparing a new frame with the
// shown one and sending only the changed bands, exposures served from the
// last frame, and presenting the dirty windows.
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
  FreeBuffer(f.next);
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
  if (f.shown.shmAttached && direct) MakeBuffer(f.next, w, h);
}

void X11Display::Impl::PutBand(Frame& f, const Buffer& b, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (b.shmAttached)
    XShmPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), False);
  else
    XPutImage(dpy, f.xwin, gc, b.image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// The changed rows of a frame, gathered into bands of consecutive rows that
// go to the server as one rectangle each.

struct X11Display::Impl::Bands {
  X11Display::Impl& m;
  Frame& f;
  const Buffer& from;
  int width;
  int top = -1, left = 0, right = 0;
  bool sent = false;
  void Add(int y, int l, int r) {
    if (top < 0) {
      top = y;
      left = l;
      right = r;
    }
    left = std::min(left, l);
    right = std::max(right, r);
  }
  void Flush(int bottom) {
    if (top < 0) return;
    m.PutBand(f, from, left, top, right - left, bottom - top);
    sent = true;
    top = -1;
  }
};

// The span [*l, *r) of a row that differs from what is shown; false when
// nothing does.
bool ChangedSpan(const std::uint32_t* now, const std::uint32_t* shown, int width, int* l, int* r) {
  if (std::memcmp(now, shown, static_cast<size_t>(width) * 4) == 0) return false;
  *l = 0;
  *r = width;
  while (*l < *r && now[*l] == shown[*l]) ++*l;
  while (*r > *l && now[*r - 1] == shown[*r - 1]) --*r;
  return true;
}

// Shows `s` (straight from the window system or our own pixels) in the
// frame: the changed rows are copied into the shown image and sent.
void X11Display::Impl::Present(Frame& f, const Surface& s) {
  if (!f.xwin || s.width <= 0 || s.height <= 0) return;
  EnsureImage(f, s.width, s.height);
  if (!f.shown.image) return;
  const bool full = !f.hasFrame;
  if (!direct && (f.last.width != s.width || f.last.height != s.height)) f.last = Surface(s.width, s.height);
  Bands bands{*this, f, f.shown, s.width};
  for (int y = 0; y < s.height; ++y) {
    const std::uint32_t* src = s.Row(y);
    std::uint32_t* shown = direct ? f.shown.Row(y) : f.last.Row(y);
    int l = 0, r = s.width;
    if (!full && !ChangedSpan(src, shown, s.width, &l, &r)) {
      bands.Flush(y);
      continue;
    }
    std::memcpy(shown + l, src + l, static_cast<size_t>(r - l) * 4);
    if (!direct)
      for (int x = l; x < r; ++x) XPutPixel(f.shown.image, x, y, src[x] & 0xFFFFFFu);
    bands.Add(y, l, r);
  }
  bands.Flush(s.height);
  f.hasFrame = true;
  // The image is written again by the next frame: the server must have it first.
  if (bands.sent) XSync(dpy, False);
}

// Shows what was composed into the next image: the rows that differ from
// the shown one are sent from it, and it becomes the shown one.
void X11Display::Impl::PresentNext(Frame& f) {
  const int w = f.next.image->width, h = f.next.image->height;
  Bands bands{*this, f, f.next, w};
  for (int y = 0; y < h; ++y) {
    int l = 0, r = w;
    if (f.hasFrame && !ChangedSpan(f.next.Row(y), f.shown.Row(y), w, &l, &r)) {
      bands.Flush(y);
      continue;
    }
    bands.Add(y, l, r);
  }
  bands.Flush(h);
  if (bands.sent) XSync(dpy, False);
  std::swap(f.shown, f.next);
  // A shared image knows its segment by the address of its segment info.
  f.shown.image->obdata = reinterpret_cast<char*>(&f.shown.shm);
  f.next.image->obdata = reinterpret_cast<char*>(&f.next.shm);
  f.hasFrame = true;
}

// The window system's latest pixels of a top-level window to the screen.
void X11Display::Impl::PresentWindow(Top& t) {
  const int w = t.state.rect.right - t.state.rect.left, h = t.state.rect.bottom - t.state.rect.top;
  if (!t.f.xwin || w <= 0 || h <= 0) return;
  EnsureImage(t.f, w, h);
  if (t.f.next.image) {
    if (ComposeForDisplay(t.hwnd, t.f.next.Row(0), w, h, t.f.next.image->bytes_per_line / 4)) PresentNext(t.f);
    return;
  }
  Surface s(w, h);
  if (ComposeForDisplay(t.hwnd, s.pixels.data(), w, h, w)) Present(t.f, s);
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
      if (t.dirty && t.mapped && (!t.iconified || t.viewable)) dirty.push_back(h);
  }
  for (HWND h : dirty) {
    std::lock_guard<std::recursive_mutex> lock(m.xlock);
    auto it = m.tops.find(h);
    if (it == m.tops.end()) continue;
    it->second.dirty = false;
    m.PresentWindow(it->second);
  }
}

std::uint32_t* X11Display::NextBuffer(HWND hwnd, std::ptrdiff_t* stride) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return nullptr;
  Top& t = it->second;
  m.EnsureImage(t.f, t.state.rect.right - t.state.rect.left, t.state.rect.bottom - t.state.rect.top);
  if (!t.f.next.image) return nullptr;
  *stride = t.f.next.image->bytes_per_line / 4;
  return t.f.next.Row(0);
}

void X11Display::PresentNextBuffer(HWND hwnd) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it != m.tops.end() && it->second.f.next.image) m.PresentNext(it->second.f);
}

void X11Display::PresentFrame(HWND hwnd, const Surface& frame) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  auto it = m.tops.find(hwnd);
  if (it == m.tops.end()) return;
  m.Present(it->second.f, frame);
}

void X11Display::TopLevelDirty(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  auto it = impl_->tops.find(hwnd);
  if (it != impl_->tops.end()) it->second.dirty = true;
}

}  // namespace vq
