// The ISP functions against the simulated boot loader, reached directly.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/isp/isp.h"
#include "platform/isp/isp_protocol.h"
#include "sim/boot_loader.h"
#include "sim/boot_loader_link.h"
#include "sim/test_firmware.h"

namespace {

using vq::boot::kFlashPageCount;
using vq::boot::kFlashPageSize;
using vq::sim::BootLoader;

// Each test gets cleared ISP state, a fresh simulated boot loader reached without a transport, and
// the program bytes that Load and the image tests wrap into an image.
class IspTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset in both SetUp and TearDown, so nothing the ISP functions keep between calls (loaded
    // blocks, checksums, a connection) carries from one test into the next.
    vq::isp::ResetForTesting();
    mcu = std::make_unique<vq::sim::DirectBootLoader>(1, 4);
    program = vq::sim::MakeTestProgramData(1, 5);
  }
  void TearDown() override {
    vq::isp::ResetForTesting();
    mcu.reset();
  }

  // Loads an image of the program with no info block; an ASSERT failing here ends only this
  // helper, not the calling test.
  void Load() {
    const auto image = vq::isp::BuildImage(program);
    // Three pointer and length pairs filled by LoadProgdata: block 1 is the program, block 2 the
    // info bytes, block 3 stays empty for these images.
    BYTE* p[3];
    WORD n[3];
    ASSERT_EQ(LoadProgdata(image.data(), static_cast<DWORD>(image.size()), &p[0], &n[0], &p[1], &n[1], &p[2], &n[2]),
              0);
  }

  std::unique_ptr<vq::sim::DirectBootLoader> mcu;
  std::vector<std::uint8_t> program;
};

TEST_F(IspTest, LoadProgdataTakesOnlyWellFormedImages) {
  const std::vector<std::uint8_t> info = {'h', 'i'};
  const auto good = vq::isp::BuildImage(program, info);
  BYTE* p[3];
  WORD n[3];
  ASSERT_EQ(LoadProgdata(good.data(), static_cast<DWORD>(good.size()), &p[0], &n[0], &p[1], &n[1], &p[2], &n[2]), 0);
  // 0x2000 bytes is also the end of flash that PartialProgram refuses to cross in the range test.
  EXPECT_EQ(n[0], 0x2000);
  EXPECT_EQ(n[1], 2);
  EXPECT_EQ(n[2], 0);
  EXPECT_EQ(std::vector<std::uint8_t>(p[0], p[0] + n[0]), program);
  EXPECT_EQ(GetChksum(1), vq::isp::Checksum16(program.data(), program.size()));
  // The info checksum is a plain byte sum: 'h' + 'i' = 104 + 105 = 209.
  EXPECT_EQ(GetChksum(2), DWORD{'h' + 'i'});

  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
  };
  // Each bad image differs from the good one by a single change, so only that change can cause the
  // rejection.
  auto badMagic = good;
  badMagic[0] = 'X';
  auto longer = good;
  longer.push_back(0);
  auto shorter = good;
  shorter.pop_back();
  const Case cases[] = {{"bad magic", badMagic},
                        {"trailing byte", longer},
                        {"truncated", shorter},
                        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
                        {"empty", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(
        LoadProgdata(c.image.data(), static_cast<DWORD>(c.image.size()), &p[0], &n[0], &p[1], &n[1], &p[2], &n[2]), 0);
    // The good image was loaded just before, so these checks show that a rejected image also
    // clears the earlier blocks and checksum rather than leaving them in place.
    EXPECT_EQ(p[0], nullptr);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(GetChksum(1), 0u);
  }
}

