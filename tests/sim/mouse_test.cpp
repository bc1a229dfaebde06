/*
 * Drives the simulated mouse model straight through its host-side report calls, with no daemon in
 * between; only the unplug case plugs it into a Bus. The Host helper puts each 8-byte command
 * block into a 9-byte feature report after a report-ID byte of 0 and fills byte 7 with the block
 * checksum unless told not to. Bulk data follows a bulk-header command as 33-byte output reports.
 * Each test then reads back the decoded State, the reply a query leaves for the next read, the
 * recorded protocol errors or the transcript of every report.
 */
#include "sim/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/base/clock.h"
#include "sim/bus.h"

namespace {

using vq::sim::Block;
using vq::sim::Mouse;

// The host's side, straight at the model.
struct Host {
  std::shared_ptr<Mouse> mouse = std::make_shared<Mouse>();

  // Unlisted bytes of the Block are zero, so short blocks such as {0x01, 8} work; with fixChecksum
  // false byte 7 goes out as given, which is how the bad-checksum cases are built.
  DWORD Command(Block b, bool fixChecksum = true) {
    if (fixChecksum) b[7] = vq::sim::BlockChecksum(b);
    BYTE r[9] = {0};
    std::memcpy(r + 1, b.data(), 8);
    return mouse->HostSetFeature(Mouse::kCommand, r, 9);
  }
  DWORD Data(const std::vector<BYTE>& bytes) {
    // Copies at most 32 bytes: longer data is cut, and shorter data is zero-padded to the full
    // report, so Counting(9) for an 8-byte bulk puts a nonzero byte into the padding.
    BYTE r[33] = {0};
    std::memcpy(r + 1, bytes.data(), std::min<std::size_t>(32, bytes.size()));
    return mouse->HostOutput(Mouse::kCommand, r, 33);
  }
  Block Read() {
    // The GetFeature return code is ignored; with nothing pending the model leaves zeros, as the
    // query test expects.
    BYTE r[9] = {0};
    mouse->HostGetFeature(Mouse::kCommand, r, 9);
    Block b;
    std::memcpy(b.data(), r + 1, 8);
    return b;
  }
};

// Bytes count up from `from` and wrap at 256; Counting(64, 0x40) gives 0x40 to 0x7F.
std::vector<BYTE> Counting(std::size_t n, BYTE from = 1) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(from + i);
  return v;
}

// Each header announces a byte count that the following output reports must fill: the 64-byte
// matrix spans two reports and each 128-byte gun block spans four.
TEST(SimMouse, BulkDataIsAssembledAfterItsHeaderAndDecoded) {
  Host h;
  const auto colours = Counting(24);
  h.Command({0x10, 1, 24});
  h.Data(colours);
  h.Command({0x11, 6, 8});
  h.Data({0x04, 0x89, 0x13, 0x1D, 0x27, 0x5D, 0, 0});
  const auto matrix = Counting(64, 0x40);
  h.Command({0x12, 3, 64});
  h.Data({matrix.begin(), matrix.begin() + 32});
  h.Data({matrix.begin() + 32, matrix.end()});
  const auto gun0 = Counting(128, 0), gun1 = Counting(128, 0x80);
  for (BYTE k : {6, 7}) {
    h.Command({0x13, k, 128});
    const auto& src = k == 6 ? gun0 : gun1;
    for (int b = 0; b < 4; ++b) h.Data({src.begin() + 32 * b, src.begin() + 32 * (b + 1)});
  }

  EXPECT_TRUE(h.mouse->ProtocolErrors().empty());
  const auto s = h.mouse->State();
  ASSERT_TRUE(s.colours);
  EXPECT_TRUE(std::equal(colours.begin(), colours.end(), s.colours->begin()));
  ASSERT_TRUE(s.dpiTable);
  EXPECT_EQ(vq::sim::MouseState::StageDpi((*s.dpiTable)[0]), 500);
  EXPECT_FALSE(vq::sim::MouseState::StageOn((*s.dpiTable)[1]));
  EXPECT_EQ(vq::sim::MouseState::StageDpi((*s.dpiTable)[1]), 1000);
  EXPECT_EQ(vq::sim::MouseState::StageDpi((*s.dpiTable)[5]), 6000);
  EXPECT_FALSE(s.keyMatrices[0]);
  ASSERT_TRUE(s.keyMatrices[2]);
  // Entry 15 of four bytes starts at offset 60, and 0x40 + 60 = 0x7C, so the entry reads 7C 7D 7E
  // 7F.
  EXPECT_EQ(s.KeyEntry(2, 15), (std::array<BYTE, 4>{0x7C, 0x7D, 0x7E, 0x7F}));
  // GunStream joins the blocks of headers 6 and 7, so byte 128 is the first byte of gun1.
  auto stream = s.GunStream();
  ASSERT_EQ(stream.size(), 256u);
  EXPECT_EQ(stream[0], 0);
  EXPECT_EQ(stream[128], 0x80);
}

