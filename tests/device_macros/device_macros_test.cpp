// The device macros of g_Profile: compiled from a record.ini and sent to the
// simulated mouse.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/device_macros.h"
#include "device/hid_device.h"
#include "macro_store/macro_store.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/unicode.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "sim/bus.h"
#include "sim/mouse.h"

namespace {

using Bytes = std::vector<BYTE>;

// Copies built-in gun macro index, kBuiltInGunMacroSize[index] bytes long, for comparison with
// compiled blocks.
Bytes Image(int index) { return Bytes(BuiltInGunMacro(index), BuiltInGunMacro(index) + kBuiltInGunMacroSize[index]); }

// The first count bytes of a slot's block in g_Profile, the whole block by default.
Bytes Block(int slot, std::size_t count = kMacroBlockSize) {
  return Bytes(g_Profile.m_abyMacroData[slot], g_Profile.m_abyMacroData[slot] + count);
}

// Marks the slot in use and points it at position index of the gun list when gun is set, else of
// the ordinary macro list.
void Bind(int slot, BYTE index, bool gun) {
  g_Profile.m_abyMacroSlotIndex[slot] = index;
  g_Profile.m_abyMacroSlotIsGun[slot] = gun ? 1 : 0;
  g_Profile.m_abyMacroSlotInUse[slot] = 1;
}

// Each test gets its own temporary folder whose record.ini is named in AppState; the profile is
// reset on both sides so g_Profile changes stay within one test.
class DeviceMacrosTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so dir then holds the folder it created.
    std::string dir = testing::TempDir() + "device_macros_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    path_ = vq::Utf8ToWide(dir + "/record.ini");
    vq::ResetProfileForTesting();
    AppState().m_strRecordIni = path_;
    InitProfileSlotTables();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    vq::ResetProfileForTesting();
  }

  // The record.ini of the program folder.
  void UseShippedStore() {
    // VQ318_TEST_DIST names the program folder; the test fails rather than guessing it when unset.
    const char* dist = std::getenv("VQ318_TEST_DIST");
    ASSERT_NE(dist, nullptr);
    std::filesystem::copy_file(std::filesystem::path(dist) / "record.ini", vq::WideToUtf8(path_));
  }
  // Binary mode keeps the "\r\n" line ends exactly as the tests write them.
  void WriteStore(const std::string& text) { std::ofstream(vq::WideToUtf8(path_), std::ios::binary) << text; }

  std::string dir_;
  std::wstring path_;
};

// The three gun list names bound to the gun slots must compile to the built-in images, zero-padded
// to the block, with their sizes; slot 0 is not bound, so its block is cleared while its size word
// is left as it was.
TEST_F(DeviceMacrosTest, ShippedStoreGivesTheBuiltInGunMacros) {
  UseShippedStore();
  EXPECT_EQ(ReadMacroList(path_, kGunMacroListSection), (std::vector<std::wstring>{L"Snipe", L"AKM", L"Standard Gun"}));
  for (int k = 0; k < kBuiltInGunMacroCount; ++k) Bind(kFirstGunMacroSlot + k, static_cast<BYTE>(k), true);
  std::fill_n(g_Profile.m_abyMacroData[0], kMacroBlockSize, 0x77);  // a free slot: cleared, its size kept
  g_Profile.m_awMacroSlotSize[0] = 77;

  vq::DebugCapture debug;
  CompileMacrosForDevice();
  for (int k = 0; k < kBuiltInGunMacroCount; ++k) {
    const int slot = kFirstGunMacroSlot + k;
    EXPECT_EQ(Block(slot, kBuiltInGunMacroSize[k]), Image(k)) << k;
    // The image padded with zeros to a full block: bytes past the image must come out as zero, not
    // left over.
    EXPECT_EQ(Block(slot), [&] {
      Bytes b = Image(k);
      b.resize(kMacroBlockSize);
      return b;
    }()) << k;
    EXPECT_EQ(g_Profile.m_awMacroSlotSize[slot], kBuiltInGunMacroSize[k]);
  }
  EXPECT_EQ(Block(0), Bytes(kMacroBlockSize, 0));
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[0], 77);
  // One debug line per compiled slot, naming the macro it used.
  EXPECT_EQ(debug.Lines(), (std::vector<std::wstring>{L"Snipe", L"AKM", L"Standard Gun"}));
}

