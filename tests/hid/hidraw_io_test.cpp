// The hidraw backend's reads, with a FIFO standing in for the device node.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/kernel.h"
#include "platform/hid/hid.h"
#include "platform/hid/hidraw_backend.h"
#include "tests/hid/descriptors.h"
#include "tests/hid/fixture_tree.h"

namespace {

// One hidraw node, numbered 0, in a fake sysfs tree with a FIFO as its /dev entry, with the hidraw
// backend over that tree installed. path is that node's interface path.
struct HidrawIo : testing::Test {
  SysfsTree tree;
  std::wstring path;
  int writer = -1;
  void SetUp() override {
    tree.AddNode(0, "1-2", 0, 0x04D9, 0xA165, descriptors::kVq318Event);
    const std::string fifo = tree.AddFifoNode(0);
    vq::hid::InstallBackend(vq::hid::MakeHidrawBackend(tree.ClassDir(), tree.DevDir()));
    // at() throws on an empty list, so setup fails instead of reading past the end.
    path = vq::hid::ListHidrawInterfaces(tree.ClassDir()).at(0).path;
  }
  void TearDown() override {
    if (writer >= 0) close(writer);
    vq::hid::InstallBackend(nullptr);
  }
  // By POSIX, a non-blocking write-only open of a FIFO fails with ENXIO while no reader has it
  // open, so the handle must be opened before the writer.
  HANDLE Open() {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    writer = open((tree.DevDir() + "/hidraw0").c_str(), O_WRONLY | O_NONBLOCK);
    return h;
  }
};

// Without the /dev entry, a zero-access probe still opens and reads the attributes given to
// AddNode. Only an open asking for GENERIC_READ needs the node.
TEST_F(HidrawIo, ProbeNeedsNoDeviceNode) {
  std::filesystem::remove(tree.DevDir() + "/hidraw0");
  HANDLE probe = CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  HIDD_ATTRIBUTES a = {};
  EXPECT_TRUE(HidD_GetAttributes(probe, &a));
  EXPECT_EQ(a.ProductID, 0xA165);
  CloseHandle(probe);
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(HidrawIo, ReadCompletesFromTheNodeAndCloseEndsAPendingOne) {
  HANDLE dev = Open();
  ASSERT_NE(dev, INVALID_HANDLE_VALUE);
  ASSERT_GE(writer, 0);
  OVERLAPPED ov = {};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BYTE buf[8] = {};
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(dev, buf, 8, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  const BYTE report[8] = {6, 7, 1, 4, 0, 0, 0, 0};
  ASSERT_EQ(write(writer, report, 8), 8);
  ASSERT_EQ(WaitForSingleObject(ov.hEvent, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(dev, &ov, &n, TRUE));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(buf[3], 4);

  // The FIFO is empty again, so this read pends. Closing the handle must end it, signal the event
  // and report ERROR_OPERATION_ABORTED.
  EXPECT_FALSE(ReadFile(dev, buf, 8, &n, &ov));
  CloseHandle(dev);
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(GetOverlappedResult(dev, &ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  CloseHandle(ov.hEvent);
}

}  // namespace