TEST_F(IspTest, FullFlashWritesTheProgramAndRestartsIntoIt) {
  Load();
  ASSERT_EQ(ConnectToBootloader(), 0);
  McuInfo info{};
  info.size = sizeof info;
  ASSERT_EQ(GetMCUInfo(&info), 0);
  EXPECT_EQ(info.pageSize, kFlashPageSize);
  EXPECT_EQ(info.pageCount, kFlashPageCount);
  // The old firmware shares the signature page, not the rest.
  EXPECT_EQ(VerifyByPage(kFlashPageCount - 1, 1, 0), 0);
  EXPECT_EQ(VerifyByPage(0, 1, 0), 1);
  ExecuteProgramFrom(0);
  // Every page is erased before any is programmed; erasing also clears the simulated flash's lock.
  for (WORD p = 0; p < kFlashPageCount; ++p) ASSERT_EQ(EraseByPage(p, 1, 0), 0);
  EXPECT_FALSE(mcu->flash->locked);
  // Page p is programmed at byte address p * kFlashPageSize, one whole page per call.
  for (WORD p = 0; p < kFlashPageCount; ++p) ASSERT_EQ(PartialProgram(p * kFlashPageSize, kFlashPageSize), 0);
  for (WORD p = 0; p < kFlashPageCount; ++p) ASSERT_EQ(VerifyByPage(p, 1, 0), 0);
  ExecuteProgramFrom(2);
  // LockAll's result runs the other way from the rest: nonzero here when connected, 0 when
  // unconnected or when locking is made to fail.
  EXPECT_NE(LockAll(), 0);
  SwitchToUserProgram();
  DisConnectBootloader();
  EXPECT_EQ(mcu->flash->program, program);
  EXPECT_EQ(mcu->flash->VersionLow(), 5);
  // Exactly one reset is recorded, the one from SwitchToUserProgram; neither ExecuteProgramFrom
  // call adds one.
  EXPECT_EQ(mcu->resets, std::vector{BootLoader::ResetTarget::kUserProgram});
  EXPECT_FALSE(mcu->bootLoader->Connected());
}

// The write onto unerased flash reports success; the wrong contents show up only when the page is
// verified.
TEST_F(IspTest, ProgrammingUnerasedFlashFailsVerification) {
  Load();
  ASSERT_EQ(ConnectToBootloader(), 0);
  ASSERT_EQ(PartialProgram(0, kFlashPageSize), 0);
  EXPECT_EQ(VerifyByPage(0, 1, 0), 1);
}

TEST_F(IspTest, OutOfRangeRequestsFailWithoutTouchingFlash) {
  Load();
  ASSERT_EQ(ConnectToBootloader(), 0);
  const auto before = mcu->flash->program;
  // Code 2 marks a refused request, apart from 1 for a mismatch; a nonzero third argument is
  // refused as well.
  EXPECT_EQ(VerifyByPage(kFlashPageCount, 1, 0), 2);
  EXPECT_EQ(VerifyByPage(0xFFFF, 1, 0), 2);
  EXPECT_EQ(VerifyByPage(0, 1, 1), 2);
  EXPECT_NE(EraseByPage(kFlashPageCount, 1, 0), 0);
  EXPECT_NE(EraseByPage(kFlashPageCount - 1, 2, 0), 0);
  EXPECT_NE(PartialProgram(0x2000 - 4, 8), 0);
  // 0xFFFFFF00 + 0x200 wraps in 32 bits to 0x100, which looks in range, so the range check must
  // hold even when start plus length overflows.
  EXPECT_NE(PartialProgram(0xFFFFFF00u, 0x200), 0);
  EXPECT_EQ(mcu->flash->program, before);
}

TEST_F(IspTest, CallsWithoutConnectionFail) {
  Load();
  McuInfo info{};
  info.size = sizeof info;
  EXPECT_NE(GetMCUInfo(&info), 0);
  EXPECT_NE(EraseByPage(0, 1, 0), 0);
  EXPECT_NE(PartialProgram(0, kFlashPageSize), 0);
  // 0 is LockAll's failure value, so an unconnected lock fails like the calls above.
  EXPECT_EQ(LockAll(), 0);
  mcu->link->present = false;
  EXPECT_NE(ConnectToBootloader(), 0);
  mcu->link->present = true;
  EXPECT_EQ(ConnectToBootloader(), 0);
  info.size = 12;  // a record of another size is not filled
  EXPECT_NE(GetMCUInfo(&info), 0);
}

// Each fault hits only its own page or call: connect fails twice and then succeeds, erase fails
// only on page 3, a write anywhere inside page 4 fails, and page 5 verifies as a mismatch (1), not
// as refused (2).
TEST_F(IspTest, InjectedFaults) {
  Load();
  vq::sim::BootLoaderFaults faults;
  faults.connectFailures = 2;
  faults.eraseFailPage = 3;
  faults.programFailPage = 4;
  faults.verifyFailPage = 5;
  faults.lockFails = true;
  mcu->bootLoader->SetFaults(faults);
  EXPECT_NE(ConnectToBootloader(), 0);
  EXPECT_NE(ConnectToBootloader(), 0);
  ASSERT_EQ(ConnectToBootloader(), 0);
  EXPECT_EQ(EraseByPage(2, 1, 0), 0);
  EXPECT_NE(EraseByPage(3, 1, 0), 0);
  EXPECT_NE(PartialProgram(4 * kFlashPageSize + 8, 8), 0);
  EXPECT_EQ(VerifyByPage(5, 1, 0), 1);
  EXPECT_EQ(LockAll(), 0);
  ExecuteProgramFrom(0);
  SwitchToUserProgram();
  // With these faults the single reset goes to the boot loader, not to the user program.
  EXPECT_EQ(mcu->resets, std::vector{BootLoader::ResetTarget::kBootLoader});
}