// The display steps shipped for the built-in gun macros say what the images
// do: compiled as a user gun macro they give the same bytes, apart from one
// release in gun macro 2 whose delay is below what a step can ask for.
TEST_F(DeviceMacrosTest, ShippedDisplayStepsMatchTheImages) {
  // Each of the three shipped gun macros is read by list position and encoded as a gun macro
  // through the step reader, the same path as a user gun macro.
  UseShippedStore();
  for (int k = 0; k < kBuiltInGunMacroCount; ++k) {
    const std::wstring name = ReadMacroListName(path_, kGunMacroListSection, k);
    const MacroRecord macro = ReadMacro(path_, name);
    Bytes block(kMacroBlockSize, 0);
    const WORD size =
        EncodeDeviceMacro(macro.loopText, macro.itemCount, true, MacroStepReader(path_, name), block.data());
    ASSERT_EQ(size, kBuiltInGunMacroSize[k]) << k;
    Bytes expected = Image(k);
    if (k == 2) {
      ASSERT_EQ(expected[40], 0x81);
      // The only byte where the compiled steps and the image differ.
      expected[40] = 0x85;  // the release at 2 ms, shown as the 10 ms minimum
    }
    EXPECT_EQ(Bytes(block.begin(), block.begin() + size), expected) << k;
  }
}

// The loop text "0300" reads as 300, 0x012C, sent high byte first as 0x01 0x2C; Walk's "X: 1" and
// "Y: 1" leave no bytes since slot 0 is ordinary, so it ends at 12 bytes.
TEST_F(DeviceMacrosTest, BoundUserMacrosAreCompiled) {
  WriteStore("");
  RewriteMacroList(path_, kMacroListSection, {L"Fire", L"Walk"});
  RewriteMacroList(path_, kGunMacroListSection, {L"Snipe", L"AKM", L"Standard Gun", L"Spray"});
  RewriteMacroSection(path_, {L"Fire", 0, L"3", {L"A   Dn", L"50 ms", L"A   Up"}});
  RewriteMacroSection(path_, {L"Walk", 1, L"0300", {L"W   Dn", L"1000 ms", L"W   Up", L"X: 1", L"Y: 1"}});
  RewriteMacroSection(path_, {L"Spray", 0, L"1", {L"L-Button   Dn", L"X: 5", L"Y: -3", L"20 ms", L"L-Button   Up"}});
  Bind(0, 1, false);  // Walk
  Bind(1, 0, false);  // Fire
  Bind(2, 9, false);  // a position past the end of the list: no section, no events
  Bind(3, 0, true);   // a gun macro index in an ordinary slot is still the built-in
  Bind(9, 3, true);   // gun slot 3: Spray

  vq::DebugCapture debug;
  CompileMacrosForDevice();
  // Fire in slot 1 gives loop 3 as 0x00 0x03, then the press with its 50 ms delay, the release,
  // and the end mark: 8 bytes.
  EXPECT_EQ(Block(0, 12), (Bytes{0x01, 0x2C, 0x00, 0x1A, 0x00, 0x02, 0x00, 0x14, 0x85, 0x1A, 0x00, 0x00}));
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[0], 12);
  EXPECT_EQ(Block(1, 8), (Bytes{0x00, 0x03, 0x19, 0x04, 0x85, 0x04, 0x00, 0x00}));
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[1], 8);
  EXPECT_EQ(Block(2), Bytes(kMacroBlockSize, 0));
  // A slot bound past the end of the list gets an all-zero block of size 4.
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[2], 4);
  EXPECT_EQ(Block(3, kBuiltInGunMacroSize[0]), Image(0));
  // Spray in gun slot 9 keeps its cursor move 0x0A 0xFA 0x05 0xFD, which an ordinary slot would
  // drop.
  EXPECT_EQ(Block(9, 12), (Bytes{0x00, 0x01, 0x05, 0xF0, 0x0A, 0xFA, 0x05, 0xFD, 0x85, 0xF0, 0x00, 0x00}));
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[9], 12);
  // The unnamed position 9 shows as an empty debug line, in slot order among the others.
  EXPECT_EQ(debug.Lines(), (std::vector<std::wstring>{L"Walk", L"Fire", L"", L"Snipe", L"Spray"}));
}

