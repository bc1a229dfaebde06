// The boot command channel against the simulated firmware's updater
// commands.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/isp/boot_protocol.h"
#include "sim/test_firmware.h"
#include "sim/updater_commands.h"
#include "tests/updater/recording_flash_view.h"
#include "updater/boot_channel.h"

namespace {

using vq::sim::ProbeMode;
using Report = std::vector<std::uint8_t>;

// The mouse's command collection with only the updater's commands: what
// they do not take is answered with zeros.
class FakeMouse : public TJvHidDevice {
 public:
  // The flash is shared between the fake and its command handler, and each accepted entry command
  // bumps `entries`.
  FakeMouse() : flash(std::make_shared<vq::sim::McuFlash>()), commands(flash) {
    flash->program = vq::sim::MakeTestProgramData(1, 4);
    commands.SetEntryHandler([this] { ++entries; });
    // In field order these are the structure's size, the vendor and product IDs and the version
    // number.
    attributes = {sizeof(HIDD_ATTRIBUTES), 0x04D9, 0xA165, 0x0100};
    caps.UsagePage = 0xFF00;
    // Each 9-byte feature report holds a report-ID byte followed by an 8-byte block, the block
    // that PlainBlockOf takes out.
    caps.FeatureReportByteLength = 9;
  }
  const HIDD_ATTRIBUTES& Attributes() const override { return attributes; }
  const HIDP_CAPS& Caps() const override { return caps; }
  bool SetFeature(void* report, ULONG length) override {
    const auto* bytes = static_cast<const std::uint8_t*>(report);
    // Every report is recorded as it was sent, before the simulated firmware handles it.
    sent.emplace_back(bytes, bytes + length);
    commands.OnSetFeature(bytes, length);
    return true;
  }
  bool GetFeature(void* report, ULONG length) override {
    ++reads;
    // Every read is counted, answered or not; a read the commands do not fill comes back as zeros.
    if (!commands.OnGetFeature(static_cast<std::uint8_t*>(report), length)) std::memset(report, 0, length);
    return true;
  }

