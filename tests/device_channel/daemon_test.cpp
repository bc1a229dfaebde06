// A second process's view: the bus daemon serves the simulated mouse, and
// this process reaches it through its HID layer (VQ318_SIMBUS).
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/simbus_daemon.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/hid/socket_backend.h"
#include "sim/device.h"
#include "tests/device_kit/channel_fixture.h"

namespace {

using Daemon = vq::test::SimBusDaemon;

TEST(BusDaemon, SecondProcessFindsTheMouseSendsAndReadsThroughTheDaemon) {
  Daemon daemon;
  ASSERT_TRUE(daemon.running()) << "vq318-simbus did not start";
  // VQ318_SIMBUS names the daemon's socket for this process's HID layer; the backend is installed
  // again and the link reset only after it is set.
  setenv("VQ318_SIMBUS", daemon.socket().c_str(), 1);
  vq::hid::InstallBackend(nullptr);
  vq::ResetDeviceLinkForTesting();
  vq::ScopedVirtualClock clock;

  ASSERT_TRUE(FindDevice());
  EXPECT_NE(g_hEventDevice.load(), INVALID_HANDLE_VALUE);
  CommandBlock query = {CMD_GET_FIRMWARE_VERSION, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(query, TRUE);
  // The read-back replaces the query with the reply from the daemon's mouse.
  EXPECT_EQ(vq::sim::HexBytes(reinterpret_cast<BYTE*>(&query), 8), "80 01 00 00 00 00 00 7E");
  const BYTE colours[24] = {0xFF, 0, 0, 0, 0, 0xFF};
  SendBulkData({CMD_WRITE_COLORS, 1, 24, 0, 0, 0, 0, 0}, colours, 24);

  // The daemon answers control commands with its transcript, the mouse's state and its protocol
  // errors as text; the checks look for exact substrings, and an empty errors answer means the
  // mouse found nothing wrong.
  const std::string transcript = daemon.Ctl({"transcript"});
  EXPECT_NE(transcript.find("\"kind\":\"SetFeature\",\"bytes\":\"00 10 01 18 00 00 00 00 D6\""), std::string::npos)
      << transcript;
  EXPECT_NE(daemon.Ctl({"state"}).find("\"colours\":\"FF 00 00 00 00 FF 00"), std::string::npos);
  EXPECT_EQ(daemon.Ctl({"errors"}), "");

  // An event report reaches a pending overlapped read.
  OVERLAPPED ov = {};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BYTE buf[8];
  DWORD n = 0;
  // ReadFile returns FALSE because the read stays pending until the daemon is told to send an
  // event report; that report then completes it with its four bytes followed by zeros.
  EXPECT_FALSE(ReadFile(g_hEventDevice, buf, 8, &n, &ov));
  daemon.Ctl({"event", "06", "07", "02", "03"});
  ASSERT_EQ(WaitForSingleObject(ov.hEvent, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(g_hEventDevice, &ov, &n, TRUE));
  EXPECT_EQ(vq::sim::HexBytes(buf, 8), "06 07 02 03 00 00 00 00");

  // Pulling the mouse out ends the next read and sends the removal notices.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::wstring> removed;
  // The notices arrive on another thread, so removals are collected under the mutex and the wait
  // below wakes on each one.
  auto id = vq::hid::SubscribeInterfaceChanges([&](vq::hid::InterfaceChange c, const std::wstring& name) {
    std::lock_guard lock(m);
    if (c == vq::hid::InterfaceChange::RemoveComplete) removed.push_back(name);
    cv.notify_all();
  });
  ResetEvent(ov.hEvent);
  EXPECT_FALSE(ReadFile(g_hEventDevice, buf, 8, &n, &ov));
  // Unplugging completes the pending read with ERROR_DEVICE_NOT_CONNECTED and then brings two
  // removal-complete notices; the wait allows ten seconds for them.
  daemon.Ctl({"unplug"});
  ASSERT_EQ(WaitForSingleObject(ov.hEvent, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(g_hEventDevice, &ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  {
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return removed.size() == 2; });
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_NE(removed[0].find(L"\\\\?\\HID#VID_04D9&PID_A165&MI_00#"), std::wstring::npos);
  }
  vq::hid::UnsubscribeInterfaceChanges(id);
  EXPECT_FALSE(FindDevice());

  CloseHandle(ov.hEvent);
  // What the test changed goes back, so later tests start from the usual link and backend.
  vq::ResetDeviceLinkForTesting();
  unsetenv("VQ318_SIMBUS");
  vq::hid::InstallBackend(nullptr);
}

}  // namespace
