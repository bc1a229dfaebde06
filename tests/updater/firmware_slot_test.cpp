// The firmware slot: the shipped one, and the slots Update must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/isp/boot_protocol.h"
#include "platform/isp/isp.h"
#include "sim/test_firmware.h"
#include "updater/firmware_slot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// UpdateDisabled is cleared first, so each check sees only what PrepareFirmware sets. The result
// is the checksum text, or empty when the slot is refused.
std::wstring Prepare(const Bytes& slot) {
  UpdateDisabled = false;
  return vq::PrepareFirmware(slot.data());
}

// Builds a slot with the mouse's header IDs and the program's 16-bit checksum plus checksumDelta;
// a delta of 1 produces the mismatch case.
Bytes SlotFor(const Bytes& program, int checksumDelta = 0) {
  const auto image = vq::isp::BuildImage(program);
  return vq::boot::BuildFirmwareSlot(
      image, 0x04D9, 0xA165,
      static_cast<std::uint16_t>(vq::isp::Checksum16(program.data(), program.size()) + checksumDelta), 0x5C, 0xE1);
}

TEST(FirmwareSlot, ShippedSlotCarriesTheTestFirmware) {
  // The raw shipped slot, exactly kFirmwareSlotSize bytes long.
  const Bytes slot(FirmwareSlot, FirmwareSlot + vq::boot::kFirmwareSlotSize);
  const auto program = vq::sim::MakeTestProgramData(1, 5);
  const std::uint16_t sum = vq::isp::Checksum16(program.data(), program.size());
  wchar_t expected[16];
  // The expected text is four uppercase hex digits followed by H; for example, a sum of 0x1A2B
  // gives L"1A2BH".
  std::swprintf(expected, 16, L"%04XH", sum);
  EXPECT_EQ(Prepare(slot), expected);
  EXPECT_FALSE(UpdateDisabled);
  EXPECT_EQ(HeaderValues.vendorId, 0x04D9);
  EXPECT_EQ(HeaderValues.productId, 0xA165);
  EXPECT_EQ(HeaderValues.expectedChecksum, sum);
  ASSERT_EQ(ProgramDataLength, 0x2000);
  EXPECT_EQ(Bytes(ProgramData, ProgramData + ProgramDataLength), program);
  // The image is stored scrambled.
  const Bytes code(program.begin() + 0x100, program.begin() + 0x140);
  // 64 program bytes taken from offset 0x100 must not appear anywhere in the raw slot.
  EXPECT_EQ(std::search(slot.begin(), slot.end(), code.begin(), code.end()), slot.end());
}

TEST(FirmwareSlot, ImageScramblingUsesABAndTheMaskedMix) {
  Bytes image(8, 0);
  vq::boot::XorImage(image.data(), image.size(), 0xF0, 0x0F);
  // On an all-zero image the key stream repeats every four bytes: A, B, m, then ~m, where m takes
  // the kScrambleMask bits from B and the remaining bits from A.
  const std::uint8_t m = (0x0F & vq::boot::kScrambleMask) | (0xF0 & ~vq::boot::kScrambleMask);
  EXPECT_EQ(image, (Bytes{0xF0, 0x0F, m, static_cast<std::uint8_t>(~m), 0xF0, 0x0F, m, static_cast<std::uint8_t>(~m)}));
  // Unscrambling with the same two keys must give back the zeros.
  vq::UnscrambleImage(image.data(), image.size(), 0xF0, 0x0F);
  EXPECT_EQ(image, Bytes(8, 0));
}

TEST(FirmwareSlot, RefusedSlotsDisableUpdate) {
  const auto program = vq::sim::MakeTestProgramData(1, 5);
  struct Case {
    const char* what;
    Bytes slot;
  };
  auto tooLong = SlotFor(program);
  tooLong[4] = 0x8F;  // 0x8FF7: one byte more than the slot holds
  tooLong[5] = 0xF7;
  auto damaged = SlotFor(program);
  // One bit is flipped inside the image, past the header.
  damaged[vq::boot::kFirmwareHeaderSize + 0x300] ^= 0x01;
  auto badFormat = SlotFor(program);
  // The first image byte is inverted, which makes the image's format unacceptable.
  badFormat[vq::boot::kFirmwareHeaderSize] ^= 0xFF;
  const Case cases[] = {
      {"empty slot", vq::boot::BuildEmptyFirmwareSlot()},
      {"checksum mismatch", SlotFor(program, 1)},
      {"damaged image", damaged},
      {"image refused", badFormat},
      {"image longer than the slot", tooLong},
      {"program data not 0x2000 bytes", SlotFor(Bytes(program.begin(), program.begin() + 0x1000))},
  };
  // Every refusal gives an empty checksum text and leaves Update disabled.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Prepare(c.slot), L"");
    EXPECT_TRUE(UpdateDisabled);
  }
}

TEST(FirmwareSlot, OnlyTheFiveTagBytesMakeASlotEmpty) {
  auto slot = vq::boot::BuildEmptyFirmwareSlot();
  EXPECT_TRUE(vq::IsEmptySlot(slot.data()));
  // Changing a single bit of byte 4 is enough for the slot to stop counting as empty.
  slot[4] ^= 1;
  EXPECT_FALSE(vq::IsEmptySlot(slot.data()));
  EXPECT_FALSE(vq::IsEmptySlot(FirmwareSlot));
}

}  // namespace