// No record.ini was written, so the compiler must leave the bound slot's bytes and size word
// exactly as they were.
TEST_F(DeviceMacrosTest, MissingStoreCompilesNothing) {
  Bind(0, 0, false);
  std::fill_n(g_Profile.m_abyMacroData[0], kMacroBlockSize, 0x5A);
  g_Profile.m_awMacroSlotSize[0] = 99;
  CompileMacrosForDevice();
  EXPECT_EQ(Block(0), Bytes(kMacroBlockSize, 0x5A));
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[0], 99);
}

// A damaged record.ini: absurd counts, values longer than the read buffer,
// missing keys.  Every block stays inside its bounds and ends with its mark.
TEST_F(DeviceMacrosTest, HostileStoreStaysBounded) {
  // For every in-use slot: size between 4 and the block size, and the last two bytes within the
  // size are the zero end mark.
  auto expectBounded = [&] {
    for (int s = 0; s < kCompiledMacroSlots; ++s) {
      if (g_Profile.m_abyMacroSlotInUse[s] != 1) continue;
      const WORD size = g_Profile.m_awMacroSlotSize[s];
      ASSERT_GE(size, 4) << s;
      ASSERT_LE(size, kMacroBlockSize) << s;
      EXPECT_EQ(Block(s)[size - 2], 0) << s;
      EXPECT_EQ(Block(s)[size - 1], 0) << s;
    }
  };
  // Counts too large and negative, a loop count past any integer, and an item count of INT_MAX
  // over only 60 items.
  std::string ini =
      "[MacroName]\r\nMacroCount=99999999999\r\n0=Huge\r\n1=Holes\r\n"
      "[GunMacroName]\r\nMacroCount=-4\r\n3=Huge\r\n"
      "[Huge]\r\nMacroLoopTimes=99999999999999999999\r\nItemCount=2147483647\r\n";
  for (int i = 0; i < 60; ++i) ini += "Item" + std::to_string(i) + "=" + (i % 2 ? "300 ms" : "A   Dn") + "\r\n";
  ini += "[Holes]\r\nItemCount=40\r\nItem0=A   Dn\r\nItem7=B   Dn\r\n";
  WriteStore(ini);
  Bind(0, 0, false);
  Bind(2, 1, false);
  Bind(6, 3, true);
  Bind(9, 200, true);  // no such position
  CompileMacrosForDevice();
  expectBounded();
  // The 60 items make 30 pairs of a press and a 300 ms delay, 6 bytes each: 2 + 180 + 2 = 184. The
  // loop text, too large to read, gives 0x00 0x01.
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[0], 2 + 30 * 6 + 2);  // the items that exist
  EXPECT_EQ(Block(0, 2), (Bytes{0x00, 0x01}));
  // Gun slot 6 is bound to gun position 3, which also names Huge, and Huge has no cursor items, so
  // its block equals slot 0's.
  EXPECT_EQ(Block(6), Block(0));
  // A missing item reads as the empty text: the steps after the gap are
  // compiled, each press with the default delay.
  EXPECT_EQ(Block(2, 8), (Bytes{0x00, 0x01, 0x05, 0x04, 0x05, 0x05, 0x00, 0x00}));
  // 2 bytes of loop count, two presses of 2 bytes, and 2 bytes of end mark: 8.
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[2], 8);
  // Gun position 200 has no name, so the slot gets only the 4-byte empty form.
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[9], 4);

  // 100000 characters, more than the read buffer holds, in a name, a delay and a cursor value.
  const std::string longText(100000, 'k');
  WriteStore(
      "[MacroName]\r\nMacroCount=1\r\n0=Long\r\n[GunMacroName]\r\n4=Long\r\n"
      "[Long]\r\nMacroLoopTimes=-1\r\nItemCount=3\r\nItem0=" +
      longText + "   Dn\r\nItem1=" + longText + " ms\r\nItem2=X: " + longText + "\r\n");
  Bind(0, 0, false);
  Bind(7, 4, true);
  CompileMacrosForDevice();
  expectBounded();
  EXPECT_EQ(Block(0, 4), (Bytes{0x00, 0x01, 0x00, 0x00}));  // the names are cut before their "   Dn"
  EXPECT_EQ(Block(7, 8), (Bytes{0x00, 0x01, 0x01, 0xFA, 0x00, 0x00, 0x00, 0x00}));
}

