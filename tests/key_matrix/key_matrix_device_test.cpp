// The key matrices as the simulated mouse receives them.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/key_matrix.h"
#include "tests/device_kit/channel_fixture.h"
#include "tests/key_matrix/factory_matrices.h"

namespace {

using vq::sim::ReportKind;

// The output report of the 32 data bytes from the given offset.
Bytes BulkReport(const Bytes& data, std::size_t from) {
  Bytes bytes(33, 0x00);  // report ID 0, then the block
  std::copy(data.begin() + from, data.begin() + from + 32, bytes.begin() + 1);
  return bytes;
}

// The channel test set-up: a simulated mouse on an in-process bus and the
// virtual clock.
using KeyMatrixDevice = ChannelTest;

TEST_F(KeyMatrixDevice, FactoryMatricesReachTheMouseWithTheirWaits) {
  LoadFactoryIndex1();
  bus.Plug(mouse);
  ASSERT_TRUE(FindDevice());
  mouse->ClearTranscript();
  const auto t0 = Now();

  for (int m = 0; m < kKeyMatrixCount; ++m) BuildKeyMatrix(m);

  // Each matrix: the header, its two blocks 100 ms apart, then 100 ms for
  // the block wait, 50 ms after the bulk data and 50 ms after the matrix.
  EXPECT_EQ(t0 + 4 * 300, Now());
  const auto t = mouse->Transcript();
  ASSERT_EQ(12u, t.size());
  const auto state = mouse->State();
  for (int m = 0; m < kKeyMatrixCount; ++m) {
    SCOPED_TRACE(m);
    const Bytes matrix = FactoryMatrix(m);
    const auto start = t0 + 300 * m;
    const BYTE c1 = static_cast<BYTE>(m + 1);
    const BYTE checksum = static_cast<BYTE>(0xFF - (0x12 + c1 + 0x40));
    EXPECT_EQ(ReportKind::SetFeature, t[3 * m].kind);
    EXPECT_EQ(start, t[3 * m].timeMs);
    EXPECT_EQ(Bytes({0x00, 0x12, c1, 0x40, 0x00, 0x00, 0x00, 0x00, checksum}), t[3 * m].bytes);
    EXPECT_EQ(ReportKind::Output, t[3 * m + 1].kind);
    EXPECT_EQ(start, t[3 * m + 1].timeMs);
    EXPECT_EQ(BulkReport(matrix, 0), t[3 * m + 1].bytes);
    EXPECT_EQ(ReportKind::Output, t[3 * m + 2].kind);
    EXPECT_EQ(start + 100, t[3 * m + 2].timeMs);
    EXPECT_EQ(BulkReport(matrix, 32), t[3 * m + 2].bytes);

    const auto& held = state.keyMatrices[m];
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(matrix, Bytes(held->begin(), held->end()));
  }
  EXPECT_TRUE(mouse->ProtocolErrors().empty());
}

}  // namespace
