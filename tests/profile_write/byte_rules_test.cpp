// The byte rules of the write, the single commands as the mouse receives
// them, and the pointer settings as the system receives them.
#include <gtest/gtest.h>

#include "platform/base/debug.h"
#include "platform/user/winuser.h"
#include "tests/profile_write/write_fixture.h"

namespace {

using vq::sim::HexBytes;

// Each stage byte is built from its code and its on flag. For example, "stage 2 off" turns its 09
// into 89 by setting the top bit. An on value of 2 counts as on, like 1. Only six stages are
// encoded; the last two of the 8 bytes are always 00.
TEST(ProfileBytes, DpiStageBytes) {
  const struct {
    const char* what;
    BYTE codes[6];
    BYTE on[6];
    const char* bytes;
  } cases[] = {
      {"factory", {0x04, 0x09, 0x13, 0x1D, 0x27, 0x36}, {1, 1, 1, 1, 1, 1}, "04 09 13 1D 27 5D 00 00"},
      {"stage 2 off", {0x04, 0x09, 0x13, 0x1D, 0x27, 0x36}, {1, 0, 1, 1, 1, 1}, "04 89 13 1D 27 5D 00 00"},
      {"50..54, some off", {49, 50, 51, 52, 53, 54}, {0, 1, 0, 1, 0, 2}, "B1 59 DA 5B DC 5D 00 00"},
      {"55 and above carry no off bit", {55, 60, 255, 0, 0, 0}, {1, 0, 0, 0, 1, 1}, "00 00 00 80 00 00 00 00"},
  };
  for (const auto& c : cases) {
    ProfileSettings profile = {};
    std::memcpy(profile.m_abyDpiCode, c.codes, 6);
    std::memcpy(profile.m_abyDpiStageOn, c.on, 6);
    // If 0x22 showed up in the output, stages 6 and 7 would have leaked into the 8 bytes.
    profile.m_abyDpiCode[6] = profile.m_abyDpiCode[7] = 0x22;  // spare elements are not sent
    BYTE data[kDpiStageBytes];
    BuildDpiStageBytes(profile, data);
    EXPECT_EQ(HexBytes(data, kDpiStageBytes), c.bytes) << c.what;
  }
}

// Fills all 8 stage colours with 0x10*i+k+1. Only the first 7 triples are sent; the eighth, 71 72
// 73, is replaced by three zero bytes.
TEST(ProfileBytes, ColourBytesAreSevenTriplesThenZeros) {
  ProfileSettings profile = {};
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) profile.m_abyStageColor[i][k] = static_cast<BYTE>(0x10 * i + k + 1);
  BYTE data[kColorTableBytes];
  BuildColorBytes(profile, data);
  EXPECT_EQ(HexBytes(data, kColorTableBytes),
            "01 02 03 11 12 13 21 22 23 31 32 33 41 42 43 51 52 53 61 62 63 00 00 00");
}

// c0 is 0D in every case. Mode 9 keeps its number but takes zero parameters, and mode 0 ignores
// its levels.
TEST(ProfileBytes, LightingCommand) {
  const struct {
    BYTE mode;
    BYTE levels[4];
    const char* block;  // c0..c3
  } cases[] = {
      {0, {5, 5, 5, 5}, "0D 00 00 00"}, {1, {1, 5, 5, 5}, "0D 00 00 00"}, {1, {5, 0, 0, 0}, "0D 01 05 02"},
      {2, {0, 1, 0, 0}, "0D 02 04 02"}, {2, {0, 6, 0, 0}, "0D 02 FF 02"}, {3, {0, 0, 4, 0}, "0D 03 04 00"},
      {4, {0, 0, 0, 6}, "0D 04 06 00"}, {9, {5, 5, 5, 5}, "0D 09 00 00"},
  };
  for (const auto& c : cases) {
    ProfileSettings profile = {};
    profile.m_byLightMode = c.mode;
    std::memcpy(profile.m_abyLightLevel, c.levels, 4);
    const CommandBlock block = BuildLightingCommand(profile);
    // Only the first 4 bytes of the block are compared.
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(&block), 4), c.block) << int(c.mode) << "/" << int(c.levels[0]);
  }
}

// Each single command as one report, with its waits before the next.
TEST_F(ProfileWriteTest, SingleCommandsReachTheMouseWithTheirWaits) {
  Connect();
  const std::uint64_t t0 = Now();
  g_DeviceState.m_byReportRateCode = 4;
  SendReportRate();
  SendSensitivityCommand(5 * 20, 11 * 20);
  // 13*20 = 260 becomes 04, with 00 for the second value. The first call sends 100 and 220 as 64
  // DC.
  SendSensitivityCommand(13 * 20, 0);  // taken modulo 256
  g_Profile.m_byLightMode = 2;
  g_Profile.m_abyLightLevel[1] = 6;
  SendLightingCommand();
  const BYTE dpi[kDpiStageBytes] = {1, 2, 3, 4, 5, 6, 0, 0};
  SendDpiStageTable(dpi);
  // The waits come after each send: 60 ms after the report rate and after each sensitivity
  // command, 10 ms after lighting, and 150 ms after the DPI table. That gives 340 ms in all, so
  // the DPI table's feature and output reports share time 190.
  EXPECT_EQ(Now() - t0, 60u + 60 + 60 + 10 + 150);

  std::vector<std::string> got;
  // Each transcript line drops its own first word and is prefixed with its time relative to t0.
  for (const auto& e : mouse->Transcript())
    got.push_back(std::to_string(e.timeMs - t0) + " " + e.ToString().substr(e.ToString().find(' ') + 1));
  EXPECT_EQ(got,
            (std::vector<std::string>{
                "0 command SetFeature 00 01 04 00 00 00 00 00 FA",
                "60 command SetFeature 00 0E 64 DC 00 00 00 00 B1",
                "120 command SetFeature 00 0E 04 00 00 00 00 00 ED",
                "180 command SetFeature 00 0D 02 FF 02 00 00 00 EF",
                "190 command SetFeature 00 11 06 08 00 00 00 00 E0",
                "190 command Output 00 01 02 03 04 05 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                "00 00 00 00 00 00",
            }));
  EXPECT_TRUE(mouse->ProtocolErrors().empty());
}

