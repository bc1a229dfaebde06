// Device-change notifications: WM_DEVICECHANGE events, the broadcast
// structures they carry, and the registration of a window for the arrival
// and removal of device interfaces.
//
// A registered window receives, for every HID device interface that
// arrives or goes, WM_DEVICECHANGE with wParam DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE and lParam a DEV_BROADCAST_DEVICEINTERFACE_W
// naming the interface in the Windows form ("\\?\HID#VID_04D9&PID_A165&...").
// The message is sent to the window's thread as a cross-thread message:
// it runs there inside any message retrieval (modal loops and menus
// included) and the broadcast structure lives until the handler returns.
// Notices are delivered one at a time, in the order of the changes.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

// ---- WM_DEVICECHANGE events ------------------------------------------------
#define DBT_DEVNODES_CHANGED 0x0007u
#define DBT_DEVICEARRIVAL 0x8000u
#define DBT_DEVICEQUERYREMOVE 0x8001u
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002u
#define DBT_DEVICEREMOVEPENDING 0x8003u
#define DBT_DEVICEREMOVECOMPLETE 0x8004u
#define DBT_DEVICETYPESPECIFIC 0x8005u

// ---- broadcast device types ---------------------------------------------------
#define DBT_DEVTYP_OEM 0x00000000u
#define DBT_DEVTYP_VOLUME 0x00000002u
#define DBT_DEVTYP_PORT 0x00000003u
#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005u
#define DBT_DEVTYP_HANDLE 0x00000006u

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

// dbcc_name runs on past the end of the structure; dbcc_size covers it and
// its terminating zero.
struct DEV_BROADCAST_DEVICEINTERFACE_W {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  WCHAR dbcc_name[1];
};
using PDEV_BROADCAST_DEVICEINTERFACE_W = DEV_BROADCAST_DEVICEINTERFACE_W*;
using DEV_BROADCAST_DEVICEINTERFACE = DEV_BROADCAST_DEVICEINTERFACE_W;
using PDEV_BROADCAST_DEVICEINTERFACE = PDEV_BROADCAST_DEVICEINTERFACE_W;

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13u
#endif

// ---- registration ----------------------------------------------------------------
#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000u
#define DEVICE_NOTIFY_SERVICE_HANDLE 0x00000001u
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004u

// HDEVNOTIFY is a handle of the base types.

// Registers the window `recipient` for the interfaces the filter names: a
// DEV_BROADCAST_DEVICEINTERFACE_W of type DBT_DEVTYP_DEVICEINTERFACE with
// the HID class (or any class with DEVICE_NOTIFY_ALL_INTERFACE_CLASSES;
// only HID interfaces are known).  NULL and the error on failure: a
// recipient that is not a window (ERROR_INVALID_WINDOW_HANDLE), service
// handles, other filter types and sizes smaller than the structure without
// its name (ERROR_INVALID_PARAMETER, ERROR_INVALID_DATA).
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID notificationFilter, DWORD flags);
// No notice starts after this returns (one being handled may finish).
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

#define RegisterDeviceNotification RegisterDeviceNotificationW