TEST(SimMouse, SingleCommandsChangeTheirSetting) {
  Host h;
  h.Command({0x01, 8});
  h.Command({0x0E, 100, 60});
  h.Command({0x0D, 1, 5, 2});
  h.Command({0x04, 0xFC, 0x00, 0, 0, 0});
  h.Command({0x04, 0x20, 0x00, 0, 0, 2});
  h.Command({0x02});
  h.Command({0x0B, 0x02});
  // The command is sent twice and counted twice: factoryResetCount is 2, while the single 0x02
  // gives preMacroCount 1.
  h.Command({0x0B, 0x02});
  const auto s = h.mouse->State();
  EXPECT_EQ(s.reportInterval, 8);
  EXPECT_EQ(s.sensitivity, (std::array<BYTE, 2>{100, 60}));
  ASSERT_TRUE(s.lighting);
  EXPECT_EQ(s.lighting->mode, 1);
  EXPECT_EQ(s.lighting->level, 5);
  EXPECT_EQ(s.lighting->flags, 2);
  EXPECT_EQ(s.GunSegmentLength(0), 504);
  // Segments never set read -1 here and null in the JSON.
  EXPECT_EQ(s.GunSegmentLength(1), -1);
  EXPECT_EQ(s.GunSegmentLength(2), 64);
  EXPECT_EQ(s.preMacroCount, 1);
  EXPECT_EQ(s.factoryResetCount, 2);
  EXPECT_TRUE(h.mouse->ProtocolErrors().empty());
  EXPECT_NE(s.ToJson().find("\"gunSegmentLengths\":[504,null,64,null]"), std::string::npos) << s.ToJson();
}

// A query's reply is used up by one read; transcript entry 2 is the second read, which found
// nothing pending.
TEST(SimMouse, QueriesSetTheNextReadsReply) {
  vq::sim::MouseOptions o;
  o.firmwareVersion[0] = 0x02;
  o.firmwareVersion[1] = 0x17;
  o.activeProfile = 3;
  o.functionOptions[0] = 0xA1;
  o.functionOptions[2] = 0xA3;
  Host h;
  h.mouse = std::make_shared<Mouse>(o);
  h.Command({0x80});
  EXPECT_EQ(h.Read(), (Block{0x80, 0x02, 0x17, 0, 0, 0, 0, 0x66}));
  EXPECT_EQ(h.Read(), Block{});  // nothing pending: zeros
  h.Command({0x82});
  EXPECT_EQ(h.Read()[1], 3);
  h.Command({0x83});
  const Block r = h.Read();
  EXPECT_EQ(r[1], 0xA1);
  EXPECT_EQ(r[3], 0xA3);
  EXPECT_EQ(r[7], vq::sim::BlockChecksum(r));
  const auto t = h.mouse->Transcript();
  EXPECT_EQ(t[2].note, "no reply pending");
}

