// The flashing procedure against the simulated boot loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/isp/isp.h"
#include "sim/boot_loader.h"
#include "sim/boot_loader_link.h"
#include "sim/test_firmware.h"
#include "tests/updater/recording_flash_view.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/flash_procedure.h"

namespace {

using vq::sim::BootLoader;
using Strings = std::vector<std::string>;
using RecordingView = vq::test::RecordingFlashView;

// Each SetUp makes a fresh simulated boot loader, prepares the shipped slot and empties the call
// log. The case-table tests call SetUp and TearDown themselves for every case.
class FlashProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vq::isp::ResetForTesting();
    mcu.reset();  // one transport at a time
    // The flash starts out holding firmware whose low version byte is 4, while the slot carries
    // MakeTestProgramData(1, 5).
    mcu = std::make_unique<vq::sim::DirectBootLoader>(1, 4);
    UpdateDisabled = false;
    // This fills ProgramData, which the procedure writes; a refusal here would leave nothing to
    // flash.
    ASSERT_NE(vq::PrepareFirmware(FirmwareSlot), L"");
    vq::isp::EnableCallLog(true);
    // The library calls made during setup are thrown away, so each log starts with the run itself.
    vq::isp::TakeCallLog();
  }
  void TearDown() override {
    vq::isp::EnableCallLog(false);
    vq::isp::ResetForTesting();
    mcu.reset();
  }
  // rfind(prefix, 0) == 0 is a starts-with test, so this counts the log lines that begin with
  // prefix.
  std::size_t Count(const Strings& log, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& line : log) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  // The clock is virtual, so the procedure's waits advance GetTickCount64 without taking real
  // time.
  vq::ScopedVirtualClock clock;
  std::unique_ptr<vq::sim::DirectBootLoader> mcu;
  RecordingView view;
};

// The page-15 verify comes first and checks the version. Then come 16 erases, 16 writes of 512
// bytes at page * 512, which cover the 0x2000 bytes, and 16 verifies, all between the two
// ExecuteProgramFrom calls.
TEST_F(FlashProcedureTest, SuccessfulFlashCallsTheLibraryInOrder) {
  const auto start = GetTickCount64();
  vq::RunFlashProcedure(view);
  Strings expected = {"ConnectToBootloader()", "GetMCUInfo()", "VerifyByPage(15, 1, 0)", "ExecuteProgramFrom(0)"};
  for (int p = 0; p < 16; ++p) expected.push_back("EraseByPage(" + std::to_string(p) + ", 1, 0)");
  char text[48];
  for (int p = 0; p < 16; ++p) {
    std::snprintf(text, sizeof text, "PartialProgram(0x%04X, 512)", p * 512);
    expected.push_back(text);
  }
  for (int p = 0; p < 16; ++p) expected.push_back("VerifyByPage(" + std::to_string(p) + ", 1, 0)");
  for (const char* tail : {"ExecuteProgramFrom(2)", "LockAll()", "SwitchToUserProgram()", "DisConnectBootloader()"})
    expected.push_back(tail);
  EXPECT_EQ(vq::isp::TakeCallLog(), expected);
  EXPECT_EQ(view.statuses,
            (std::vector<std::wstring>{L"Connect ISP Boot-Loader OK..", L"Switch ISP Mode....", L"Erase MCU Flash....",
                                       L"Program MCU Flash....", L"Verify MCU Flash....", L"Switch to User Mode....",
                                       L"F/W Update Finish,Plug-Out Device."}));
  EXPECT_EQ(view.max, 16);
  EXPECT_TRUE(view.exitEnabled);
  EXPECT_TRUE(view.timerStarts.empty());
  // The procedure's waits add up to exactly 250 ms of virtual time.
  EXPECT_EQ(GetTickCount64() - start, 50u + 100u + 50u + 50u);
  EXPECT_EQ(mcu->flash->program, vq::sim::MakeTestProgramData(1, 5));
  // There is exactly one reset, and it goes into the new user program.
  EXPECT_EQ(mcu->resets, std::vector{BootLoader::ResetTarget::kUserProgram});
  EXPECT_FALSE(vq::FlashProcedureRunning());
}

