// The factory profile written to the simulated mouse: every report, byte
// for byte and time for time; and a mouse pulled out during the write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/ini/ini.h"
#include "tests/profile_write/write_fixture.h"

namespace {

using vq::sim::HexBytes;
using vq::sim::ReportKind;

// One report of the write as the mouse must see it: when, and its bytes.
// An output report with no bytes given is checked for its time alone.
struct Expected {
  std::uint64_t timeMs;
  ReportKind kind;
  std::string bytes;
};

// The reports of the write, from its table of steps: commands are
// "c0 c1 ... c6", the checksum is added; bulk data is given per report.
class ExpectedWrite {
 public:
  void Command(std::vector<BYTE> c, std::uint64_t waitMs) {
    c.resize(7);
    unsigned sum = 0;
    for (BYTE b : c) sum += b;
    c.insert(c.begin(), 0x00);
    c.push_back(static_cast<BYTE>(0xFF - (sum & 0xFF)));
    reports.push_back({t, ReportKind::SetFeature, HexBytes(c)});
    t += waitMs;
  }
  // A bulk command: its header, then one 33-byte report per 32 data bytes,
  // 100 ms each, then the caller's waits.
  void Bulk(std::vector<BYTE> header, const std::vector<std::string>& blocks, std::uint64_t waitAfterMs) {
    Command(std::move(header), 0);
    for (const std::string& data : blocks) {
      reports.push_back({t, ReportKind::Output, data.empty() ? std::string() : "00 " + data});
      t += 100;
    }
    t += waitAfterMs;
  }

  std::uint64_t t = 0;
  std::vector<Expected> reports;
};

std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? " 00" : "00";
  return s;
}

// What the write of the factory profile of `profileIndex` must send.
ExpectedWrite FactoryWrite(int profileIndex) {
  ExpectedWrite w;
  w.Command({0x01, 0x02}, 60);        // report interval 2 ms
  w.Command({0x0E, 0x64, 0x64}, 60);  // sensitivity 5, 5
  w.Bulk({0x11, 6, 8}, {"04 09 13 1D 27 5D 00 00 " + Zeros(24)}, 50);
  w.Bulk({0x10, 1, 24}, {"FF 00 00 00 00 FF 00 FF 00 FF FF 00 00 FF FF FF 00 FF FF 00 FF 00 00 00 " + Zeros(8)}, 50);
  for (int m = 0; m < 4; ++m) {
    std::vector<std::string> blocks = {"", ""};
    if (profileIndex == 1 && m == 0) {
      blocks = {"01 00 F0 00 01 00 F2 00 01 00 F1 00 00 00 07 2C 00 00 04 2C 07 00 01 00 07 00 02 00 08 00 01 01",
                "00 00 2E 00 08 00 01 03 08 00 01 02 00 00 05 00 00 00 00 00 00 00 00 00 01 00 F7 00 01 00 F8 00"};
    }
    w.Bulk({0x12, static_cast<BYTE>(m + 1), 64}, blocks, 100);
  }
  w.Command({0x02}, 10);
  // The factory slots 0..4 are free and their blocks zero.
  for (BYTE k = 1; k <= 5; ++k) w.Bulk({0x13, k, 128}, {Zeros(32), Zeros(32), Zeros(32), Zeros(32)}, 50);
  // The gun stream of the three built-in gun macros, 860 bytes: 7 chunks.
  for (BYTE k = 6; k <= 12; ++k) w.Bulk({0x13, k, 128}, {"", "", "", ""}, 50);
  w.Command({0x04, 0xFC, 0x00, 0, 0, 0}, 10);  // 504 bytes
  w.Command({0x04, 0x92, 0x00, 0, 0, 1}, 10);  // 292
  w.Command({0x04, 0x20, 0x00, 0, 0, 2}, 10);  // 64
  w.Command({0x04, 0x00, 0x00, 0, 0, 3}, 10);  // none
  w.Command({0x0D, 0x01, 0x05, 0x02}, 10);     // lighting mode 1, level 5
  return w;
}

class FullWriteTest : public ProfileWriteTest {
 protected:
  void SetUp() override {
    ProfileWriteTest::SetUp();
    // config.bin: the factory file, whose bytes outside the factory values
    // are what the program ships (zeros here, flag byte 1).
    std::string factory(kProfileConfigFileSize, '\0');
    factory[0] = 1;
    vq::test::WriteBytes(dir.File("config.bin"), factory);
    const std::wstring str = dir.WFile("str.ini");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"P", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", L"6", str.c_str());
  }
  // The factory reset of the profile with this index, connected.
  void Reset(int profileIndex) {
    AppState().m_nCurProfile = profileIndex;
    g_Profile.m_byProfileNo = static_cast<BYTE>(profileIndex);
    dlg.ResetProfileToDefaults();
  }
  std::string ConfigFile(int n) { return dir.File("config" + std::to_string(n) + ".bin"); }
};

