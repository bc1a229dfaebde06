// The full write of g_Profile to the mouse.
//
// Apply and the factory reset write the whole profile in one fixed sequence
// of commands and data blocks with fixed waits (about seven seconds on the
// UI thread), then save the profile files; afterwards they apply the
// pointer settings to the system (app/pointer_settings.h).  No result of a send is tested: a mouse
// that is pulled out during the write simply receives nothing more while
// the waits run to the end.
#pragma once

#include "device/hid_device.h"
#include "platform/base/types.h"
#include "profile/profile_settings.h"

constexpr UINT kDpiStageBytes = 8;
constexpr UINT kColorTableBytes = 24;
constexpr UINT kMacroBytesClearedByWrite = 1536;  // bytes 0..1535 of m_abyMacroData

// ---- Byte rules --------------------------------------------------------------------

// The DPI stage byte of code c: 0..49 as itself, 50..54 as 0x59..0x5D, both
// with bit 7 set when the stage is off; 55 and above 0x00, with no off bit.
BYTE DpiStageByte(BYTE code, bool stageOn);
// Stages 0..5 of the profile, then two zero bytes.
void BuildDpiStageBytes(const ProfileSettings& profile, BYTE data[kDpiStageBytes]);
// The seven R, G, B triples m_abyStageColor[0..6], then three zero bytes.
void BuildColorBytes(const ProfileSettings& profile, BYTE data[kColorTableBytes]);
// CMD_SET_LIGHTING from m_byLightMode and m_abyLightLevel.
CommandBlock BuildLightingCommand(const ProfileSettings& profile);

// ---- The single commands of the write ------------------------------------------------------

// CMD_SET_REPORT_RATE with c1 = m_byReportRateCode of the device state; 10 + 50 ms.
void SendReportRate();
// CMD_SET_SENSITIVITY with c1 = x, c2 = y (each modulo 256); 10 + 50 ms.
void SendSensitivityCommand(int x, int y);
// CMD_WRITE_DPI_STAGES (c1 = 6, c2 = 8) with the 8 bytes as one block; then 50 ms.
void SendDpiStageTable(const BYTE data[kDpiStageBytes]);
// CMD_WRITE_COLORS (c1 = 1, c2 = 24) with the 24 bytes as one block; then 50 ms.
void SendColorTable(const BYTE data[kColorTableBytes]);
// CMD_SET_LIGHTING built from g_Profile; 10 ms.
void SendLightingCommand();

// ---- The write ------------------------------------------------------------------------------

namespace vq {
// The device part of CMouseConfigurationDlg::WriteProfileToDevice: the
// whole of g_Profile to the mouse (report rate, sensitivity, DPI stages,
// colours, the four key matrices, the pre-macro command, the compiled
// device macros, the gun segment lengths, lighting).  The main window then
// saves the profile files.
void SendProfileToDevice();
}  // namespace vq