// Each case sets the profile's five bytes and checks what the system then reports. Steps of 0 are
// raised to the slowest values and steps that are too large are lowered to the fastest. In page
// mode the wheel gets WHEEL_PAGESCROLL whatever the line count.
TEST_F(ProfileWriteTest, PointerSettingsFromTheProfile) {
  const struct {
    const char* what;
    BYTE precision, page, speed, lines, doubleClick;
    int mouse[3];
    int systemSpeed;
    UINT systemLines, doubleClickMs;
  } cases[] = {
      {"factory", 0xFF, 0, 6, 3, 6, {0, 0, 0}, 10, 3, 550},
      {"slowest", 1, 0, 1, 1, 1, {6, 10, 1}, 1, 1, 900},
      {"fastest", 0, 0, 11, 100, 11, {0, 0, 0}, 20, 100, 200},
      {"page mode whatever the lines", 0, 1, 2, 57, 5, {0, 0, 0}, 2, WHEEL_PAGESCROLL, 620},
      // A damaged or imported profile: every step is brought into range.
      {"steps 0", 0, 0, 0, 0, 0, {0, 0, 0}, 1, 1, 900},
      {"steps too large", 0, 0, 200, 250, 14, {0, 0, 0}, 20, 100, 200},
  };
  for (const auto& c : cases) {
    g_Profile.m_byEnhancePointerPrecision = c.precision;
    g_Profile.m_byWheelScrollPage = c.page;
    g_Profile.m_byPointerSpeed = c.speed;
    g_Profile.m_byWheelLines = c.lines;
    g_Profile.m_byDoubleClickSpeed = c.doubleClick;
    vq::DebugCapture debug;
    ApplySystemMouseSettings();
    const vq::shell::PointerSettings s = vq::shell::CurrentPointerSettings();
    EXPECT_EQ(std::vector<int>(s.mouse, s.mouse + 3), std::vector<int>(c.mouse, c.mouse + 3)) << c.what;
    EXPECT_EQ(s.speed, c.systemSpeed) << c.what;
    EXPECT_EQ(s.wheelLines, c.systemLines) << c.what;
    EXPECT_EQ(s.doubleClickMs, c.doubleClickMs) << c.what;
    EXPECT_EQ(GetDoubleClickTime(), c.doubleClickMs) << c.what;
    // No debug text may appear when every call succeeds.
    EXPECT_EQ(debug.Text(), L"") << c.what;
  }
  // Only the double-click time went to the user's configuration.
  vq::shell::SetPointerSettingsFilesForTesting(dir.File("config/pointer.ini"), dir.File("next-session/pointer.ini"));
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 200u);
  EXPECT_EQ(vq::shell::CurrentPointerSettings().wheelLines, 3u);
}

// Every call is made; each failure writes its own text.
TEST_F(ProfileWriteTest, FailedPointerSettingsAreReportedAndTheOthersStillApplied) {
  g_Profile.m_byPointerSpeed = 6;
  g_Profile.m_byWheelLines = 8;
  g_Profile.m_byDoubleClickSpeed = 11;
  // All four settings fail, yet each one gets its own line, in call order.
  for (UINT action : {SPI_SETMOUSE, SPI_SETMOUSESPEED, SPI_SETWHEELSCROLLLINES, SPI_SETDOUBLECLICKTIME})
    vq::shell::FailPointerSettingForTesting(action, ERROR_ACCESS_DENIED);
  vq::DebugCapture debug;
  ApplySystemMouseSettings();
  EXPECT_EQ(debug.Lines(),
            (std::vector<std::wstring>{L"SETMOUSE failed.\n", L"SETMOUSESPEED failed.\n",
                                       L"SETWHEELSCROLLLINES failed.\n", L"SPI_SETDOUBLECLICKTIME failed.\n"}));

  // Clears the failures set above, so only the speed fails in the second run.
  vq::shell::FailPointerSettingForTesting(0, 0);
  vq::shell::FailPointerSettingForTesting(SPI_SETMOUSESPEED, ERROR_ACCESS_DENIED);
  debug.Clear();
  ApplySystemMouseSettings();
  EXPECT_EQ(debug.Lines(), (std::vector<std::wstring>{L"SETMOUSESPEED failed.\n"}));
  // The wheel lines (8) and the double-click time (step 11, giving 200 ms) are still applied after
  // the speed fails.
  EXPECT_EQ(vq::shell::CurrentPointerSettings().wheelLines, 8u);
  EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 200u);
}

}  // namespace
