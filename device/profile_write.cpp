/*
 * Encodes g_Profile into the mouse's command blocks and data tables and sends the whole of it in
 * one fixed order. The byte-rule functions only compute bytes from a ProfileSettings; the
 * single-command senders put those bytes on the wire and then wait. SendProfileToDevice joins both
 * halves, and it must first set the device state, because SendReportRate reads its rate code from
 * there. The key matrices and the device macros come from key_matrix.h and device_macros.h.
 */
#include "device/profile_write.h"

#include <algorithm>
#include <cstring>

#include "device/device_macros.h"
#include "device/key_matrix.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"

namespace {

// An inline sender: the command report straight to the command collection.
void SendCommandReport(const CommandBlock& block) {
  // The report is built into a local buffer and sent as a feature report of g_nFeatureLength bytes
  // on g_hCommandDevice; the return value of HidD_SetFeature is dropped.
  BYTE report[REPORT_BUFFER_SIZE];
  BuildCommandReport(block, report);
  HidD_SetFeature(g_hCommandDevice, report, g_nFeatureLength);
}

}  // namespace

// ---- Byte rules --------------------------------------------------------------------

BYTE DpiStageByte(BYTE code, bool stageOn) {
  BYTE value;
  // Worked cases: code 52 on gives 0x59 + 2 = 0x5B, and off gives 0xDB; code 55 returns 0x00 at
  // once, before the off bit could be added.
  if (code < 50)
    value = code;
  else if (code <= 54)
    value = static_cast<BYTE>(0x59 + (code - 50));
  else
    return 0x00;
  return stageOn ? value : static_cast<BYTE>(value | 0x80);
}

void BuildDpiStageBytes(const ProfileSettings& profile, BYTE data[kDpiStageBytes]) {
  // Zeroing first leaves every byte past the stages at 0.
  std::memset(data, 0, kDpiStageBytes);
  for (int i = 0; i < kDpiStageCount; ++i)
    data[i] = DpiStageByte(profile.m_abyDpiCode[i], profile.m_abyDpiStageOn[i] != 0);
}

void BuildColorBytes(const ProfileSettings& profile, BYTE data[kColorTableBytes]) {
  std::memset(data, 0, kColorTableBytes);
  // Copies the 21 colour bytes; the memset keeps the last three bytes of the 24 at zero.
  std::memcpy(data, profile.m_abyStageColor, 7 * 3);
}

CommandBlock BuildLightingCommand(const ProfileSettings& profile) {
  const BYTE mode = profile.m_byLightMode;
  const BYTE* L = profile.m_abyLightLevel;
  CommandBlock block = {CMD_SET_LIGHTING, 0, 0, 0, 0, 0, 0, 0};
  switch (mode) {
    case 0: break;
    case 1:
      // A mode 1 level of exactly 1 leaves c1..c3 at zero, so the block is the same as mode 0's.
      if (L[0] != 1) {
        block.c1 = 1;
        block.c2 = L[0];
        block.c3 = 2;
      }
      break;
    case 2:
      block.c1 = 2;
      // The level is inverted, so a stored level of 1 is sent as 4.
      block.c2 = static_cast<BYTE>(5 - L[1]);
      block.c3 = 2;
      break;
    case 3:
      block.c1 = 3;
      block.c2 = L[2];
      break;
    case 4:
      block.c1 = 4;
      block.c2 = L[3];
      break;
    // Any unknown mode is passed through in c1 with every parameter zero.
    default: block.c1 = mode; break;
  }
  return block;
}

// ---- The single commands of the write ------------------------------------------------------

void SendReportRate() {
  SendCommandReport({CMD_SET_REPORT_RATE, g_DeviceState.m_byReportRateCode, 0, 0, 0, 0, 0, 0});
  Sleep(10);
  Sleep(50);
}

void SendSensitivityCommand(int x, int y) {
  SendCommandReport({CMD_SET_SENSITIVITY, static_cast<BYTE>(x), static_cast<BYTE>(y), 0, 0, 0, 0, 0});
  Sleep(10);
  Sleep(50);
}

void SendDpiStageTable(const BYTE data[kDpiStageBytes]) {
  SendBulkData({CMD_WRITE_DPI_STAGES, 6, kDpiStageBytes, 0, 0, 0, 0, 0}, data, kDpiStageBytes);
  Sleep(50);
}

void SendColorTable(const BYTE data[kColorTableBytes]) {
  SendBulkData({CMD_WRITE_COLORS, 1, kColorTableBytes, 0, 0, 0, 0, 0}, data, kColorTableBytes);
  Sleep(50);
}

void SendLightingCommand() {
  SendCommandReport(BuildLightingCommand(g_Profile));
  Sleep(10);
}

// ---- The write ------------------------------------------------------------------------------

void vq::SendProfileToDevice() {
  // 1. The device state for this write.
  g_DeviceState.m_byActiveProfile = 0;
  // Must come before SendReportRate, which sends this field rather than the profile's.
  g_DeviceState.m_byReportRateCode = g_Profile.m_byReportRate;

  // 2, 3. Report rate and sensitivity.
  SendReportRate();
  // The slider values are scaled by 20, so a stored 10 is sent as 200.
  SendSensitivityCommand(g_Profile.m_bySensitivityX * 20, g_Profile.m_bySensitivityY * 20);

  // 4, 5. DPI stages and colours.
  BYTE dpi[kDpiStageBytes];
  BuildDpiStageBytes(g_Profile, dpi);
  SendDpiStageTable(dpi);
  BYTE colours[kColorTableBytes];
  BuildColorBytes(g_Profile, colours);
  SendColorTable(colours);

  // 6. The four key matrices.
  for (int m = 0; m < kKeyMatrixCount; ++m) BuildKeyMatrix(m);

  // 7. The mouse prepares for the macros.
  SendCommandReport({CMD_PRE_MACRO, 0, 0, 0, 0, 0, 0, 0});
  Sleep(10);

  // 8..10. The device macros, compiled afresh from the macro store, and the
  // lengths of the gun segments.
  std::memset(g_Profile.m_abyMacroData, 0, kMacroBytesClearedByWrite);
  CompileMacrosForDevice();
  WriteMacroData();
  SendGunMacroLengths();

  // 11. Lighting.
  SendLightingCommand();
}