// Rows give the fault, the final status, the EraseByPage count, the final bar and the reset
// target. For example, an erase failure at page 6 makes 7 erase calls (pages 0 to 6) and leaves
// the bar at 7. Faults found before erasing starts reset into the untouched user program; later
// faults reset into the boot loader.
TEST_F(FlashProcedureTest, FailuresEndWithTheirTextAndStillRestart) {
  struct Case {
    const char* what;
    std::function<void(vq::sim::BootLoaderFaults&)> fault;
    const wchar_t* status;
    std::size_t erases;  // EraseByPage calls made
    int progress;        // progress bar at the end
    BootLoader::ResetTarget target;
  };
  const Case cases[] = {
      {"erase fails at page 6", [](auto& f) { f.eraseFailPage = 6; }, L"Erase MCU Flash Fail..", 7, 7,
       BootLoader::ResetTarget::kBootLoader},
      {"program fails at page 0", [](auto& f) { f.programFailPage = 0; }, L"Program MCU Flash Fail..", 16, 1,
       BootLoader::ResetTarget::kBootLoader},
      {"verify fails at page 15", [](auto& f) { f.verifyFailPage = 15; }, L"F/W Version don't match up!.", 0, 0,
       BootLoader::ResetTarget::kUserProgram},
      {"verify fails at page 9", [](auto& f) { f.verifyFailPage = 9; }, L"Verify MCU Flash Fail..", 16, 10,
       BootLoader::ResetTarget::kBootLoader},
      {"lock fails", [](auto& f) { f.lockFails = true; }, L"Switch User Mode Fail..", 16, 0,
       BootLoader::ResetTarget::kBootLoader},
      {"info fails", [](auto& f) { f.infoFails = true; }, L"Switch ISP Mode Fail..", 0, 0,
       BootLoader::ResetTarget::kUserProgram},
      {"no pages", [](auto& f) { f.reportedPageCount = 0; }, L"Switch ISP Mode Fail..", 0, 0,
       BootLoader::ResetTarget::kUserProgram},
      {"pages beyond the program data", [](auto& f) { f.reportedPageCount = 17; }, L"Switch ISP Mode Fail..", 0, 0,
       BootLoader::ResetTarget::kUserProgram},
      {"page size beyond 16 bits",
       [](auto& f) {
         f.reportedPageSize = 0x10000;
         f.reportedPageCount = 1;
       },
       L"Switch ISP Mode Fail..", 0, 0, BootLoader::ResetTarget::kUserProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh boot loader and an empty log for every case; the recording view is replaced at the
    // end of the loop.
    SetUp();
    mcu->ChangeFaults(c.fault);
    vq::RunFlashProcedure(view);
    const Strings log = vq::isp::TakeCallLog();
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.back(), c.status);
    EXPECT_EQ(Count(log, "EraseByPage"), c.erases);
    // A progress value of 0 means the bar is not checked for that case.
    if (c.progress) {
      EXPECT_EQ(view.position, c.progress);
    }
    EXPECT_TRUE(view.exitEnabled);
    ASSERT_GE(log.size(), 2u);
    // Whatever the fault, the run always ends by switching to the user program and then
    // disconnecting.
    EXPECT_EQ(log[log.size() - 2], "SwitchToUserProgram()");
    EXPECT_EQ(log.back(), "DisConnectBootloader()");
    EXPECT_EQ(mcu->resets, std::vector{c.target});
    if (c.target == BootLoader::ResetTarget::kUserProgram) {
      // Here nothing was erased, so the old firmware with low version byte 4 is still in place.
      EXPECT_EQ(mcu->flash->VersionLow(), 4);
    }
    view = RecordingView();
    TearDown();
  }
}