// The gate holds the host inside each request until the test passes it.
TEST_F(IspTest, TheClosedGateHoldsEachRequestUntilPassed) {
  BootLoader& loader = *mcu->bootLoader;
  // Polls up to 5000 times at 1 ms, about five seconds, for the gate to hold the named request.
  auto heldWithin = [&](const std::string& request) {
    for (int i = 0; i < 5000 && loader.HeldRequest() != request; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loader.HeldRequest() == request;
  };
  // Nothing is held yet, so there is nothing to pass.
  EXPECT_FALSE(loader.PassHeldRequest());
  loader.SetGateClosed(true);
  int connected = -1, erased = -1;
  struct Host {
    BootLoader& loader;
    std::thread thread;
    // Opens the gate before joining, so an ASSERT that leaves the test early cannot leave the host
    // blocked in the gate or destroy a joinable thread, which would call std::terminate.
    ~Host() {
      loader.SetGateClosed(false);
      if (thread.joinable()) thread.join();
    }
  } host{loader, std::thread([&] {
           connected = ConnectToBootloader();
           erased = EraseByPage(3, 1, 0);
         })};
  ASSERT_TRUE(heldWithin("connect"));
  // A held request is not yet in Requests; it is added only once it has been passed.
  EXPECT_TRUE(loader.Requests().empty());
  EXPECT_TRUE(loader.PassHeldRequest());
  ASSERT_TRUE(heldWithin("info"));
  EXPECT_TRUE(loader.PassHeldRequest());
  ASSERT_TRUE(heldWithin("erase 3"));
  // "connect" and "info" both come before the erase's request.
  EXPECT_EQ(loader.Requests(), (std::vector<std::string>{"connect", "info"}));
  loader.SetGateClosed(false);  // lets the held one and every later one through
  host.thread.join();
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(erased, 0);
  EXPECT_EQ(loader.Requests(), (std::vector<std::string>{"connect", "info", "erase 3"}));
  EXPECT_EQ(loader.HeldRequest(), "");
  EXPECT_FALSE(loader.PassHeldRequest());
}

}  // namespace

// A page whose write stopped between two chunks (the program data's first
// chunks, then erased flash) is told from a blank one, a whole one and one
// holding other data.
TEST_F(IspTest, APartlyWrittenPageIsToldFromOthers) {
  Load();
  // Returns 2 for a refused request (unconnected, page past the end, nonzero third argument), 0
  // for a partly written page and 1 for every other page.
  EXPECT_EQ(PartlyWrittenPage(kFlashPageCount - 1, 0), 2) << "not connected";
  ASSERT_EQ(ConnectToBootloader(), 0);
  const WORD page = kFlashPageCount - 1;
  const std::size_t start = std::size_t{page} * kFlashPageSize;
  // Writes the page straight into the simulated flash: the first `written` bytes from the program,
  // every later byte set to `rest`.
  auto lay = [&](std::size_t written, std::uint8_t rest) {
    for (std::size_t i = 0; i < kFlashPageSize; ++i)
      mcu->flash->program[start + i] = i < written ? program[start + i] : rest;
  };
  for (std::size_t written = 0; written <= kFlashPageSize; written += vq::isp::wire::kChunkSize) {
    SCOPED_TRACE("written " + std::to_string(written));
    lay(written, 0xFF);
    // With written = 0 and rest 0xFF the page is blank, hence 1; any nonzero number of chunks
    // followed by erased bytes gives 0.
    EXPECT_EQ(PartlyWrittenPage(page, 0), written == 0 ? 1 : 0);
    lay(written, 0x00);
    EXPECT_EQ(PartlyWrittenPage(page, 0), 1) << "other data after the written chunks";
  }
  lay(kFlashPageSize, 0xFF);
  EXPECT_EQ(PartlyWrittenPage(page, 0), 1) << "the whole page";
  EXPECT_EQ(PartlyWrittenPage(kFlashPageCount, 0), 2);
  EXPECT_EQ(PartlyWrittenPage(page, 1), 2);
}
