/*
 * Checks the mouse's command channel against a simulated mouse on the in-process bus: how a
 * command block becomes a feature report, how SendCommand and SendBulkData write and read back,
 * and how FindDevice picks, opens and replaces the command and event handles. Most tests run under
 * ChannelTest, so the channel's globals start reset and the clock is virtual: each wait the
 * channel makes shows as an exact step of Now(), and each report the mouse sees lands in its
 * transcript with that time. Sends made before FindDevice succeeds reach nothing but still wait.
 */
#include "device/hid_device.h"
#include "platform/base/debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "sim/device.h"
#include "tests/device_kit/channel_fixture.h"

namespace {

using vq::sim::HexBytes;
using vq::sim::Mouse;
using vq::sim::ReportKind;

// Each report is a zero report id, the block's first seven bytes and a checksum of 0xFF minus the
// low byte of their sum; the block's eighth byte never appears. For 0x0B, 0x02 the sum 0x0D gives
// 0xF2; seven 0xFF bytes sum to 0x6F9, whose low byte 0xF9 gives 0x06.
TEST(CommandReport, LayoutAndChecksumWhateverTheCallerPutThere) {
  struct Case {
    CommandBlock block;
    const char* report;
  };
  const Case cases[] = {
      {{0x02, 0, 0, 0, 0, 0, 0, 0}, "00 02 00 00 00 00 00 00 FD"},
      {{0x0B, 0x02, 0, 0, 0, 0, 0, 0}, "00 0B 02 00 00 00 00 00 F2"},
      {{0x0D, 0x01, 0x05, 0x02, 0, 0, 0, 0}, "00 0D 01 05 02 00 00 00 EA"},
      {{0x11, 0x06, 0x08, 0, 0, 0, 0, 0x55}, "00 11 06 08 00 00 00 00 E0"},
      {{0x04, 0x00, 0x00, 0, 0, 0x03, 0, 0xFF}, "00 04 00 00 00 00 03 00 F8"},
      {{0x80, 0, 0, 0, 0, 0, 0, 0x7F}, "00 80 00 00 00 00 00 00 7F"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, "00 FF FF FF FF FF FF FF 06"},
  };
  for (const Case& c : cases) {
    BYTE report[REPORT_BUFFER_SIZE];
    // Filling with 0xAA first shows that BuildCommandReport zeroes every byte past the ninth
    // instead of leaving them as they were.
    std::memset(report, 0xAA, sizeof report);
    BuildCommandReport(c.block, report);
    EXPECT_EQ(HexBytes(report, 9), c.report);
    for (UINT i = 9; i < REPORT_BUFFER_SIZE; ++i) EXPECT_EQ(report[i], 0) << i;
  }
}

TEST_F(ChannelTest, SendCommandSendsTheReportAndReadsTheReplyBack) {
  mouse->SetFirmwareVersion(0x02, 0x17);
  bus.Plug(mouse);
  ASSERT_TRUE(FindDevice());
  mouse->ClearTranscript();
  vq::DebugCapture debug;
  const auto t0 = Now();

  // The caller's last byte, 0x12, is never sent; with read-back the mouse's reply overwrites the
  // whole block, that byte included.
  CommandBlock block = {CMD_GET_FIRMWARE_VERSION, 0, 0, 0, 0, 0, 0, 0x12};
  SendCommand(block, TRUE);
  EXPECT_EQ(HexBytes(reinterpret_cast<BYTE*>(&block), 8), "80 02 17 00 00 00 00 66");
  EXPECT_TRUE(debug.Contains(L"Buffer[1]:80,Buffer[2]:02."));
  EXPECT_EQ(Now(), t0 + 10);

  CommandBlock plain = {CMD_PRE_MACRO, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(plain, FALSE);
  EXPECT_EQ(plain.c0, CMD_PRE_MACRO);
  // Without read-back the block is left as the caller wrote it, yet this send waits the same 10 ms
  // as the one before.
  EXPECT_EQ(Now(), t0 + 20);

  const auto t = mouse->Transcript();
  // The query's SetFeature at t0, the GetFeature that reads its reply, then the plain command's
  // SetFeature 10 ms later.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].ToString(), std::to_string(t0) + " command SetFeature 00 80 00 00 00 00 00 00 7F");
  EXPECT_EQ(t[1].kind, ReportKind::GetFeature);
  EXPECT_EQ(t[2].ToString(), std::to_string(t0 + 10) + " command SetFeature 00 02 00 00 00 00 00 00 FD");
  EXPECT_TRUE(mouse->ProtocolErrors().empty());
}

TEST_F(ChannelTest, BulkDataGoesInZeroPaddedBlocksOf32WithTheirWaits) {
  bus.Plug(mouse);
  ASSERT_TRUE(FindDevice());
  struct Case {
    CommandBlock block;
    UINT count;
    std::size_t blocks;
  };
  // One SetFeature header, then Output reports of 33 bytes, a zero report id and 32 data bytes,
  // each block 100 ms after the one before and 100 ms more after the last. 24 bytes make one block
  // with bytes 24 to 31 zero, 64 make two, 128 make four, so the sends cost 100, 200 and 400 ms.
  const Case cases[] = {
      {{CMD_WRITE_COLORS, 1, 24, 0, 0, 0, 0, 0}, 24, 1},
      {{CMD_WRITE_KEY_MATRIX, 2, 64, 0, 0, 0, 0, 0}, 64, 2},
      {{CMD_WRITE_MACRO_BLOCK, 3, 128, 0, 0, 0, 0, 0}, 128, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<BYTE> data(c.count);
    for (UINT i = 0; i < c.count; ++i) data[i] = static_cast<BYTE>(0xA0 + i);
    mouse->ClearTranscript();
    const auto t0 = Now();
    SendBulkData(c.block, data.data(), c.count);
    EXPECT_EQ(Now(), t0 + 100 * c.blocks);

    const auto t = mouse->Transcript();
    ASSERT_EQ(t.size(), 1 + c.blocks);
    EXPECT_EQ(t[0].kind, ReportKind::SetFeature);
    EXPECT_EQ(t[0].timeMs, t0);
    for (std::size_t b = 0; b < c.blocks; ++b) {
      const auto& e = t[1 + b];
      EXPECT_EQ(e.kind, ReportKind::Output);
      EXPECT_EQ(e.timeMs, t0 + 100 * b);
      ASSERT_EQ(e.bytes.size(), 33u);
      EXPECT_EQ(e.bytes[0], 0);
      for (std::size_t i = 0; i < 32; ++i) {
        const std::size_t at = 32 * b + i;
        EXPECT_EQ(e.bytes[1 + i], at < c.count ? data[at] : 0) << at;
      }
    }
  }
  EXPECT_TRUE(mouse->ProtocolErrors().empty());
  // The mouse's state shows where each write landed: the last colour byte, the four bytes at
  // KeyEntry(1, 0), and byte 127 of macro block 3.
  const auto s = mouse->State();
  ASSERT_TRUE(s.colours);
  EXPECT_EQ((*s.colours)[23], 0xA0 + 23);
  EXPECT_EQ(s.KeyEntry(1, 0), (std::array<BYTE, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(s.macroBlocks.at(3)[127], static_cast<BYTE>(0xA0 + 127));
}

TEST_F(ChannelTest, SearchOpensTheEventCollectionOnlyWhenListedBeforeTheCommandCollection) {
  // The mouse lists its collections in either order; the event handle and its 8-byte input length
  // are set only when the event collection comes first, while the command handle, the 9-byte
  // feature length and the command collection's path are set either way.
  for (bool eventFirst : {true, false}) {
    SCOPED_TRACE(eventFirst);
    vq::ResetDeviceLinkForTesting();
    auto m = std::make_shared<Mouse>();
    m->SetEventCollectionFirst(eventFirst);
    bus.Plug(m);
    vq::DebugCapture debug;
    EXPECT_TRUE(FindDevice());
    EXPECT_TRUE(g_bConnected);
    EXPECT_NE(g_hCommandDevice, INVALID_HANDLE_VALUE);
    EXPECT_EQ(g_nFeatureLength, 9);
    EXPECT_EQ(g_hEventDevice != INVALID_HANDLE_VALUE, eventFirst);
    EXPECT_EQ(g_nEventInputLength, eventFirst ? 8 : 0);
    std::wstring commandPath;
    for (const auto& c : m->Collections())
      if (c.name == Mouse::kCommand)
        commandPath = vq::hid::MakeInterfacePath(0x04D9, 0xA165, c.interfaceNumber, 0, m->instance());
    EXPECT_EQ(std::wstring(g_strDevicePath), commandPath);
    EXPECT_TRUE(debug.Contains(L"Find our hid device.Success\n"));
    EXPECT_TRUE(debug.Contains(L"DevicePath:" + commandPath +
                               L",\nUsage:0xff00\n, UsagePage:0xff00\n,FeatureReportByteLength:0x0009\n"
                               L",InputReportByteLength:0x0\n,OutputReportByteLength:0x21\n"));
    bus.Unplug(m);
  }
}

// A device that fails to open for probing and a vendor device with other ids are both passed over,
// and the search still finds the mouse plugged after them and opens its event collection.
TEST_F(ChannelTest, SearchPassesOverDevicesItCannotProbeOrThatAreNotTheMouse) {
  auto locked = std::make_shared<vq::sim::GenericDevice>(
      0x046D, 0xC31C, std::vector<vq::sim::CollectionSpec>{{"keyboard", 0, 0x01, 0x06, 9, 2, 0}});
  vq::sim::Faults f;
  f.probeOpenFails = true;
  locked->SetFaults(f);
  auto other = std::make_shared<vq::sim::GenericDevice>(
      0x1234, 0x0001, std::vector<vq::sim::CollectionSpec>{{"vendor", 0, 0xFF00, 0xFF00, 0, 33, 9}});
  bus.Plug(locked);
  bus.Plug(other);
  bus.Plug(mouse);
  vq::DebugCapture debug;
  EXPECT_TRUE(FindDevice());
  EXPECT_NE(g_hEventDevice.load(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(debug.Text().find(L"vid_1234"), std::wstring::npos);  // only the mouse's caps are written
}

TEST_F(ChannelTest, SearchFailuresEndNotFound) {
  struct Case {
    const char* name;
    std::function<void(vq::sim::Bus&, Mouse&)> arrange;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"no mouse", [](vq::sim::Bus& b, Mouse& m) { b.Unplug(m.shared_from_this()); }, nullptr},
      {"preparsed data",
       [](vq::sim::Bus&, Mouse& m) {
         vq::sim::Faults f;
         f.preparsedDataFails = true;
         m.SetFaults(f);
       },
       L"HidD_GetPreparsedData failed.\n"},
      {"caps",
       [](vq::sim::Bus&, Mouse& m) {
         vq::sim::Faults f;
         f.capsInvalid = true;
         m.SetFaults(f);
       },
       L"HidP_GetCaps failed."},
      {"open",
       [](vq::sim::Bus&, Mouse& m) {
         vq::sim::Faults f;
         f.openFails = true;
         m.SetFaults(f);
       },
       nullptr},
      {"enumeration", [](vq::sim::Bus& b, Mouse&) { b.FailEnumerationAt(0); }, nullptr},
      {"device list", [](vq::sim::Bus& b, Mouse&) { b.FailDeviceList(true); }, nullptr},
  };
  // Whatever fails, be it the mouse gone, its preparsed data, its caps, opening it, the
  // enumeration or the device list, FindDevice returns false and g_hCommandDevice ends invalid;
  // where a case gives text, the search writes that failure to the debug output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vq::ResetDeviceLinkForTesting();
    auto m = std::make_shared<Mouse>();
    m->SetEventCollectionFirst(false);  // the command collection at index 0
    bus.Plug(m);
    bus.ClearEnumerationFaults();
    ASSERT_TRUE(FindDevice());  // a handle the failing search must not leave behind
    c.arrange(bus, *m);
    vq::DebugCapture debug;
    EXPECT_FALSE(FindDevice());
    EXPECT_EQ(g_hCommandDevice, INVALID_HANDLE_VALUE);
    if (c.text) {
      EXPECT_TRUE(debug.Contains(c.text));
    }
    bus.Unplug(m);
    bus.ClearEnumerationFaults();
  }
}

TEST_F(ChannelTest, SendsWithoutTheMouseDoNothingButWait) {
  vq::DebugCapture debug;
  const auto t0 = Now();
  // With no mouse found, the read-back fills the block with zeros and the debug line shows them,
  // yet both sends wait as usual: 10 ms for the command and 4 x 100 ms for 128 bytes.
  CommandBlock query = {CMD_GET_ACTIVE_PROFILE, 1, 2, 3, 4, 5, 6, 7};
  SendCommand(query, TRUE);
  EXPECT_EQ(HexBytes(reinterpret_cast<BYTE*>(&query), 8), "00 00 00 00 00 00 00 00");
  EXPECT_TRUE(debug.Contains(L"Buffer[1]:00,Buffer[2]:00."));
  std::vector<BYTE> data(128, 0x11);
  SendBulkData({CMD_WRITE_MACRO_BLOCK, 1, 128, 0, 0, 0, 0, 0}, data.data(), 128);
  EXPECT_EQ(Now(), t0 + 10 + 400);

  // The mouse pulled out in the middle of a transfer: the rest goes nowhere, the waits stay.
  bus.Plug(mouse);
  ASSERT_TRUE(FindDevice());
  vq::sim::Faults f;
  // The mouse unplugs itself at its second report, so only two reports reach its transcript; the
  // blocks after that go nowhere, and the four 100 ms waits still add up to 400.
  f.unplugAtReport = 2;
  mouse->SetFaults(f);
  mouse->ClearTranscript();
  const auto t1 = Now();
  SendBulkData({CMD_WRITE_MACRO_BLOCK, 1, 128, 0, 0, 0, 0, 0}, data.data(), 128);
  EXPECT_EQ(Now(), t1 + 400);
  EXPECT_EQ(mouse->Transcript().size(), 2u);
  EXPECT_FALSE(bus.IsPlugged(*mouse));
}

TEST_F(ChannelTest, LaterSearchWakesTheReaderThenClosesTheHandlesItReplaced) {
  bus.Plug(mouse);
  g_ovRead.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(FindDevice());
  // Even the first search signals the read event; the test resets it so the next search's signal
  // can be told apart.
  EXPECT_EQ(WaitForSingleObject(g_ovRead.hEvent, 0), WAIT_OBJECT_0);
  ResetEvent(g_ovRead.hEvent);
  HANDLE oldCommand = g_hCommandDevice;
  HANDLE oldEvent = g_hEventDevice;

  // A read pending on the old event handle, as the reader thread leaves it.
  BYTE buffer[8];
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(oldEvent, buffer, 8, &n, &g_ovRead));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);

  // A later search signals g_ovRead.hEvent to wake the reader, opens new handles and closes the
  // ones it replaced, so the pending read on the old event handle ends with
  // ERROR_OPERATION_ABORTED and HidD_GetAttributes fails on both old handles.
  ASSERT_TRUE(FindDevice());
  EXPECT_NE(g_hCommandDevice, oldCommand);
  EXPECT_NE(g_hEventDevice.load(), oldEvent);
  EXPECT_EQ(WaitForSingleObject(g_ovRead.hEvent, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(oldEvent, &g_ovRead, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  HIDD_ATTRIBUTES a = {};
  EXPECT_FALSE(HidD_GetAttributes(oldCommand, &a));
  EXPECT_FALSE(HidD_GetAttributes(oldEvent, &a));

  // The new event handle reads the mouse's events.
  ResetEvent(g_ovRead.hEvent);
  EXPECT_FALSE(ReadFile(g_hEventDevice, buffer, 8, &n, &g_ovRead));
  mouse->InjectEvent(9, 2);
  ASSERT_EQ(WaitForSingleObject(g_ovRead.hEvent, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(g_hEventDevice, &g_ovRead, &n, TRUE));
  EXPECT_EQ(HexBytes(buffer, 4), "06 07 09 02");

  // A search that finds no mouse closes the command handle too.
  bus.Unplug(mouse);
  oldCommand = g_hCommandDevice;
  // With the mouse gone the search closes the command handle it still held and leaves the global
  // invalid.
  EXPECT_FALSE(FindDevice());
  EXPECT_EQ(g_hCommandDevice, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(HidD_GetAttributes(oldCommand, &a));
}

}  // namespace
