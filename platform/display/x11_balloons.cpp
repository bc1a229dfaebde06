// The X11 display's balloons: a worker thread hands them to the desktop's
// notification service (platform/display/notifications.h); those it cannot
// show come back to the UI thread as a popup of our own near the tray icon.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/debug.h"
#include "platform/base/unicode.h"
#include "platform/display/notifications.h"
#include "platform/display/x11_internal.h"
#include "platform/gdi/gdi.h"

#include <X11/Xatom.h>

namespace vq {

namespace {

// Balloons waiting for the notification service, at most.
constexpr std::size_t kMaxPendingBalloons = 8;

// Windows keeps a balloon between 10 and 30 seconds, whatever was asked.
UINT BalloonTimeout(UINT asked) { return std::clamp<UINT>(asked, 10000, 30000); }

}  // namespace

void X11Display::Impl::NotifyLoop() {
  std::unique_ptr<NotificationClient> client;
  bool tried = false;
  for (;;) {
    BalloonView b;
    {
      std::unique_lock<std::mutex> lock(noteLock);
      noteCv.wait(lock, [&] { return stopping || !notes.empty(); });
      if (stopping) return;
      b = std::move(notes.front());
      notes.pop_front();
    }
    std::string error;
    if (!client && !tried) {
      tried = true;
      client = NotificationClient::Connect(&error);
    }
    std::uint32_t id = 0;
    if (client) {
      NotificationClient::Notice n;
      n.appName = "VQ318";
      n.icon = b.icon == BalloonView::kInfo      ? "dialog-information"
               : b.icon == BalloonView::kWarning ? "dialog-warning"
               : b.icon == BalloonView::kError   ? "dialog-error"
                                                 : "";
      n.summary = Utf8(b.title);
      n.body = Utf8(b.text);
      n.timeoutMs = static_cast<std::int32_t>(BalloonTimeout(b.timeoutMs));
      n.replaces = lastNoticeId;              // one balloon per icon, as in the notification area
      id = client->Notify(n, 10000, &error);  // off the UI thread: a busy service may take its time
    }
    if (id) {
      lastNoticeId = id;
      continue;
    }
    OutputDebugStringW(Utf8ToWide("balloon shown by VQ318 itself: " + error + "\n").c_str());
    std::function<void()> l;
    {
      std::lock_guard<std::mutex> lock(noteLock);
      popupsWanted.clear();  // only the newest is shown
      popupsWanted.push_back(std::move(b));
    }
    {
      std::lock_guard<std::mutex> lock(inputLock);
      l = listener;
    }
    if (l) l();
  }
}

void X11Display::Impl::ClosePopup() {
  if (!popup) return;
  FreeImage(popup->f);
  XDestroyWindow(dpy, popup->f.xwin);
  popup.reset();
  XFlush(dpy);
}

// Our own balloon: a small window near the tray icon, or in the top-right
// corner of the work area, with the title over the text.
void X11Display::Impl::ShowPopup(const BalloonView& b) {
  ClosePopup();
  constexpr int kWidth = 320, kHeight = 84, kGap = 8;
  auto p = std::make_unique<Popup>();
  p->pixels = Surface(kWidth, kHeight, true);
  {
    auto surface = std::make_shared<Surface>(kWidth, kHeight, true);
    HDC dc = CreateSurfaceDC(surface, {0, 0}, RECT{0, 0, kWidth, kHeight});
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(RGB(0x26, 0x26, 0x26));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HBRUSH edge = CreateSolidBrush(RGB(0x50, 0x50, 0x50));
    FrameRect(dc, &all, edge);
    DeleteObject(edge);
    SetBkMode(dc, TRANSPARENT);
    HFONT bold = CreateFontW(17, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
    HFONT plain = CreateFontW(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, bold);
    SetTextColor(dc, b.icon == BalloonView::kWarning ? RGB(0xFF, 0xC8, 0x40) : RGB(0xF0, 0xF0, 0xF0));
    RECT title{12, 10, kWidth - 12, 30};
    DrawTextW(dc, b.title.c_str(), -1, &title, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, plain);
    SetTextColor(dc, RGB(0xD8, 0xD8, 0xD8));
    RECT text{12, 34, kWidth - 12, kHeight - 8};
    DrawTextW(dc, b.text.c_str(), -1, &text, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(bold);
    DeleteObject(plain);
    DeleteDC(dc);
    p->pixels = *surface;
  }
  // Where: below (or above) the docked icon, else the work area's corner.
  int x = workArea.right - kWidth - kGap, y = workArea.top + kGap;
  for (auto& e : tray) {
    if (!(e.view.key == b.key) || !e.docked || !e.xwin) continue;
    int ix, iy;
    ::Window child;
    if (XTranslateCoordinates(dpy, e.xwin, root, 0, 0, &ix, &iy, &child)) {
      x = std::clamp(ix + e.width / 2 - kWidth / 2, static_cast<int>(workArea.left),
                     static_cast<int>(workArea.right) - kWidth);
      y = iy + e.height + kGap;
      if (y + kHeight > workArea.bottom) y = iy - kHeight - kGap;
    }
  }
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(dpy, screen);
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  p->f.xwin = XCreateWindow(dpy, root, x, y, kWidth, kHeight, 0, depth, InputOutput, visual,
                            CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  p->f.width = kWidth;
  p->f.height = kHeight;
  std::string title = Utf8(b.title);
  XChangeProperty(dpy, p->f.xwin, netWmName, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.c_str()), static_cast<int>(title.size()));
  Atom type = typeDialog;
  Atom notification = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False);
  type = notification;
  XChangeProperty(dpy, p->f.xwin, netWmType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
  XMapRaised(dpy, p->f.xwin);
  const UINT ms = BalloonTimeout(b.timeoutMs);
  p->until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  popup = std::move(p);
  Present(popup->f, popup->pixels);
}

void X11Display::ShowBalloon(const BalloonView& balloon) {
  Impl& m = *impl_;
  {
    std::lock_guard<std::mutex> lock(m.noteLock);
    // Each notice replaces the one before, so of a storm of balloons that
    // the service cannot keep up with only the newest few are worth
    // sending: the queue stays small.
    if (m.notes.size() >= kMaxPendingBalloons) m.notes.pop_front();
    m.notes.push_back(balloon);
  }
  m.noteCv.notify_all();
}

unsigned long X11Display::BalloonPopupWindow() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  return impl_->popup ? impl_->popup->f.xwin : 0;
}

}  // namespace vq