// Each case gets a fresh Host so no earlier error is carried over; its first recorded error must
// match, and some transcript note must contain it.
TEST(SimMouse, ProtocolFaultsAreRecordedAndNotCarriedOut) {
  struct Case {
    const char* name;
    std::function<void(Host&)> send;
    const char* error;
  };
  const Case cases[] = {
      {"bad checksum",
       [](Host& h) {
         h.Command({0x01, 4, 0, 0, 0, 0, 0, 0x00}, false);
       },
       "bad checksum"},
      {"stray output",
       [](Host& h) {
         h.Data({1, 2, 3});
       },
       "output report without a bulk header"},
      {"short bulk",
       [](Host& h) {
         // The header announces 64 bytes but only one report arrives before the next feature
         // report interrupts it.
         h.Command({0x12, 1, 64}), h.Data({1}), h.Command({0x01, 4});
       },
       "feature report before the bulk data was complete"},
      {"padding",
       [](Host& h) {
         h.Command({0x11, 6, 8}), h.Data(Counting(9));
       },
       "bulk padding not zero"},
      {"bad header",
       [](Host& h) {
         h.Command({0x10, 2, 24}), h.Data(Counting(24));
       },
       "bulk header with c1 2, c2 24"},
      {"unknown", [](Host& h) { h.Command({0x55}); }, "unknown command 55"},
      {"short report",
       [](Host& h) {
         // One byte short of the 9 that hold the report ID and a block.
         BYTE r[8] = {};
         h.mouse->HostSetFeature(Mouse::kCommand, r, 8);
       },
       "feature report of 8 bytes"},
      {"event side",
       [](Host& h) {
         BYTE r[9] = {};
         h.mouse->HostSetFeature(Mouse::kEvent, r, 9);
       },
       "feature report on the event collection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    c.send(h);
    const auto errors = h.mouse->ProtocolErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], c.error);
    bool noted = false;
    for (const auto& e : h.mouse->Transcript()) noted |= e.note.find(c.error) != std::string::npos;
    EXPECT_TRUE(noted);
  }
  // The faulty reports must leave state untouched: no report interval after the bad checksum, and
  // no colours after the header with c1 2.
  Host h;
  h.Command({0x01, 4, 0, 0, 0, 0, 0, 0x00}, false);
  EXPECT_FALSE(h.mouse->State().reportInterval);
  h.Command({0x10, 2, 24});
  h.Data(Counting(24));
  EXPECT_FALSE(h.mouse->State().colours);
}

TEST(SimMouse, TranscriptKeepsEveryReportWithItsTime) {
  // The virtual clock starts at 1000 ms, so the first report is stamped 1000 and those after
  // Advance(100) are stamped 1100.
  vq::ScopedVirtualClock clock(1000);
  Host h;
  h.Command({0x11, 6, 8});
  clock.clock().Advance(100);
  h.Data({4, 9});
  h.Command({0x80});
  h.Read();
  const auto t = h.mouse->Transcript();
  ASSERT_EQ(t.size(), 4u);
  // E0 is the checksum Command wrote for 11 06 08; under default options the reply to 0x80 is 80
  // 01 00 with checksum 7E.
  EXPECT_EQ(t[0].ToString(), "1000 command SetFeature 00 11 06 08 00 00 00 00 E0");
  EXPECT_EQ(t[1].timeMs, 1100u);
  EXPECT_EQ(t[1].kind, vq::sim::ReportKind::Output);
  EXPECT_EQ(t[1].bytes.size(), 33u);
  EXPECT_EQ(t[3].kind, vq::sim::ReportKind::GetFeature);
  EXPECT_EQ(
      t[3].ToJson(),
      "{\"time\":1100,\"collection\":\"command\",\"kind\":\"GetFeature\",\"bytes\":\"00 80 01 00 00 00 00 00 7E\","
      "\"note\":\"\"}");
}

TEST(SimMouse, ExtensionsSeeFeatureReportsFirst) {
  struct Echo : vq::sim::MouseExtension {
    // Claims only reports whose block starts with 0x00 and echoes that block as the next reply;
    // returning true keeps the model from checking it, so no checksum error is recorded.
    bool OnSetFeature(Mouse& m, const BYTE* r, std::size_t, std::string*) override {
      if (r[1] != 0x00) return false;
      Block b;
      std::memcpy(b.data(), r + 1, 8);
      m.SetReply(b);
      return true;
    }
    bool OnGetFeature(Mouse&, BYTE*, std::size_t, std::string*) override { return false; }
  };
  Host h;
  h.mouse->AddExtension(std::make_shared<Echo>());
  h.Command({0x00, 0x11, 0x22, 0x33, 0x44}, false);  // taken whatever its checksum
  EXPECT_EQ(h.Read()[2], 0x22);
  // Echo returns false for this block, so the model handles it as usual.
  h.Command({0x01, 2});
  EXPECT_EQ(h.mouse->State().reportInterval, 2);
  EXPECT_TRUE(h.mouse->ProtocolErrors().empty());
}

TEST(SimMouse, UnplugAtReportK) {
  vq::sim::Bus bus;
  Host h;
  bus.Plug(h.mouse);
  vq::sim::Faults f;
  // The first two reports are delivered; the third fails, unplugs the mouse from the bus and is
  // left out of the transcript.
  f.unplugAtReport = 2;
  h.mouse->SetFaults(f);
  EXPECT_EQ(h.Command({0x02}), ERROR_SUCCESS);
  EXPECT_EQ(h.Command({0x02}), ERROR_SUCCESS);
  EXPECT_EQ(h.Command({0x02}), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(bus.IsPlugged(*h.mouse));
  EXPECT_EQ(h.mouse->Transcript().size(), 2u);
}

}  // namespace
