// What Update and the mouse firmware agree on: the boot command channel's
// constants and block scrambler, the firmware slot's layout and image
// scrambling, and where the program data keeps the values both read.  The
// boot loader's own ids are the ISP layer's (isp_protocol.h).
//
// Header only, so the simulated firmware (sim/) and the build tools share
// it with the updater.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vq::boot {

using Block = std::array<std::uint8_t, 8>;

// ---- devices -------------------------------------------------------------

constexpr std::uint16_t kMouseVendorId = 0x04D9;
constexpr std::uint16_t kMouseProductId = 0xA165;
constexpr std::uint16_t kVendorUsagePage = 0xFF00;  // the mouse's command collection

// ---- boot command channel ------------------------------------------------

constexpr std::uint8_t CMD_PROBE = 0x00;
constexpr std::uint8_t CMD_ENTER_BOOTLOADER = 0x0F;
constexpr std::uint8_t CMD_GET_BOOTLOADER_ENTRY = 0x8F;

constexpr std::uint8_t ProbePattern[4] = {0xA5, 0x5A, 0xC3, 0x3C};
constexpr std::uint8_t EntryGuardBytes[6] = {0x55, 0xAA, 0x42, 0x4C, 0x44, 0x52};
constexpr std::uint8_t EntryAckStatus = 0x5A;

// Eight ASCII letters, kept plain beside the firmware slot.
constexpr std::uint8_t ReportKey[8] = {'K', 'Q', 'Z', 'V', 'M', 'W', 'P', 'J'};

// The four position pairs the scrambler exchanges: disjoint, covering 0..7.
constexpr std::uint8_t kSwapPairs[4][2] = {{0, 6}, {1, 4}, {2, 7}, {3, 5}};
// Bits the 64-bit block is rotated by (1..7).
constexpr unsigned kRotateBits = 3;
// Where the six ImageKey bytes sit in the program data.
constexpr std::size_t kImageKeyOffset = 0x0040;

// c7 of a command block: 0xFF minus the sum of c0..c6, modulo 256.
inline std::uint8_t BlockChecksum(const std::uint8_t* block) {
  unsigned sum = 0;
  for (int i = 0; i < 7; ++i) sum += block[i];
  return static_cast<std::uint8_t>(0xFF - (sum & 0xFF));
}

inline std::uint8_t SwapNibbles(std::uint8_t b) { return static_cast<std::uint8_t>((b << 4) | (b >> 4)); }

inline std::uint64_t LoadBig(const std::uint8_t* b) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
  return v;
}

inline void StoreBig(std::uint64_t v, std::uint8_t* b) {
  for (int i = 7; i >= 0; --i) {
    b[i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

inline void SwapPairs(std::uint8_t* b) {
  for (const auto& pair : kSwapPairs) {
    std::uint8_t t = b[pair[0]];
    b[pair[0]] = b[pair[1]];
    b[pair[1]] = t;
  }
}

// The report scrambler, forward: swap the pairs, XOR b1..b6 with the image
// key, rotate towards the most significant end, add the nibble-swapped
// report key.
inline void ScrambleBlock(std::uint8_t* b, const std::uint8_t* imageKey) {
  SwapPairs(b);
  for (int i = 1; i <= 6; ++i) b[i] ^= imageKey[i];
  std::uint64_t v = LoadBig(b);
  StoreBig((v << kRotateBits) | (v >> (64 - kRotateBits)), b);
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(b[i] + SwapNibbles(ReportKey[i]));
}

// The same steps undone in reverse order.
inline void UnscrambleBlock(std::uint8_t* b, const std::uint8_t* imageKey) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(b[i] - SwapNibbles(ReportKey[i]));
  std::uint64_t v = LoadBig(b);
  StoreBig((v >> kRotateBits) | (v << (64 - kRotateBits)), b);
  for (int i = 1; i <= 6; ++i) b[i] ^= imageKey[i];
  SwapPairs(b);
}

// ---- firmware slot -------------------------------------------------------

constexpr std::size_t kFirmwareSlotSize = 0x9000;
constexpr std::size_t kFirmwareHeaderSize = 10;
constexpr std::size_t kMaxImageLength = kFirmwareSlotSize - kFirmwareHeaderSize;

// Header bytes 0..4 of a slot that carries no image.
constexpr std::uint8_t EmptySlotTag[5] = {'E', 'M', 'P', 'T', 'Y'};
// Where the image scrambling takes B's bits rather than A's (four bits set).
constexpr std::uint8_t kScrambleMask = 0x69;
// Bytes A and B of the shipped slot.
constexpr std::uint8_t kShippedScrambleA = 0x3D;
constexpr std::uint8_t kShippedScrambleB = 0xB2;

// Image scrambling is a plain XOR by position, so this one function both
// scrambles (slot building) and unscrambles (Update).
inline void XorImage(std::uint8_t* image, std::size_t length, std::uint8_t a, std::uint8_t b) {
  const std::uint8_t m = static_cast<std::uint8_t>((b & kScrambleMask) | (a & ~kScrambleMask));
  const std::uint8_t pattern[4] = {a, b, m, static_cast<std::uint8_t>(~m)};
  for (std::size_t i = 0; i < length; ++i) image[i] ^= pattern[i % 4];
}

// A whole slot for an image: the header (big-endian fields), then the
// image scrambled with A and B; the rest of the slot is zero.  An image
// longer than the slot can hold gives an empty vector.
inline std::vector<std::uint8_t> BuildFirmwareSlot(const std::vector<std::uint8_t>& image, std::uint16_t vendorId,
                                                   std::uint16_t productId, std::uint16_t checksum, std::uint8_t a,
                                                   std::uint8_t b) {
  if (image.size() > kMaxImageLength) return {};
  std::vector<std::uint8_t> slot(kFirmwareSlotSize, 0);
  const std::uint16_t fields[4] = {vendorId, productId, static_cast<std::uint16_t>(image.size()), checksum};
  for (int i = 0; i < 4; ++i) {
    slot[2 * i] = static_cast<std::uint8_t>(fields[i] >> 8);
    slot[2 * i + 1] = static_cast<std::uint8_t>(fields[i]);
  }
  slot[8] = a;
  slot[9] = b;
  std::memcpy(slot.data() + kFirmwareHeaderSize, image.data(), image.size());
  XorImage(slot.data() + kFirmwareHeaderSize, image.size(), a, b);
  return slot;
}

// A slot that carries no image.
inline std::vector<std::uint8_t> BuildEmptyFirmwareSlot() {
  std::vector<std::uint8_t> slot(kFirmwareSlotSize, 0);
  std::memcpy(slot.data(), EmptySlotTag, sizeof EmptySlotTag);
  return slot;
}

// ---- program data ------------------------------------------------------

// The microcontroller's program flash, as the boot loader erases, writes
// and verifies it page by page.
constexpr std::size_t kProgramDataSize = 0x2000;
constexpr std::uint32_t kFlashPageSize = 0x200;
constexpr std::uint32_t kFlashPageCount = kProgramDataSize / kFlashPageSize;

// Two bytes: the firmware version the running firmware reports (c1, c2 of
// its version reply).
constexpr std::size_t kFirmwareVersionOffset = 0x0010;

}  // namespace vq::boot
