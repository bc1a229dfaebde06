// Fuzz target for the firmware slot as Update reads it at start: the
// header, the scrambled image and the image format the ISP library loads.
//
// Input: the start of the slot (the rest of the slot is zero).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/isp/isp.h"
#include "tests/fuzz/fuzz_support.h"
#include "updater/firmware_slot.h"

using vq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> slot(vq::boot::kFirmwareSlotSize, 0);
  std::memcpy(slot.data(), data, std::min(size, slot.size()));
  vq::isp::ResetForTesting();
  UpdateDisabled = false;
  const std::wstring checksum = vq::PrepareFirmware(slot.data());
  if (UpdateDisabled) {
    Require(checksum.empty(), "a refused slot shows no checksum");
  } else {
    Require(ProgramData != nullptr && ProgramDataLength == vq::boot::kProgramDataSize, "the program data is whole");
    Require(checksum.size() == 5, "the checksum reads as %04XH");
  }

  // The image format on its own, from a copy of exactly the input's size.
  const std::vector<BYTE> image(data, data + size);
  BYTE* areas[3] = {};
  WORD lengths[3] = {};
  if (LoadProgdata(image.data(), static_cast<DWORD>(image.size()), &areas[0], &lengths[0], &areas[1], &lengths[1],
                   &areas[2], &lengths[2]) == 0) {
    std::size_t total = 12;  // the image header (isp.h)
    for (int i = 0; i < 3; ++i) {
      total += lengths[i];
      if (lengths[i]) Require(areas[i] != nullptr, "an area has its bytes");
      GetChksum(i + 1);
    }
    Require(total == image.size(), "the areas are the image");
  }
  return 0;
}
