#include "platform/shell/tray.h"

#include <algorithm>
#include <mutex>

#include "platform/user/winuser.h"

namespace {

struct Tray {
  std::mutex m;
  std::vector<vq::TrayIcon> icons;
  std::vector<vq::TrayBalloon> balloons;
};

Tray& T() {
  static Tray* t = new Tray;
  return *t;
}

// A fixed text field, up to its first zero and never past its end.
template <std::size_t N>
std::wstring FieldText(const WCHAR (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::wstring(field, n);
}

bool Covers(const NOTIFYICONDATAW* data, std::size_t end) { return data->cbSize >= end; }

std::vector<vq::TrayIcon>::iterator FindIcon(Tray& t, HWND hWnd, UINT uID) {
  return std::find_if(t.icons.begin(), t.icons.end(),
                      [&](const vq::TrayIcon& i) { return i.hWnd == hWnd && i.uID == uID; });
}

void Apply(Tray& t, vq::TrayIcon& icon, const NOTIFYICONDATAW* data) {
  if (data->uFlags & NIF_MESSAGE) icon.uCallbackMessage = data->uCallbackMessage;
  if (data->uFlags & NIF_ICON) icon.hIcon = data->hIcon;
  if (data->uFlags & NIF_TIP) icon.tip = FieldText(data->szTip);
  if ((data->uFlags & NIF_INFO) && Covers(data, offsetof(NOTIFYICONDATAW, guidItem))) {
    std::wstring text = FieldText(data->szInfo);
    if (!text.empty())
      t.balloons.push_back({icon.hWnd, icon.uID, FieldText(data->szInfoTitle), std::move(text), data->dwInfoFlags,
                            data->uTimeout});
  }
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
  if (!data || !Covers(data, offsetof(NOTIFYICONDATAW, dwState))) return FALSE;
  Tray& t = T();
  std::lock_guard lock(t.m);
  auto it = FindIcon(t, data->hWnd, data->uID);
  switch (message) {
    case NIM_ADD: {
      if (it != t.icons.end() || !IsWindow(data->hWnd)) return FALSE;
      vq::TrayIcon icon;
      icon.hWnd = data->hWnd;
      icon.uID = data->uID;
      t.icons.push_back(icon);
      Apply(t, t.icons.back(), data);
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == t.icons.end()) return FALSE;
      Apply(t, *it, data);
      return TRUE;
    case NIM_DELETE:
      if (it == t.icons.end()) return FALSE;
      t.icons.erase(it);
      return TRUE;
    case NIM_SETFOCUS:
    case NIM_SETVERSION:
      return it != t.icons.end();
    default:
      return FALSE;
  }
}

namespace vq {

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

void ResetTray() {
  Tray& t = T();
  std::lock_guard lock(t.m);
  t.icons.clear();
  t.balloons.clear();
}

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
  return PostMessageW(hWnd, callback, uID, mouseMessage) != FALSE;
}

}  // namespace vq