  HIDD_ATTRIBUTES attributes{};
  HIDP_CAPS caps{};
  std::shared_ptr<vq::sim::McuFlash> flash;
  vq::sim::UpdaterCommands commands;
  std::vector<Report> sent;
  int reads = 0;
  int entries = 0;
};

// Sets the global ImageKey from the test program data. A failed ASSERT here returns only from this
// helper, not from the calling test.
void UseShippedKey() {
  const auto program = vq::sim::MakeTestProgramData(1, 5);
  ASSERT_TRUE(vq::BuildImageKey(program.data(), static_cast<WORD>(program.size())));
}

// Drops the report-ID byte and unscrambles with the global key when ScrambleMode is set, so it
// must be called while ScrambleMode still holds the mode of that exchange.
Report PlainBlockOf(const Report& sent) {
  Report block(sent.begin() + 1, sent.begin() + 9);
  if (ScrambleMode) UnscrambleBlock(block.data(), ImageKey);
  return block;
}

TEST(ReportScrambler, UnscrambleUndoesScrambleForAnyBlockAndKey) {
  // A fixed seed makes every run use the same 5000 blocks and keys.
  std::mt19937 random(318);
  int unchanged = 0;
  for (int i = 0; i < 5000; ++i) {
    BYTE key[8] = {};
    BYTE block[8], original[8];
    // Only key bytes 1 to 6 are random; bytes 0 and 7 stay zero, as BuildImageKey leaves them.
    for (int k = 1; k <= 6; ++k) key[k] = static_cast<BYTE>(random());
    for (auto& b : block) b = static_cast<BYTE>(random());
    std::memcpy(original, block, 8);
    ScrambleBlock(block, key);
    unchanged += std::memcmp(block, original, 8) == 0;
    UnscrambleBlock(block, key);
    ASSERT_EQ(std::memcmp(block, original, 8), 0) << "block " << i;
  }
  // No block may come out of scrambling unchanged.
  EXPECT_EQ(unchanged, 0);
}

TEST(ReportScrambler, KeyBytesChangeTheResult) {
  BYTE block[8] = {0x00, 0xA5, 0x5A, 0xC3, 0x3C, 0, 0, 0x00};
  // A key with a single byte set to 1 must give a different result from the all-zero key, for each
  // of the six key bytes in turn.
  for (int k = 1; k <= 6; ++k) {
    BYTE key[8] = {}, other[8] = {};
    other[k] = 0x01;
    BYTE a[8], b[8];
    std::memcpy(a, block, 8);
    std::memcpy(b, block, 8);
    ScrambleBlock(a, key);
    ScrambleBlock(b, other);
    EXPECT_NE(std::memcmp(a, b, 8), 0) << "key byte " << k;
  }
}

TEST(BootChannel, ProbeFindsTheFormTheFirmwareAnswers) {
  vq::ScopedVirtualClock clock;
  struct Case {
    ProbeMode mode;
    bool answered, scrambled;
    std::size_t reportsSent;
  };
  const Case cases[] = {
      {ProbeMode::kPlain, true, false, 1}, {ProbeMode::kScrambled, true, true, 2}, {ProbeMode::kNone, false, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(vq::sim::ProbeModeName(c.mode));
    FakeMouse mouse;
    mouse.commands.SetProbeMode(c.mode);
    UseShippedKey();
    // Presetting both globals to the opposite of the expected values shows that ProbeDevice itself
    // sets them.
    ProbeAnswered = !c.answered;
    ScrambleMode = !c.scrambled;
    ProbeDevice(mouse);
    EXPECT_EQ(ProbeAnswered, c.answered);
    EXPECT_EQ(ScrambleMode, c.scrambled);
    ASSERT_EQ(mouse.sent.size(), c.reportsSent);
    // Each report sent is followed by exactly one read.
    EXPECT_EQ(mouse.reads, static_cast<int>(c.reportsSent));
    // The first attempt is plain, exactly a command report of VQ318.
    EXPECT_EQ(mouse.sent[0],
              (Report{0, 0x00, 0xA5, 0x5A, 0xC3, 0x3C, 0, 0, 0xFF - ((0xA5 + 0x5A + 0xC3 + 0x3C) & 0xFF)}));
  }
}

TEST(BootChannel, EntryGoesInTheProbedFormAndIsAcknowledged) {
  vq::ScopedVirtualClock clock;
  for (ProbeMode mode : {ProbeMode::kPlain, ProbeMode::kScrambled}) {
    SCOPED_TRACE(vq::sim::ProbeModeName(mode));
    FakeMouse mouse;
    mouse.commands.SetProbeMode(mode);
    UseShippedKey();
    vq::test::RecordingFlashView view;
    const auto start = GetTickCount64();
    const auto result = vq::RequestBootLoader(mouse, view);
    EXPECT_EQ(result, vq::BootEntryResult::kAcknowledged);
    EXPECT_EQ(view.statuses,
              (std::vector<std::wstring>{L"Active ISP Boot-Loader...", L"Active ISP Boot-Loader Finish"}));
    EXPECT_EQ(mouse.entries, 1);
    // The virtual clock advances 5 ms per probe attempt (one plain, two scrambled) plus a further
    // 60 ms, so 65 ms plain and 70 ms scrambled.
    EXPECT_EQ(GetTickCount64() - start, (mode == ProbeMode::kPlain ? 5u : 10u) + 10u + 50u);
    // probe attempts, entry, query; the entry's checksum is over the plain
    // bytes and travels scrambled with them.
    ASSERT_GE(mouse.sent.size(), 3u);
    // The second-to-last report is the entry command and the last one is the query that reads its
    // acknowledgement.
    const Report entry = PlainBlockOf(mouse.sent[mouse.sent.size() - 2]);
    EXPECT_EQ(entry, (Report{0x0F, 0x55, 0xAA, 0x42, 0x4C, 0x44, 0x52, vq::boot::BlockChecksum(entry.data())}));
    // The first byte travels as sent only in plain mode; scrambling changes it.
    EXPECT_EQ(mouse.sent[mouse.sent.size() - 2][1] == 0x0F, mode == ProbeMode::kPlain);
    EXPECT_EQ(PlainBlockOf(mouse.sent.back())[0], 0x8F);
  }
}

TEST(BootChannel, UnansweredProbeSendsNoEntry) {
  vq::ScopedVirtualClock clock;
  FakeMouse mouse;
  mouse.commands.SetProbeMode(ProbeMode::kNone);
  UseShippedKey();
  vq::test::RecordingFlashView view;
  EXPECT_EQ(vq::RequestBootLoader(mouse, view), vq::BootEntryResult::kProbeUnanswered);
  EXPECT_TRUE(view.statuses.empty());
  // Both probe attempts went out, and nothing after them.
  EXPECT_EQ(mouse.sent.size(), 2u);
  EXPECT_FALSE(mouse.commands.EntryAccepted());
}

TEST(BootChannel, SendBlockSetsTheChecksumAndReadsBackOnlyQueries) {
  FakeMouse mouse;
  mouse.commands.SetProbeMode(ProbeMode::kPlain);
  // SendBlock reads the global ScrambleMode, so the test sets it rather than relying on an earlier
  // test.
  ScrambleMode = false;
  BYTE entry[8] = {0x0F, 0x55, 0xAA, 0x42, 0x4C, 0x44, 0x52, 0x99};
  SendBlock(mouse, entry);
  // A command that is not a query is sent without reading anything back.
  EXPECT_EQ(mouse.reads, 0);
  // The checksum is written into the report's last byte, computed over the block, which follows
  // the report-ID byte.
  EXPECT_EQ(mouse.sent.back()[8], vq::boot::BlockChecksum(mouse.sent.back().data() + 1));
  EXPECT_EQ(entry[7], 0x99);  // a command's block stays the caller's
  BYTE query[8] = {0x8F, 0, 0, 0, 0, 0, 0, 0x12};
  SendBlock(mouse, query);
  EXPECT_EQ(mouse.reads, 1);
  const Report reply(query, query + 8);
  // The reply overwrites the caller's block. Its last byte is the checksum 0xFF minus the two
  // leading bytes, truncated to 8 bits.
  EXPECT_EQ(reply, (Report{0x8F, vq::boot::EntryAckStatus, 0, 0, 0, 0, 0,
                           static_cast<std::uint8_t>(0xFF - 0x8F - vq::boot::EntryAckStatus)}));
}

TEST(BootChannel, WrongGuardBytesAreNotAcknowledged) {
  FakeMouse mouse;
  mouse.commands.SetProbeMode(ProbeMode::kPlain);
  ScrambleMode = false;
  // This block differs from the accepted entry block in one byte only.
  BYTE entry[8] = {0x0F, 0x55, 0xAA, 0x42, 0x4C, 0x44, 0x53, 0};
  SendBlock(mouse, entry);
  BYTE query[8] = {0x8F};
  SendBlock(mouse, query);
  EXPECT_EQ(query[0], 0x8F);
  // The reply keeps the query's command byte but does not carry the acknowledgement, and the entry
  // handler never ran.
  EXPECT_NE(query[1], vq::boot::EntryAckStatus);
  EXPECT_EQ(mouse.entries, 0);
}

TEST(BootChannel, ImageKeyNeedsTheKeyBytes) {
  const BYTE shortData[0x40] = {};
  // A poisoned byte shows whether a failed build clears the key.
  ImageKey[3] = 1;
  EXPECT_FALSE(vq::BuildImageKey(shortData, sizeof shortData));
  EXPECT_FALSE(vq::BuildImageKey(nullptr, 0));
  // Both the 0x40-byte data and a null pointer with length zero are refused, and the key is left
  // all zeros.
  for (BYTE b : ImageKey) EXPECT_EQ(b, 0);
  const auto program = vq::sim::MakeTestProgramData(1, 5);
  ASSERT_TRUE(vq::BuildImageKey(program.data(), static_cast<WORD>(program.size())));
  EXPECT_EQ(ImageKey[0], 0);
  EXPECT_EQ(ImageKey[7], 0);
  // Key bytes 1 to 6 are copied from the program at kImageKeyOffset; the two outer bytes stay
  // zero.
  EXPECT_EQ(std::memcmp(ImageKey + 1, program.data() + vq::boot::kImageKeyOffset, 6), 0);
}

TEST(BootChannel, LongerFeatureReportsStayWithinTheReportBuffer) {
  vq::ScopedVirtualClock clock;
  FakeMouse device;
  // The device now reports 65-byte feature reports instead of 9.
  device.caps.FeatureReportByteLength = 65;
  ScrambleMode = false;
  BYTE query[8] = {0x8F};
  SendBlock(device, query);
  ProbeDevice(device);
  // Every report recorded, from the lone query and from the probe, is 16 bytes long, whatever
  // length the caps give.
  for (const auto& report : device.sent) EXPECT_EQ(report.size(), 16u);
}

}  // namespace