// The simulated mouse on the bus, as a full write finds it.
class DeviceMacroSendTest : public DeviceMacrosTest {
 protected:
  // The mouse is plugged and found first, then the transcript is cleared so it holds only the
  // reports this test causes.
  void SetUp() override {
    DeviceMacrosTest::SetUp();
    bus_.Plug(mouse_);
    bus_.AttachToHidLayer();
    ASSERT_TRUE(FindDevice());
    mouse_->ClearTranscript();
  }
  // The device link is reset before the base teardown, so the next test finds none open.
  void TearDown() override {
    vq::ResetDeviceLinkForTesting();
    DeviceMacrosTest::TearDown();
  }

  // Only SetFeature entries, in the order the mouse got them.
  std::vector<Bytes> FeatureReports() const {
    std::vector<Bytes> reports;
    for (const auto& entry : mouse_->Transcript())
      if (entry.kind == vq::sim::ReportKind::SetFeature) reports.push_back(entry.bytes);
    return reports;
  }

  // A virtual clock starting at 1000 ms, so elapsed time measures the waits the writes make
  // without real sleeping.
  vq::ScopedVirtualClock clock_{1000};
  vq::sim::Bus bus_;
  std::shared_ptr<vq::sim::Mouse> mouse_ = std::make_shared<vq::sim::Mouse>();
};

TEST_F(DeviceMacroSendTest, FactoryGunStreamAndSegmentLengths) {
  // With the factory profile, the gun slots get the built-in images whatever their blocks and size
  // words hold.
  g_byUseFactoryProfile = 1;
  for (int s = 0; s < kOrdinaryMacroSlots; ++s)
    std::fill_n(g_Profile.m_abyMacroData[s], kMacroBlockSize, static_cast<BYTE>(0x10 + s));
  g_Profile.m_awMacroSlotSize[6] = 0xFFFF;  // replaced by the built-ins' sizes
  g_Profile.m_awMacroSlotSize[9] = 0;

  const std::uint64_t start = vq::CurrentClock().NowMs();
  WriteMacroData();
  // Twelve block writes, as the reports show, each costing 4 × 100 + 50 = 450 ms of virtual time:
  // 5400 ms.
  EXPECT_EQ(vq::CurrentClock().NowMs() - start, (5 + 7) * (4 * 100 + 50));
  SendGunMacroLengths();
  // The four length reports add 10 ms each, 40 ms in all.
  EXPECT_EQ(vq::CurrentClock().NowMs() - start, (5 + 7) * 450 + 4 * 10);

  const vq::sim::MouseState state = mouse_->State();
  for (int k = 1; k <= kOrdinaryMacroSlots; ++k) {
    ASSERT_EQ(state.macroBlocks.count(k), 1u) << k;
    EXPECT_EQ(Bytes(state.macroBlocks.at(k).begin(), state.macroBlocks.at(k).end()),
              Bytes(128, static_cast<BYTE>(0x10 + k - 1)));
  }
  Bytes expected = Image(0);
  for (int k = 1; k < kBuiltInGunMacroCount; ++k) {
    const Bytes image = Image(k);
    expected.insert(expected.end(), image.begin(), image.end());
  }
  // 504 + 292 + 64 = 860 bytes, padded to seven 128-byte chunks.
  expected.resize(7 * 128, 0);
  EXPECT_EQ(state.GunStream(), expected);
  EXPECT_EQ(state.macroBlocks.count(13), 0u);
  // Segment 3 has no built-in image, so its length is 0.
  EXPECT_EQ(state.GunSegmentLength(0), 504);
  EXPECT_EQ(state.GunSegmentLength(1), 292);
  EXPECT_EQ(state.GunSegmentLength(2), 64);
  EXPECT_EQ(state.GunSegmentLength(3), 0);
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[6], 504);

  const std::vector<Bytes> reports = FeatureReports();
  // The twelve block writes come first, then four length reports, one per gun segment, in segment
  // order.
  ASSERT_EQ(reports.size(), 12u + 4u);
  EXPECT_EQ(reports[0], (Bytes{0x00, 0x13, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x6B}));
  EXPECT_EQ(reports[11], (Bytes{0x00, 0x13, 0x0C, 0x80, 0x00, 0x00, 0x00, 0x00, 0x60}));
  EXPECT_EQ(reports[12], (Bytes{0x00, 0x04, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}));
  // Its third byte is half the segment length (292 / 2 = 0x92), and its seventh byte is the
  // segment index, 1.
  EXPECT_EQ(reports[13], (Bytes{0x00, 0x04, 0x92, 0x00, 0x00, 0x00, 0x01, 0x00, 0x68}));
  EXPECT_EQ(reports[14], (Bytes{0x00, 0x04, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00, 0xD9}));
  EXPECT_EQ(reports[15], (Bytes{0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0xF8}));
  EXPECT_TRUE(mouse_->ProtocolErrors().empty());
}