// If the page-15 verify fails, a blank check follows. Flashing goes ahead only when the last page
// equals the image's own page or is entirely 0xFF; a single changed byte either way stops it.
TEST_F(FlashProcedureTest, LastPageCheckLetsOnlyTheImagesOwnOrAnErasedPagePass) {
  using vq::boot::kFlashPageSize;
  using vq::boot::kProgramDataSize;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> lastPage;  // changes the flash's last page
    bool flashes;
    Strings checks;  // the calls of the version check
  };
  const Case cases[] = {
      {"the image's own signature", [](auto&) {}, true, {"VerifyByPage(15, 1, 0)"}},
      {"erased by a failed run",
       [](auto& page) { std::fill(page.begin(), page.end(), 0xFF); },
       true,
       {"VerifyByPage(15, 1, 0)", "BlankCheckByPage(15, 1, 0)"}},
      {"another board's signature",
       [](auto& page) { page[3] ^= 0x20; },
       false,
       {"VerifyByPage(15, 1, 0)", "BlankCheckByPage(15, 1, 0)"}},
      {"erased but for one byte",
       [](auto& page) { std::fill(page.begin() + 1, page.end(), 0xFF); },
       false,
       {"VerifyByPage(15, 1, 0)", "BlankCheckByPage(15, 1, 0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The flash's last page, copied out, changed by the case, and then written back to the same
    // place.
    std::vector<std::uint8_t> page(mcu->flash->program.end() - kFlashPageSize, mcu->flash->program.end());
    c.lastPage(page);
    std::copy(page.begin(), page.end(), mcu->flash->program.begin() + (kProgramDataSize - kFlashPageSize));
    vq::RunFlashProcedure(view);
    const Strings log = vq::isp::TakeCallLog();
    ASSERT_GE(log.size(), 2 + c.checks.size());
    // The check calls start right after the first two log entries, ConnectToBootloader and
    // GetMCUInfo.
    EXPECT_EQ(Strings(log.begin() + 2, log.begin() + 2 + static_cast<long>(c.checks.size())), c.checks);
    EXPECT_EQ(Count(log, "EraseByPage"), c.flashes ? 16u : 0u);
    EXPECT_EQ(view.statuses.back(),
              c.flashes ? L"F/W Update Finish,Plug-Out Device." : L"F/W Version don't match up!.");
    if (c.flashes) {
      EXPECT_EQ(mcu->flash->program, vq::sim::MakeTestProgramData(1, 5));
    }
    view = RecordingView();
    TearDown();
  }
}

// Each unreachable pass only restarts the timer at 100 ms: no status text, Exit stays disabled,
// and the only library call is ConnectToBootloader.
TEST_F(FlashProcedureTest, UnreachableBootLoaderIsRetriedSilently) {
  mcu->link->present = false;
  // A status line is placed in advance to show that the passes add none of their own.
  view.statuses.push_back(L"Active ISP Boot-Loader Finish");
  for (int i = 0; i < 3; ++i) vq::RunFlashProcedure(view);
  EXPECT_EQ(view.timerStarts, (std::vector<UINT>{100, 100, 100}));
  EXPECT_EQ(view.statuses, std::vector<std::wstring>{L"Active ISP Boot-Loader Finish"});
  EXPECT_FALSE(view.exitEnabled);
  EXPECT_EQ(vq::isp::TakeCallLog(), Strings(3, "ConnectToBootloader()"));
  // A refused connect is retried the same way, and the next one flashes.
  mcu->link->present = true;
  // One refused connect, which leads to the fourth timer start; the pass after that connects and
  // flashes.
  mcu->ChangeFaults([](auto& f) { f.connectFailures = 1; });
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.timerStarts.size(), 4u);
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.statuses.back(), L"F/W Update Finish,Plug-Out Device.");
}

TEST_F(FlashProcedureTest, ARunSpendsTheAcknowledgedEntry) {
  // A boot loader that cannot be reached yet keeps the entry for the retry.
  EntryAcknowledged = true;
  mcu->link->present = false;
  vq::RunFlashProcedure(view);
  EXPECT_TRUE(EntryAcknowledged);
  // Once connected the run has used it, whatever its end: a boot loader
  // that is listed again afterwards starts nothing by itself.
  mcu->link->present = true;
  // An erase failure at page 0 ends the connected run early.
  mcu->ChangeFaults([](auto& f) { f.eraseFailPage = 0; });
  vq::RunFlashProcedure(view);
  EXPECT_EQ(view.statuses.back(), L"Erase MCU Flash Fail..");
  EXPECT_FALSE(EntryAcknowledged);
}

TEST_F(FlashProcedureTest, ATimerEventDuringTheProcedureDoesNotStartASecondRun) {
  int nested = 0;
  view.onMessages = [&] {
    // The nested call happens only at the fourth ProcessMessages call, in the middle of the outer
    // run.
    if (nested++ == 3) {
      EXPECT_TRUE(vq::FlashProcedureRunning());
      vq::RunFlashProcedure(view);  // the timer, started again by a device change
    }
  };
  vq::RunFlashProcedure(view);
  const Strings log = vq::isp::TakeCallLog();
  // A single connect and 16 erases show that the nested call made no library calls of its own.
  EXPECT_EQ(Count(log, "ConnectToBootloader"), 1u);
  EXPECT_EQ(Count(log, "EraseByPage"), 16u);
  EXPECT_EQ(view.timerStops, 2);
  EXPECT_EQ(view.statuses.back(), L"F/W Update Finish,Plug-Out Device.");
  EXPECT_FALSE(vq::FlashProcedureRunning());
}

}  // namespace
