// The notification-area icons: Shell_NotifyIconW and its structure, with
// the icons and their balloons kept as state of the layer so that they can
// be read back without a desktop.
//
// An icon is known by its window and id.  NIM_ADD fails for an icon that
// exists, NIM_MODIFY and NIM_DELETE for one that does not.  Fields are
// taken as uFlags names them: NIF_MESSAGE the callback message, NIF_ICON the
// icon, NIF_TIP the tip, NIF_INFO the balloon (szInfo, szInfoTitle,
// dwInfoFlags, uTimeout; an empty szInfo takes the balloon away).  A
// balloon shown (NIF_INFO with text, by NIM_ADD or NIM_MODIFY) is recorded.
// The callback message reaches the window posted, with wParam the icon id
// and lParam the mouse message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/types.h"

#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u
#define NIM_SETFOCUS 0x00000003u
#define NIM_SETVERSION 0x00000004u

#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u
#define NIF_STATE 0x00000008u
#define NIF_INFO 0x00000010u
#define NIF_GUID 0x00000020u

#define NIIF_NONE 0x00000000u
#define NIIF_INFO 0x00000001u
#define NIIF_WARNING 0x00000002u
#define NIIF_ERROR 0x00000003u

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;
using NOTIFYICONDATA = NOTIFYICONDATAW;

// The structure up to and including guidItem, the size programs pass for
// the balloon-capable form.
#define NOTIFYICONDATAW_V3_SIZE (offsetof(NOTIFYICONDATAW, guidItem) + sizeof(GUID))

// TRUE on success.  cbSize must cover at least the tip (up to szTip); the
// balloon fields are read only when cbSize covers them.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
#define Shell_NotifyIcon Shell_NotifyIconW

namespace vq {

struct TrayIcon {
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uCallbackMessage = 0;  // 0: none
  HICON hIcon = nullptr;
  std::wstring tip;
};

struct TrayBalloon {
  HWND hWnd = nullptr;
  UINT uID = 0;
  std::wstring title;
  std::wstring text;
  DWORD infoFlags = 0;
  UINT timeoutMs = 0;
};

// The icons present, in the order they were added.
std::vector<TrayIcon> TrayIcons();
bool TrayIconExists(HWND hWnd, UINT uID);
// The balloons shown since the last ClearTrayBalloons, oldest first: the
// last kKeptTrayBalloons of them, so that a storm of them stays bounded.
constexpr std::size_t kKeptTrayBalloons = 64;
std::vector<TrayBalloon> TrayBalloons();
void ClearTrayBalloons();
// Removes every icon and balloon (tests).
void ResetTray();
// The user acts on an icon: its callback message (id, mouseMessage) is
// posted to its window.  False when there is no such icon or no message.
bool ClickTrayIcon(HWND hWnd, UINT uID, UINT mouseMessage);

}  // namespace vq
