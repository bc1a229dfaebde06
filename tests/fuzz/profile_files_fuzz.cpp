// Fuzz target for the profile files as the program reads them from its
// folder and from an import: str.ini (the profile list), the profile files
// config.bin and config<n>.bin, and the strings files str<n>.ini; then
// what is made of the record that was read (key matrices, DPI and colour
// tables, lighting, the compiled macros, the gun stream) and the strings
// written back.
//
// Input: byte 0 picks the imported profile and the factory flag; then
// str.ini, the profile file and the strings file as parts
// (fuzz_support.h).  Every profile index gets the same profile file and
// strings file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "device/device_macros.h"
#include "device/key_matrix.h"
#include "device/profile_write.h"
#include "platform/base/paths.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using vq::fuzz::Require;

class View : public vq::ProfileFilesView {
 public:
  explicit View(CString chosen) : chosen_(std::move(chosen)) {}
  CString AssignButtonCaption(int k) const override { return k % 2 ? CString(L"Button") : CString(L"\"quoted\" ="); }
  std::optional<CString> ChooseFile(const vq::FileDialogRequest&) override { return chosen_; }

 private:
  CString chosen_;
};

void RequireGunStream(ProfileSettings& profile, bool factory) {
  const GunStream stream = BuildGunStream(profile, factory);
  Require(stream.total <= kGunStreamSize, "the gun stream fits");
  Require(stream.chunkCount * kMacroChunkSize <= stream.bytes.size(), "the gun stream's chunks fit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vq::fuzz::Parts parts(data, size);
  const std::uint8_t choice = parts.Byte();
  const auto list = parts.Next();
  const auto record = parts.Next();
  const auto strings = parts.Rest();

  static const std::string folder = [] {
    const std::string f = vq::fuzz::ScratchFolder() + "program/";
    std::filesystem::create_directories(f);
    std::filesystem::copy_file(VQ_SHIPPED_RECORD_INI, f + "record.ini");
    vq::SetModuleFileNameForTesting(vq::fuzz::Wide(f + "VQ318.exe"));
    return f;
  }();
  vq::fuzz::WriteBytes(folder + "str.ini", list);
  vq::fuzz::WriteBytes(folder + "strGaming.ini", strings);
  vq::fuzz::WriteBytes(folder + "config.bin", record);
  for (int n = 0; n < 6; ++n) {
    vq::fuzz::WriteBytes(folder + "config" + std::to_string(n) + ".bin", record);
    vq::fuzz::WriteBytes(folder + "str" + std::to_string(n) + ".ini", strings);
  }

  vq::ResetProfileForTesting();
  const int imported = choice % 6;
  View view(CString(vq::fuzz::Wide(folder + "config" + std::to_string(imported) + ".bin")));
  vq::ProfileFiles files(view);
  files.LoadStartProfile();
  files.LoadStrIni();
  Require(AppState().m_nCurProfile >= 0 && AppState().m_nCurProfile < 6, "the current profile is one of the list");
  files.ImportProfile();
  if (choice & 0x80) files.LoadFactoryProfile();

  // What the full write makes of the record.
  KeyMatrix matrix;
  for (int m = 0; m < kKeyMatrixCount; ++m) EncodeKeyMatrix(g_Profile, m, matrix);
  BYTE dpi[kDpiStageBytes];
  BYTE colors[kColorTableBytes];
  BuildDpiStageBytes(g_Profile, dpi);
  BuildColorBytes(g_Profile, colors);
  BuildLightingCommand(g_Profile);
  RequireGunStream(g_Profile, (choice & 0x40) != 0);
  CompileMacrosForDevice();
  for (int s = 0; s < kCompiledMacroSlots; ++s)
    Require(g_Profile.m_awMacroSlotSize[s] <= kMacroBlockSize || g_Profile.m_abyMacroSlotInUse[s] != 1,
            "a compiled macro fits its block");
  RequireGunStream(g_Profile, false);
  vq::FactoryProfileRecord(CString(vq::fuzz::Wide(folder)), imported);

  // The strings go back into the (possibly damaged) strings file.
  files.SaveStrIni();
  return 0;
}
