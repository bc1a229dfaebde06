// The program data of our simulated mouse firmware: what the simulated
// microcontroller's flash holds and what the firmware slot of Update is
// built from (tools/mkfirmware).  Every version shares the key bytes the
// report scrambler takes from the program data and the last flash page (the
// board's signature page, which Update compares before it flashes);
// versions differ in their version bytes and their code bytes.
//
// Header only: the build tool includes it without linking the simulator.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/isp/boot_protocol.h"

namespace vq::sim {

inline constexpr std::uint8_t kFirmwareKeyBytes[6] = {0x6B, 0x1E, 0xD4, 0x93, 0x27, 0xF0};

inline std::vector<std::uint8_t> MakeTestProgramData(std::uint8_t versionHigh, std::uint8_t versionLow) {
  using namespace vq::boot;
  std::vector<std::uint8_t> data(kProgramDataSize, 0xFF);
  // Code bytes: a fixed pseudo-random stream per version (xorshift).
  std::uint32_t x = 0x9E3779B9u ^ (static_cast<std::uint32_t>(versionHigh) << 8) ^ versionLow;
  const std::size_t codeEnd = kProgramDataSize - kFlashPageSize - 0x100;
  for (std::size_t i = 0x80; i < codeEnd; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    data[i] = static_cast<std::uint8_t>(x >> 11);
  }
  data[kFirmwareVersionOffset] = versionHigh;
  data[kFirmwareVersionOffset + 1] = versionLow;
  for (int i = 0; i < 6; ++i) data[kImageKeyOffset + i] = kFirmwareKeyBytes[i];
  // The signature page.
  const char sig[] = "VQ318 RO550 28SSOP 04D9:A165 ";
  for (std::size_t i = 0; i < kFlashPageSize; ++i)
    data[kProgramDataSize - kFlashPageSize + i] = static_cast<std::uint8_t>(sig[i % (sizeof sig - 1)]);
  return data;
}

}  // namespace vq::sim