// An ordinary macro longer than 128 bytes reaches the mouse cut, without its
// end mark; gun slots of 100 + 0 + 156 bytes send three chunks, the last all zero.
TEST_F(DeviceMacroSendTest, CompiledMacrosAsTheMouseReceivesThem) {
  WriteStore("");
  RewriteMacroList(path_, kMacroListSection, {L"Long"});
  RewriteMacroSection(path_, {L"Long", 0, L"1", std::vector<std::wstring>(70, L"A   Dn")});
  Bind(0, 0, false);
  CompileMacrosForDevice();
  // 70 presses of 2 bytes between loop count and end mark: 144 bytes, more than the 128 a block
  // write carries.
  ASSERT_EQ(g_Profile.m_awMacroSlotSize[0], 2 + 70 * 2 + 2);
  g_Profile.m_awMacroSlotSize[6] = 100;
  g_Profile.m_awMacroSlotSize[7] = 0;
  g_Profile.m_awMacroSlotSize[8] = 156;
  std::fill_n(g_Profile.m_abyMacroData[6], kMacroBlockSize, 0x66);
  std::fill_n(g_Profile.m_abyMacroData[8], kMacroBlockSize, 0x88);

  WriteMacroData();
  const vq::sim::MouseState state = mouse_->State();
  Bytes cut = {0x00, 0x01};
  // The first 128 bytes are the loop count and 63 presses; the later presses and the end mark are
  // not sent.
  for (int i = 0; i < 63; ++i) cut.insert(cut.end(), {0x05, 0x04});
  EXPECT_EQ(Bytes(state.macroBlocks.at(1).begin(), state.macroBlocks.at(1).end()), cut);
  // Slot 1 is not bound, so the mouse gets a zero block for it.
  EXPECT_EQ(Bytes(state.macroBlocks.at(2).begin(), state.macroBlocks.at(2).end()), Bytes(128, 0));

  Bytes stream(100, 0x66);
  stream.resize(256, 0x88);
  stream.resize(3 * 128, 0);
  // 100 bytes of slot 6 and 156 of slot 8 make 256, an exact multiple of 128, so an all-zero third
  // chunk follows.
  EXPECT_EQ(state.GunStream(), stream);
  EXPECT_EQ(state.macroBlocks.count(9), 0u);
}

}  // namespace