TEST_F(FullWriteTest, FactoryProfileReachesTheMouseExactly) {
  for (int profileIndex : {1, 3}) {
    SCOPED_TRACE("profile index " + std::to_string(profileIndex));
    vq::ResetDeviceLinkForTesting();
    Connect();
    const std::uint64_t t0 = Now();
    Reset(profileIndex);

    const ExpectedWrite expected = FactoryWrite(profileIndex);
    const auto transcript = mouse->Transcript();
    ASSERT_EQ(transcript.size(), expected.reports.size());
    int features = 0, outputs = 0;
    for (std::size_t i = 0; i < transcript.size(); ++i) {
      const auto& got = transcript[i];
      const Expected& want = expected.reports[i];
      SCOPED_TRACE("report " + std::to_string(i) + ": " + got.ToString());
      EXPECT_EQ(got.timeMs - t0, want.timeMs);
      EXPECT_EQ(got.kind, want.kind);
      if (!want.bytes.empty()) {
        EXPECT_EQ(HexBytes(got.bytes), want.bytes);
      }
      EXPECT_EQ(got.note, "");
      (got.kind == ReportKind::SetFeature ? features : outputs)++;
    }
    EXPECT_EQ(Now() - t0, expected.t);
    EXPECT_EQ(features, 26);
    EXPECT_EQ(outputs, 58);
    EXPECT_EQ(Now() - t0, 7080u);  // 3930 + 450 N, N = 7
    EXPECT_TRUE(mouse->ProtocolErrors().empty());

    const vq::sim::MouseState state = mouse->State();
    // The stream holds the three built-in gun macros one after another.
    const std::vector<BYTE> stream = state.GunStream();
    ASSERT_EQ(stream.size(), 7u * 128);
    EXPECT_EQ(HexBytes(std::vector<BYTE>(stream.begin(), stream.begin() + 2)), "00 01");
    EXPECT_EQ(HexBytes(std::vector<BYTE>(stream.begin() + 504, stream.begin() + 506)), "00 01");
    EXPECT_EQ(HexBytes(std::vector<BYTE>(stream.begin() + 796, stream.begin() + 860)),
              "00 01 05 F0 1A FA 02 F4 1A FA FE F4 1A FA 02 F6 85 F0 1A FA FE F6 05 F0 1A FA 02 F2 1A FA FE F2 "
              "1A FA 02 F2 17 FA FE F2 81 F0 1B F0 02 FA 02 F1 1A FA FE F1 17 FA 02 F1 85 F0 1A FA FE F1 00 00");
    EXPECT_EQ(std::vector<BYTE>(stream.begin() + 860, stream.end()), std::vector<BYTE>(stream.size() - 860, 0));

    // The saves of the write and of the reset: the record as written, the
    // strings of this profile, the backup, the pointer settings.
    EXPECT_EQ(vq::test::ReadBytes(ConfigFile(profileIndex)), std::string(1, '\x01') + RecordBytes(g_Profile));
    EXPECT_TRUE(vq::test::Exists(dir.File("str" + std::to_string(profileIndex) + ".ini")));
    EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
    EXPECT_EQ(g_Profile.m_byProfileNo, profileIndex);
    EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, 550u);
    EXPECT_EQ(vq::shell::CurrentPointerSettings().speed, 10);
    mouse->ResetState();
  }
}

// Pulled out at several points of the write: the waits run to the end, the
// mouse receives nothing more, the profile files are saved whole.
TEST_F(FullWriteTest, MousePulledOutDuringTheWrite) {
  const std::size_t total = FactoryWrite(1).reports.size();
  const auto n = static_cast<long long>(total);
  for (long long at : {0LL, 3LL, n / 3, n / 2, n - 1}) {
    SCOPED_TRACE("unplugged at report " + std::to_string(at));
    vq::ResetDeviceLinkForTesting();
    if (!bus.IsPlugged(*mouse)) bus.Plug(mouse);
    Connect();
    std::remove(ConfigFile(1).c_str());
    vq::sim::Faults faults;
    faults.unplugAtReport = at;
    mouse->SetFaults(faults);
    const std::uint64_t t0 = Now();

    Reset(1);

    EXPECT_FALSE(bus.IsPlugged(*mouse));
    EXPECT_EQ(Now() - t0, FactoryWrite(1).t);
    EXPECT_LE(mouse->Transcript().size(), static_cast<std::size_t>(at) + 1);
    EXPECT_EQ(vq::test::ReadBytes(ConfigFile(1)), std::string(1, '\x01') + RecordBytes(g_Profile));
    EXPECT_EQ(RecordBytes(g_ProfileBackup), RecordBytes(g_Profile));
    mouse->SetFaults({});
    mouse->ClearTranscript();
  }
}

}  // namespace
