/*
 * Checks how the hidraw backend lists interfaces from a sysfs class directory built by SysfsTree.
 * Each node gives one interface per top-level collection, in node order, with its IDs and report
 * caps filled in. A node whose descriptor is missing or broken still gives one interface, flagged
 * as such. Entries that are not hid nodes give nothing, and a missing directory gives an empty
 * list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/hid/hidraw_backend.h"
#include "tests/hid/descriptors.h"
#include "tests/hid/fixture_tree.h"

namespace {

using vq::hid::InterfaceInfo;

// Nodes are added as 10, 2, 1, 3 and listed as 1, 2, 3, 10. That is numeric order, since by name
// hidraw10 would sort before hidraw2. The receiver's three collections make 1 + 1 + 1 + 3 = 6
// entries, at indexes 3 to 5.
TEST(HidrawSysfs, ListsOneInterfacePerCollectionInNodeOrder) {
  SysfsTree tree;
  tree.AddNode(10, "1-3", 0, 0x046D, 0xC52B, descriptors::kReceiver);
  tree.AddNode(2, "1-2", 1, 0x04D9, 0xA165, descriptors::kVq318Command);
  tree.AddNode(1, "1-2", 0, 0x04D9, 0xA165, descriptors::kVq318Event);
  tree.AddNode(3, "1-4", 0, 0x1234, 0x0001, descriptors::kBootMouse, nullptr);

  const std::vector<InterfaceInfo> list = vq::hid::ListHidrawInterfaces(tree.ClassDir());
  ASSERT_EQ(list.size(), 6u);
  const wchar_t* guid = L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  // Vendor and product IDs appear in lowercase hex, and mi_ is the interface number passed to
  // AddNode. colNN appears only for a node with more than one collection.
  EXPECT_EQ(list[0].path, std::wstring(L"\\\\?\\hid#vid_04d9&pid_a165&mi_00#hidraw1") + guid);
  EXPECT_EQ(list[1].path, std::wstring(L"\\\\?\\hid#vid_04d9&pid_a165&mi_01#hidraw2") + guid);
  EXPECT_EQ(list[2].path, std::wstring(L"\\\\?\\hid#vid_1234&pid_0001&mi_00#hidraw3") + guid);
  EXPECT_EQ(list[3].path, std::wstring(L"\\\\?\\hid#vid_046d&pid_c52b&mi_00&col01#hidraw10") + guid);
  EXPECT_EQ(list[5].path, std::wstring(L"\\\\?\\hid#vid_046d&pid_c52b&mi_00&col03#hidraw10") + guid);

  EXPECT_EQ(list[0].vendorId, 0x04D9);
  EXPECT_EQ(list[0].productId, 0xA165);
  EXPECT_EQ(list[0].versionNumber, 0x0105);
  EXPECT_EQ(list[2].versionNumber, 0);  // no bcdDevice above it
  // These caps equal what ParseReportDescriptor gives for the same descriptors in
  // report_descriptor_test.
  EXPECT_EQ(list[0].usagePage, 0xFF01);
  EXPECT_EQ(list[0].inputReportByteLength, 8);
  EXPECT_EQ(list[1].usagePage, 0xFF00);
  EXPECT_EQ(list[1].usage, 0xFF00);
  EXPECT_EQ(list[1].featureReportByteLength, 9);
  EXPECT_EQ(list[1].outputReportByteLength, 33);
  EXPECT_EQ(list[4].usagePage, 0x0C);
  for (const auto& i : list) {
    EXPECT_TRUE(i.descriptorReadable);
    EXPECT_TRUE(i.descriptorValid);
  }
}

// An empty byte list writes no descriptor file. Both kinds of failure still yield one interface
// per node, and that interface keeps the node's vendor ID.
TEST(HidrawSysfs, UnreadableOrBrokenDescriptorGivesOneFailingInterface) {
  SysfsTree tree;
  tree.AddNode(0, "1-2", 0, 0x04D9, 0xA165, {});                  // no report_descriptor file
  tree.AddNode(1, "1-2", 1, 0x04D9, 0xA165, {0xA1, 0x01, 0x85});  // truncated
  const auto list = vq::hid::ListHidrawInterfaces(tree.ClassDir());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0].descriptorReadable);
  EXPECT_TRUE(list[1].descriptorReadable);
  EXPECT_FALSE(list[1].descriptorValid);
  EXPECT_EQ(list[1].vendorId, 0x04D9);
}

// A node directory without a uevent file and a directory not named as a node are both skipped. A
// missing class directory gives an empty list rather than an error.
TEST(HidrawSysfs, NodesWithoutHidIdAreLeftOut) {
  SysfsTree tree;
  tree.AddNode(0, "1-2", 0, 0x04D9, 0xA165, descriptors::kVq318Event);
  std::filesystem::create_directories(tree.ClassDir() + "/hidraw5/device");  // no uevent
  std::filesystem::create_directories(tree.ClassDir() + "/notanode");
  EXPECT_EQ(vq::hid::ListHidrawInterfaces(tree.ClassDir()).size(), 1u);
  EXPECT_TRUE(vq::hid::ListHidrawInterfaces(tree.ClassDir() + "/missing").empty());
}

}  // namespace

namespace {

}  // namespace
