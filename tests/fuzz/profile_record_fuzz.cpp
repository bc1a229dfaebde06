// Fuzz target for the values of a profile record as the full write and the
// tray use them: whatever a damaged or hostile profile file holds at any
// offset (the button table, the macro slot tables, the gun tables, the DPI
// stages) turned into key matrices, DPI, colour and lighting bytes, DPI
// texts, the compiled macros and the gun stream.
//
// Input: byte 0 the flags (bit 0 the factory profile's gun stream), then
// patches of three bytes over the factory record of profile 0: a 16-bit
// little-endian offset (modulo the record's size) and the byte there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "device/device_macros.h"
#include "device/key_matrix.h"
#include "device/profile_write.h"
#include "platform/base/paths.h"
#include "profile/app_state.h"
#include "profile/key_tables.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/fuzz/fuzz_support.h"

using vq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ProfileSettings factory = [] {
    const std::string folder = vq::fuzz::ScratchFolder() + "record/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VQ_SHIPPED_RECORD_INI, folder + "record.ini");
    AppState().m_strRecordIni = CString(vq::fuzz::Wide(folder + "record.ini"));
    return vq::FactoryProfileRecord(CString(L""), 0);
  }();
  if (size < 1) return 0;
  const bool factoryStream = data[0] & 1;
  g_Profile = factory;
  BYTE* record = reinterpret_cast<BYTE*>(&g_Profile);
  for (std::size_t at = 1; at + 3 <= size; at += 3)
    record[(data[at] | (data[at + 1] << 8)) % kProfileSettingsSize] = data[at + 2];
  g_ProfileBackup = g_Profile;

  KeyMatrix matrix;
  for (int m = 0; m < kKeyMatrixCount; ++m) EncodeKeyMatrix(g_Profile, m, matrix);
  BYTE dpi[kDpiStageBytes];
  BYTE colors[kColorTableBytes];
  BuildDpiStageBytes(g_Profile, dpi);
  BuildColorBytes(g_Profile, colors);
  BuildLightingCommand(g_Profile);
  for (int i = 0; i < 7; ++i) FormatDpiText(i);

  GunStream stream = BuildGunStream(g_Profile, factoryStream);
  Require(stream.total <= kGunStreamSize, "the gun stream fits");
  CompileMacrosForDevice();
  for (int s = 0; s < kCompiledMacroSlots; ++s) {
    if (g_Profile.m_abyMacroSlotInUse[s] != 1) continue;
    Require(g_Profile.m_awMacroSlotSize[s] <= kMacroBlockSize, "a compiled macro fits its block");
  }
  stream = BuildGunStream(g_Profile, false);
  Require(stream.total <= kGunStreamSize, "the gun stream fits");
  return 0;
}
