/*
 * Pushes g_Profile's pointer options into the system through SystemParametersInfoW: acceleration,
 * speed, wheel lines and double-click time. Each call stands alone, and a failure only writes
 * debug text.
 */
#include "app/pointer_settings.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/debug.h"
#include "platform/shell/spi.h"
#include "profile/profile_settings.h"

void ApplySystemMouseSettings() {
  int mouse[3] = {0, 0, 0};
  if (g_Profile.m_byEnhancePointerPrecision == 1) {
    // Enhanced precision sets thresholds 6 and 10 with acceleration 1; otherwise all zeros turn
    // acceleration off.
    mouse[0] = 6;
    mouse[1] = 10;
    mouse[2] = 1;
  }
  if (!SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_SENDCHANGE)) OutputDebugStringW(L"SETMOUSE failed.\n");

  // A damaged or imported profile may hold any byte here; the system gets
  // only values of the editors' ranges.
  const int speedStep = std::clamp<int>(g_Profile.m_byPointerSpeed, 1, 11);
  // Steps map to system speeds 1..20: step 1 gives 1, step 6 gives 10, step 11 gives 20.
  const std::intptr_t speed = speedStep == 1 ? 1 : 2 * speedStep - 2;
  if (!SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(speed), SPIF_SENDCHANGE))
    OutputDebugStringW(L"SETMOUSESPEED failed.\n");

  // The page flag wins over the line count.
  const UINT lines = g_Profile.m_byWheelScrollPage != 0
                         ? WHEEL_PAGESCROLL
                         : static_cast<UINT>(std::clamp<int>(g_Profile.m_byWheelLines, 1, 100));
  if (!SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, SPIF_SENDCHANGE))
    OutputDebugStringW(L"SETWHEELSCROLLLINES failed.\n");

  const int doubleClickStep = std::clamp<int>(g_Profile.m_byDoubleClickSpeed, 1, 11);
  // Step 1 gives 900 ms and step 11 gives 200 ms.
  const UINT doubleClickMs = static_cast<UINT>(970 - 70 * doubleClickStep);
  // Only this setting also carries SPIF_UPDATEINIFILE, so it is stored in the user profile.
  if (!SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, doubleClickMs, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
    OutputDebugStringW(L"SPI_SETDOUBLECLICKTIME failed.\n");
}
