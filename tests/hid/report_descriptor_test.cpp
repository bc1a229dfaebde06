/*
 * Checks ParseReportDescriptor on the shared test descriptors and on small inline ones. For each
 * top-level collection it must yield the usage page, the usage, Windows-style report byte lengths,
 * the input report IDs and whether IDs are used at all. Long-form usages and push/pop of globals
 * are covered. Every malformed input must fail with an error message and no collections.
 */
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include "tests/hid/descriptors.h"

namespace {

using vq::hid::ParseReportDescriptor;

// Expected caps of one collection: usage page, usage, then input, output and feature byte lengths.
struct Caps {
  USHORT usagePage, usage, input, output, feature;
};

// descriptor points into descriptors.h, and collections lists the expected caps in the order the
// collections appear.
struct Case {
  const char* name;
  const std::vector<BYTE>* descriptor;
  std::vector<Caps> collections;
};

TEST(ReportDescriptor, WindowsStyleCapsPerTopLevelCollection) {
  // The lengths follow the Windows convention of counting a leading report-ID byte even when the
  // descriptor uses no IDs.
  const Case cases[] = {
      {"boot mouse", &descriptors::kBootMouse, {{0x01, 0x02, 4, 0, 0}}},
      {"boot keyboard", &descriptors::kBootKeyboard, {{0x01, 0x06, 9, 2, 0}}},
      {"receiver", &descriptors::kReceiver, {{0x01, 0x06, 8, 0, 0}, {0x0C, 0x01, 3, 0, 0}, {0xFF00, 0x01, 0, 0, 8}}},
      {"VQ318 command", &descriptors::kVq318Command, {{0xFF00, 0xFF00, 0, 33, 9}}},
      {"VQ318 event", &descriptors::kVq318Event, {{0xFF01, 0xFF01, 8, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseReportDescriptor(*c.descriptor);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // A failed ASSERT returns from the whole test body, not just this case. SCOPED_TRACE names the
    // case that was running.
    ASSERT_EQ(parsed.collections.size(), c.collections.size());
    for (std::size_t i = 0; i < c.collections.size(); ++i) {
      const auto& got = parsed.collections[i];
      const Caps& want = c.collections[i];
      EXPECT_EQ(got.usagePage, want.usagePage) << i;
      EXPECT_EQ(got.usage, want.usage) << i;
      EXPECT_EQ(got.inputReportByteLength, want.input) << i;
      EXPECT_EQ(got.outputReportByteLength, want.output) << i;
      EXPECT_EQ(got.featureReportByteLength, want.feature) << i;
    }
  }
}

// In the receiver, each of the first two collections has one input ID. The third uses IDs only for
// its feature report (input length 0 above), so its input list is empty while usesReportIds is
// true.
TEST(ReportDescriptor, ReportIdsPerCollection) {
  auto parsed = ParseReportDescriptor(descriptors::kReceiver);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.collections[0].inputReportIds, std::vector<BYTE>{1});
  EXPECT_EQ(parsed.collections[1].inputReportIds, std::vector<BYTE>{2});
  EXPECT_TRUE(parsed.collections[2].inputReportIds.empty());
  EXPECT_TRUE(parsed.collections[2].usesReportIds);
  EXPECT_FALSE(ParseReportDescriptor(descriptors::kBootMouse).collections[0].usesReportIds);
}

TEST(ReportDescriptor, ExtendedUsageAndPushPop) {
  // Usage given as page:usage in 4 bytes; a pushed report size restored by pop.
  const std::vector<BYTE> d = {0x0B, 0x01, 0xFF, 0x00, 0xFF,  // usage 0xFF00:0xFF01
                               0xA1, 0x01, 0x75, 0x08, 0xA4, 0x75, 0x10, 0x95, 0x01,
                               0x81, 0x02, 0xB4, 0x95, 0x03, 0x81, 0x02, 0xC0};
  auto parsed = ParseReportDescriptor(d);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.collections[0].usagePage, 0xFF00);
  EXPECT_EQ(parsed.collections[0].usage, 0xFF01);
  // 2 bytes for the input declared after push, 3 for the input after pop restores the earlier
  // size, and 1 for the report-ID byte that Windows-style lengths always include.
  EXPECT_EQ(parsed.collections[0].inputReportByteLength, 2 + 3 + 1);
}

TEST(ReportDescriptor, RefusesMalformedDescriptors) {
  const std::vector<std::vector<BYTE>> bad = {
      {0x05},                                                                          // truncated item
      {0x06, 0x00},                                                                    // truncated two-byte item
      {0xC0},                                                                          // end without collection
      {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01},                                            // collection never closed
      {0xA1, 0x01, 0x85, 0x00, 0xC0},                                                  // report ID 0
      {0xB4},                                                                          // pop without push
      {0xFE, 0x05, 0x00, 0x01},                                                        // truncated long item
      {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x02, 0x81, 0x02, 0xC0},  // numbered and not
      {0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0x7F, 0x97, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x02, 0xC0},  // huge report
  };
  // Each bad descriptor must fail as a whole, with a non-empty error and no collections, so no
  // partial result gets out. The index marks the failing entry.
  for (std::size_t i = 0; i < bad.size(); ++i) {
    auto parsed = ParseReportDescriptor(bad[i]);
    EXPECT_FALSE(parsed.ok) << i;
    EXPECT_FALSE(parsed.error.empty()) << i;
    EXPECT_TRUE(parsed.collections.empty()) << i;
  }
  // A null pointer with length 0 counts as an empty descriptor and is accepted.
  EXPECT_TRUE(ParseReportDescriptor(nullptr, 0).ok);
}

}  // namespace
