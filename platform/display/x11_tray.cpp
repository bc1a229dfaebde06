// The X11 display's tray icons: a small X window per icon docked with the
// tray manager of the screen (system-tray protocol, XEmbed), also when a
// tray manager appears later, and drawn at the size the tray gives it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/x11_internal.h"

#include <X11/Xutil.h>

namespace vq {

// Grabbing the server keeps the selection owner from going away between reading it and selecting
// its events. StructureNotifyMask on the manager's window brings its DestroyNotify, so a vanished
// manager can be told apart from one still running; 0 means no tray manager owns the selection.
void X11Display::Impl::FindTrayManager() {
  XGrabServer(dpy);
  trayManager = XGetSelectionOwner(dpy, trayAtom);
  if (trayManager) XSelectInput(dpy, trayManager, StructureNotifyMask);
  XUngrabServer(dpy);
  XFlush(dpy);
}

// Builds the icon's unmapped window under the root, which the tray manager reparents into its own
// window once it handles the dock request.
void X11Display::Impl::CreateTrayWindow(TrayEntry& e) {
  XSetWindowAttributes a{};
  // ParentRelative lets the tray's background show wherever the icon leaves pixels undrawn or
  // clears them.
  a.background_pixmap = ParentRelative;
  a.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
  // 22 is the starting size only; the tray's resize through StructureNotify sets the real width
  // and height later.
  e.width = e.height = 22;
  e.xwin = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(e.width), static_cast<unsigned>(e.height), 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
  // The size a tray gives its icons when it asks: a square it may scale to its height.
  XSizeHints* sh = XAllocSizeHints();
  sh->flags = PMinSize | PBaseSize;
  sh->min_width = sh->min_height = sh->base_width = sh->base_height = 22;
  XSetWMNormalHints(dpy, e.xwin, sh);
  XFree(sh);
  // _XEMBED_INFO holds two CARDINALs, the protocol version and flags; flag bit 0 asks the embedder
  // to map the window.
  long info[2] = {0, 1};  // XEmbed version 0, mapped
  XChangeProperty(dpy, e.xwin, xembedInfo, xembedInfo, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
  XClassHint cls;
  std::string resName = program_invocation_short_name, resClass = "VQ318";
  cls.res_name = resName.data();
  cls.res_class = resClass.data();
  XSetClassHint(dpy, e.xwin, &cls);
  // The tooltip is published as the window's UTF-8 name, and SetTrayIcon rewrites it when the tip
  // changes.
  std::string tip = Utf8(e.view.tip);
  XChangeProperty(dpy, e.xwin, netWmName, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(tip.c_str()),
                  static_cast<int>(tip.size()));
}

// Does nothing until a tray manager is known; icons added earlier wait here and are docked on a
// later call.
void X11Display::Impl::DockIcons() {
  if (!trayManager) return;
  for (auto& e : tray) {
    if (e.docked) continue;
    // An icon whose window DropTrayWindows destroyed gets a fresh one before it is docked again.
    if (!e.xwin) CreateTrayWindow(e);
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = trayManager;
    m.xclient.message_type = trayOpcode;
    m.xclient.format = 32;
    m.xclient.data.l[0] = CurrentTime;
    // Opcode 0 in data.l[1] is the dock request; data.l[2] names the window to embed.
    m.xclient.data.l[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    m.xclient.data.l[2] = static_cast<long>(e.xwin);
    XSendEvent(dpy, trayManager, False, NoEventMask, &m);
    // The flag is set as soon as the request is sent, with no acknowledgement from the manager, so
    // each icon is sent at most one request per docking round.
    e.docked = true;
  }
  XFlush(dpy);
}

// The tray manager went away: its icons are gone with it.  They dock again
// when a new one appears.
void X11Display::Impl::DropTrayWindows() {
  for (auto& e : tray) {
    if (e.xwin) XDestroyWindow(dpy, e.xwin);
    e.xwin = 0;
    e.docked = false;
  }
  XFlush(dpy);
}

// The icon at the window's size (nearest pixel), its transparent pixels
// left to the tray's background.
void X11Display::Impl::DrawTrayIcon(TrayEntry& e) {
  // A window not yet sized, or already destroyed, is left alone.
  if (!e.xwin || e.width <= 0 || e.height <= 0) return;
  const Surface& src = e.view.pixels;
  XClearWindow(dpy, e.xwin);
  if (src.width <= 0 || src.height <= 0) return;
  // The icon is drawn as the largest centred square: a 30x24 window gives side 24, ox 3, oy 0.
  const int side = std::min(e.width, e.height);
  const int ox = (e.width - side) / 2, oy = (e.height - side) / 2;
  // Zeroed 4 bytes per pixel for the 32-bit-pad ZPixmap. Once XCreateImage succeeds the image owns
  // this buffer and XDestroyImage frees it; on failure it is freed here.
  char* data = static_cast<char*>(std::calloc(static_cast<size_t>(side) * side, 4));
  XImage* img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(side),
                             static_cast<unsigned>(side), 32, 0);
  if (!img) {
    std::free(data);
    return;
  }
  // One bit per pixel, rows padded to whole bytes: side 22 gives 3 bytes per row.
  const int maskStride = (side + 7) / 8;
  std::vector<char> mask(static_cast<size_t>(maskStride) * side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Nearest-pixel sampling: for a 32-wide source and side 22, x = 21 reads column 21*32/22 =
      // 30.
      std::uint32_t p = src.Row(y * src.height / side)[x * src.width / side];
      // Only the low 24 bits (RGB) go into the image; alpha goes into the clip mask instead.
      XPutPixel(img, x, y, p & 0xFFFFFFu);
      // Alpha of 128 or more counts as opaque; bits are set least significant first, the order
      // XCreateBitmapFromData reads.
      if ((p >> 24) >= 128) mask[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<char>(1 << (x % 8));
    }
  Pixmap clip =
      XCreateBitmapFromData(dpy, e.xwin, mask.data(), static_cast<unsigned>(side), static_cast<unsigned>(side));
  GC g = XCreateGC(dpy, e.xwin, 0, nullptr);
  XSetClipMask(dpy, g, clip);
  // The clip origin matches the image's destination offset so the mask lines up with the drawn
  // square.
  XSetClipOrigin(dpy, g, ox, oy);
  XPutImage(dpy, e.xwin, g, img, 0, 0, ox, oy, static_cast<unsigned>(side), static_cast<unsigned>(side));
  XFreeGC(dpy, g);
  XFreePixmap(dpy, clip);
  XDestroyImage(img);
  XFlush(dpy);
}

// An existing icon with the same key is updated in place; otherwise a new entry is added and
// docking is tried.
void X11Display::SetTrayIcon(const TrayIconView& icon) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  for (auto& e : m.tray)
    if (e.view.key == icon.key) {
      e.view = icon;
      if (e.xwin) {
        std::string tip = Utf8(icon.tip);
        XChangeProperty(m.dpy, e.xwin, m.netWmName, m.utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(tip.c_str()), static_cast<int>(tip.size()));
        m.DrawTrayIcon(e);
      }
      return;
    }
  m.tray.push_back(TrayEntry{icon});
  // Looks for a tray manager only when none is known, so the first icon can dock with a tray that
  // is already running.
  if (!m.trayManager) m.FindTrayManager();
  m.DockIcons();
}

// An unknown key is ignored. Destroying the window undocks it from the tray.
void X11Display::RemoveTrayIcon(const TrayIconKey& key) {
  Impl& m = *impl_;
  std::lock_guard<std::recursive_mutex> lock(m.xlock);
  for (auto it = m.tray.begin(); it != m.tray.end(); ++it)
    if (it->view.key == key) {
      if (it->xwin) XDestroyWindow(m.dpy, it->xwin);
      m.tray.erase(it);
      XFlush(m.dpy);
      return;
    }
}

// Returns 0 for an unknown key or for an icon whose window is not yet created or has been dropped.
unsigned long X11Display::TrayWindowOf(const TrayIconKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  for (auto& e : impl_->tray)
    if (e.view.key == key) return e.xwin;
  return 0;
}

// False both for an unknown key and for an icon still waiting for a tray manager.
bool X11Display::TrayIconDocked(const TrayIconKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->xlock);
  for (auto& e : impl_->tray)
    if (e.view.key == key) return e.docked;
  return false;
}

}  // namespace vq
