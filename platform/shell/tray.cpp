/*
 * Holds the notification-area icons and the balloons they showed in one process-wide Tray guarded
 * by a single mutex, so the layer can read them back without a desktop. Shell_NotifyIconW checks
 * the structure's size, then NotifyIcon changes the state under the lock and collects what the
 * display must be told; those calls run only after the lock is released. The display reports
 * buttons on an icon back to OnTrayMouse, which builds the left double click itself and posts the
 * icon's callback message through ClickTrayIcon. ResetTray clears everything and takes the icons
 * off the display.
 */
#include "platform/shell/tray.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/display/display.h"
#include "platform/user/winuser.h"

namespace {

// The shared state of every tray call; each member is read or written only while `m` is held.
struct Tray {
  std::mutex m;
  std::vector<vq::TrayIcon> icons;
  std::vector<vq::TrayBalloon> balloons;
  // The last left press on an icon, for the tray's own double click.
  vq::TrayIconKey lastPress;
  // Tick of the last left press; with `lastPress` it decides whether the next left press on the
  // same icon is a double click.
  std::uint64_t lastPressTime = 0;
  // True only after a left press that has not yet been paired, so a right or middle press in
  // between breaks the pair.
  bool pressed = false;
};

Tray& T() {
  // Allocated once and never destroyed, so calls made while the process exits still find it.
  static Tray* t = new Tray;
  return *t;
}

// A fixed text field, up to its first zero and never past its end.
template <std::size_t N>
std::wstring FieldText(const WCHAR (&field)[N]) {
  // Stops at the first zero or at N, so a field filled to the end without a terminator gives all N
  // characters (128 for szTip).
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::wstring(field, n);
}

// True when the caller's cbSize reaches `end`, the offset just past the last field that will be
// read.
bool Covers(const NOTIFYICONDATAW* data, std::size_t end) { return data->cbSize >= end; }

// An icon is matched by both its window and its id; end() means no such icon.
std::vector<vq::TrayIcon>::iterator FindIcon(Tray& t, HWND hWnd, UINT uID) {
  return std::find_if(t.icons.begin(), t.icons.end(),
                      [&](const vq::TrayIcon& i) { return i.hWnd == hWnd && i.uID == uID; });
}

// What the display is told after a call, outside the tray's lock.
using DisplayCalls = std::vector<std::function<void()>>;

// Declared ahead because ViewOf hands it to the display as the icon's mouse handler.
void OnTrayMouse(const vq::TrayMouse& m);

// A snapshot of the icon for the display: its key, the pixels of its current hIcon and its tip.
vq::TrayIconView ViewOf(const vq::TrayIcon& icon) {
  vq::TrayIconView v;
  v.key = {icon.hWnd, icon.uID};
  v.pixels = vq::IconPixels(icon.hIcon);
  v.tip = icon.tip;
  v.onMouse = OnTrayMouse;
  return v;
}

// Changes only the fields uFlags names; the display is told of a new look only when the icon or
// the tip changed.
void Apply(Tray& t, vq::TrayIcon& icon, const NOTIFYICONDATAW* data, DisplayCalls& calls) {
  if (data->uFlags & NIF_MESSAGE) icon.uCallbackMessage = data->uCallbackMessage;
  if (data->uFlags & NIF_ICON) icon.hIcon = data->hIcon;
  if (data->uFlags & NIF_TIP) icon.tip = FieldText(data->szTip);
  if (data->uFlags & (NIF_ICON | NIF_TIP))
    calls.push_back([view = ViewOf(icon)] { vq::CurrentDisplay().SetTrayIcon(view); });
  // The balloon fields are read only when cbSize covers everything before guidItem, that is szInfo
  // through dwInfoFlags.
  if ((data->uFlags & NIF_INFO) && Covers(data, offsetof(NOTIFYICONDATAW, guidItem))) {
    std::wstring text = FieldText(data->szInfo);
    // Only a non-empty text is recorded and shown.
    if (!text.empty()) {
      // Keeps at most kKeptTrayBalloons (64): the 65th balloon drops the oldest one first.
      if (t.balloons.size() >= vq::kKeptTrayBalloons) t.balloons.erase(t.balloons.begin());
      t.balloons.push_back(
          {icon.hWnd, icon.uID, FieldText(data->szInfoTitle), text, data->dwInfoFlags, data->uTimeout});
      vq::BalloonView b;
      b.key = {icon.hWnd, icon.uID};
      b.title = FieldText(data->szInfoTitle);
      b.text = std::move(text);
      // The low four bits choose the icon: 0x12 gives 2, the warning icon; any value without a
      // match shows none.
      const DWORD kind = data->dwInfoFlags & 0x0F;
      b.icon = kind == NIIF_INFO      ? vq::BalloonView::kInfo
               : kind == NIIF_WARNING ? vq::BalloonView::kWarning
               : kind == NIIF_ERROR   ? vq::BalloonView::kError
                                      : vq::BalloonView::kNone;
      // uTimeout shares its storage with uVersion in the structure's union.
      b.timeoutMs = data->uTimeout;
      // The balloon shows the icon's own image as it is after the fields above were applied.
      b.image = vq::IconPixels(icon.hIcon);
      calls.push_back([b] { vq::CurrentDisplay().ShowBalloon(b); });
    }
  }
}

// A button on an icon shown by the display.  The tray makes the double
// click itself: down, up, double click, up; the callback messages reach the
// icon's window as ClickTrayIcon posts them.
void OnTrayMouse(const vq::TrayMouse& m) {
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT kDouble[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  // Only the left, middle and right buttons (0..2) index the message tables.
  if (m.button < 0 || m.button > 2) return;
  // A click on the icon while the program is busy is dropped, as the
  // window's own clicks are.
  if (vq::ArrivedWhileBusy(static_cast<DWORD>(m.time))) return;
  UINT msg = m.down ? kDown[m.button] : kUp[m.button];
  if (m.down) {
    Tray& t = T();
    // The lock lives only inside this block because ClickTrayIcon below takes the same mutex.
    std::lock_guard lock(t.m);
    const std::uint64_t limit = GetDoubleClickTime();
    // Example: left presses on one icon at 1000 and 1400 with a limit of 500 give 400 <= 500, so
    // the second becomes WM_LBUTTONDBLCLK; clearing `pressed` makes a third press at 1600 a plain
    // down again.
    if (m.button == 0 && t.pressed && t.lastPress == m.key && m.time - t.lastPressTime <= limit) {
      msg = kDouble[0];
      t.pressed = false;
    } else {
      t.pressed = m.button == 0;
      t.lastPress = m.key;
      t.lastPressTime = m.time;
    }
  }
  // Posted outside the lock; an icon removed meanwhile or one without a callback message gets
  // nothing.
  vq::ClickTrayIcon(m.key.hwnd, m.key.id, msg);
}

}  // namespace

namespace {

// Runs under the tray's lock and only queues display work in `calls`; the caller runs it after the
// lock is gone.
BOOL NotifyIcon(Tray& t, DWORD message, PNOTIFYICONDATAW data, DisplayCalls& calls) {
  std::lock_guard lock(t.m);
  auto it = FindIcon(t, data->hWnd, data->uID);
  switch (message) {
    case NIM_ADD: {
      // An existing icon or a window that no longer exists makes NIM_ADD fail with nothing added.
      if (it != t.icons.end() || !IsWindow(data->hWnd)) return FALSE;
      vq::TrayIcon icon;
      icon.hWnd = data->hWnd;
      icon.uID = data->uID;
      t.icons.push_back(icon);
      Apply(t, t.icons.back(), data, calls);
      // A new icon is shown even without NIF_ICON or NIF_TIP, because Apply queues a view only for
      // those flags.
      if (!(data->uFlags & (NIF_ICON | NIF_TIP)))
        calls.push_back([view = ViewOf(t.icons.back())] { vq::CurrentDisplay().SetTrayIcon(view); });
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == t.icons.end()) return FALSE;
      Apply(t, *it, data, calls);
      return TRUE;
    case NIM_DELETE:
      if (it == t.icons.end()) return FALSE;
      // The key is copied into the call before erase invalidates the iterator.
      calls.push_back([key = vq::TrayIconKey{it->hWnd, it->uID}] { vq::CurrentDisplay().RemoveTrayIcon(key); });
      t.icons.erase(it);
      return TRUE;
    case NIM_SETFOCUS:
    // These change no state and succeed only for an icon that exists.
    case NIM_SETVERSION: return it != t.icons.end();
    default: return FALSE;
  }
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
  // cbSize must reach dwState, so the whole szTip is readable; a null or shorter structure fails
  // without touching anything.
  if (!data || !Covers(data, offsetof(NOTIFYICONDATAW, dwState))) return FALSE;
  DisplayCalls calls;
  const BOOL ok = NotifyIcon(T(), message, data, calls);
  // The display calls run in the order queued, after NotifyIcon has released the lock.
  for (auto& call : calls) call();
  return ok;
}

namespace vq {

// Returns a copy, so the caller can read it without the lock.
std::vector<TrayIcon> TrayIcons() {
  Tray& t = T();
  std::lock_guard lock(t.m);
  return t.icons;
}

bool TrayIconExists(HWND hWnd, UINT uID) {
  Tray& t = T();
  std::lock_guard lock(t.m);
  return FindIcon(t, hWnd, uID) != t.icons.end();
}

std::vector<TrayBalloon> TrayBalloons() {
  Tray& t = T();
  std::lock_guard lock(t.m);
  return t.balloons;
}

void ClearTrayBalloons() {
  Tray& t = T();
  std::lock_guard lock(t.m);
  t.balloons.clear();
}

// Keys are gathered under the lock and removed from the display after it; clearing `pressed` drops
// any half-made double click.
void ResetTray() {
  std::vector<TrayIconKey> shown;
  {
    Tray& t = T();
    std::lock_guard lock(t.m);
    for (const TrayIcon& i : t.icons) shown.push_back({i.hWnd, i.uID});
    t.icons.clear();
    t.balloons.clear();
    t.pressed = false;
  }
  for (const TrayIconKey& key : shown) CurrentDisplay().RemoveTrayIcon(key);
}

// Reads the callback message under the lock and posts outside it; a message of 0 means the icon
// asked for none, so nothing is posted.
bool ClickTrayIcon(HWND hWnd, UINT uID, UINT mouseMessage) {
  UINT callback = 0;
  {
    Tray& t = T();
    std::lock_guard lock(t.m);
    auto it = FindIcon(t, hWnd, uID);
    if (it == t.icons.end()) return false;
    callback = it->uCallbackMessage;
  }
  if (!callback) return false;
  // wParam is the icon id and lParam the mouse message, as the header states.
  return PostMessageW(hWnd, callback, uID, mouseMessage) != FALSE;
}

}  // namespace vq
