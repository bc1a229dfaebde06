// SystemParametersInfoW for the pointer settings: acceleration
// (SPI_GET/SETMOUSE), pointer speed, wheel scroll lines and the double-click
// time; and SPI_GETWORKAREA, the display's work area (never stored).
//
// The settings live in one store of the process that every reader sees
// (SPI_GET*, GetDoubleClickTime of the window layer).  Where they last:
//  - every change is kept for the login session: in the session file under
//    $XDG_RUNTIME_DIR, which the system empties at log-off, so a later run
//    in the same session starts from it;
//  - a change made with SPIF_UPDATEINIFILE is also written to the user's
//    configuration ($XDG_CONFIG_HOME, else ~/.config), which the store
//    starts from in every session.
// Without a runtime folder the session values stay in the process.
//
// A change of acceleration or speed made with SPIF_SENDCHANGE goes to the
// display (the X11 display applies it to the server: the speed, 10 being
// 1:1, times 2 or 4 for the acceleration levels beyond the first
// threshold); every change with SPIF_SENDCHANGE is announced to the
// listeners.
//
// Failures set the last error: ERROR_INVALID_PARAMETER for an unknown
// action, a missing buffer or a speed outside 1..20; the file's error when
// the user's configuration cannot be written.  A failed call changes
// nothing.
#pragma once

#include <climits>
#include <functional>
#include <string>

#include "platform/base/types.h"

#define SPI_GETMOUSE 0x0003u
#define SPI_SETMOUSE 0x0004u
#define SPI_SETDOUBLECLICKTIME 0x0020u
#define SPI_GETWORKAREA 0x0030u  // pvParam points to a RECT: the display's work area
#define SPI_GETWHEELSCROLLLINES 0x0068u
#define SPI_SETWHEELSCROLLLINES 0x0069u
#define SPI_GETMOUSESPEED 0x0070u
#define SPI_SETMOUSESPEED 0x0071u

#define SPIF_UPDATEINIFILE 0x0001u
#define SPIF_SENDCHANGE 0x0002u
#define SPIF_SENDWININICHANGE SPIF_SENDCHANGE

#define WHEEL_PAGESCROLL UINT_MAX  // wheel lines: one screen per notch

#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87u
#endif

// SPI_GETMOUSE / SPI_SETMOUSE: pvParam points to int[3] (the two
// thresholds and the acceleration).  SPI_GETMOUSESPEED: pvParam points to
// an int.  SPI_SETMOUSESPEED: the speed 1..20 is pvParam itself.
// SPI_GETWHEELSCROLLLINES: pvParam points to a UINT.  SPI_SETWHEELSCROLLLINES
// and SPI_SETDOUBLECLICKTIME: the value is uiParam (a double-click time of
// 0 means 500 ms, one above 5000 ms is set to 5000 ms).
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

namespace vq::shell {

// The pointer settings as the store holds them.
struct PointerSettings {
  int mouse[3] = {6, 10, 1};  // thresholds 1 and 2, acceleration
  int speed = 10;             // 1..20
  UINT wheelLines = 3;        // or WHEEL_PAGESCROLL
  UINT doubleClickMs = 500;
};

PointerSettings CurrentPointerSettings();

// Called with the action of every change made with SPIF_SENDCHANGE, on the
// thread that made it, after the store has changed.  Returns an id for
// RemovePointerSettingsListener.
int AddPointerSettingsListener(std::function<void(UINT uiAction)> listener);
void RemovePointerSettingsListener(int id);

// Tests: the two files the store keeps (Linux paths; an empty session path
// keeps the session values in the process).  Resets the store, which is
// read again from the files.  Empty strings for both return to the user's
// folders.
void SetPointerSettingsFilesForTesting(const std::string& configFile, const std::string& sessionFile);
// Tests: every later SPI_SET* call of this action fails with `error`
// (0 removes the fault; action 0 removes all faults).
void FailPointerSettingForTesting(UINT uiAction, DWORD error);

}  // namespace vq::shell
