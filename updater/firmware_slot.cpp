/*
 * Turns the linked firmware slot into Update's image state: header fields, an unscrambled copy of
 * the image, LoadProgdata's areas, then the checksum and program-data length checks. Each failure
 * sets UpdateDisabled, which nothing in this file clears, so later calls return an empty text at
 * once.
 */
#include "updater/firmware_slot.h"

#include <cstring>
#include <cwchar>

#include "platform/isp/isp.h"

namespace {

// Big-endian: the bytes 0x12, 0x34 give 0x1234.
WORD Big16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

}  // namespace

bool UpdateDisabled = false;
FirmwareHeader HeaderValues{};
std::vector<BYTE> ImageBuffer;
BYTE* ProgramData = nullptr;
WORD ProgramDataLength = 0;

bool vq::IsEmptySlot(const BYTE* slot) { return std::memcmp(slot, vq::boot::EmptySlotTag, 5) == 0; }

FirmwareHeader vq::ReadFirmwareHeader(const BYTE* slot) {
  // All four numeric fields are read as 16 bits, so imageLength and expectedChecksum never exceed
  // 0xFFFF; scramble bytes are slot bytes 8 and 9.
  return FirmwareHeader{Big16(slot), Big16(slot + 2), Big16(slot + 4), Big16(slot + 6), slot[8], slot[9]};
}

void vq::UnscrambleImage(BYTE* image, std::size_t length, BYTE a, BYTE b) { vq::boot::XorImage(image, length, a, b); }

std::wstring vq::PrepareFirmware(const BYTE* slot) {
  if (vq::IsEmptySlot(slot)) UpdateDisabled = true;
  if (UpdateDisabled) return {};
  HeaderValues = vq::ReadFirmwareHeader(slot);
  // Bounds the copy below, which reads imageLength bytes after the header.
  if (HeaderValues.imageLength > vq::boot::kMaxImageLength) {
    UpdateDisabled = true;
    return {};
  }
  ImageBuffer.assign(slot + vq::boot::kFirmwareHeaderSize,
                     slot + vq::boot::kFirmwareHeaderSize + HeaderValues.imageLength);
  vq::UnscrambleImage(ImageBuffer.data(), ImageBuffer.size(), HeaderValues.scrambleA, HeaderValues.scrambleB);
  BYTE* area2 = nullptr;
  BYTE* area3 = nullptr;
  WORD length2 = 0, length3 = 0;
  // Cleared first so a refused image leaves no program data pointer from an earlier call.
  ProgramData = nullptr;
  ProgramDataLength = 0;
  // Short-circuit order: GetChksum runs only after LoadProgdata returned 0, and the length is
  // checked last.
  if (LoadProgdata(ImageBuffer.data(), static_cast<DWORD>(ImageBuffer.size()), &ProgramData, &ProgramDataLength, &area2,
                   &length2, &area3, &length3) != 0 ||
      GetChksum(1) != HeaderValues.expectedChecksum || ProgramDataLength != vq::boot::kProgramDataSize) {
    UpdateDisabled = true;
    return {};
  }
  wchar_t text[16];
  // A checksum of 0x1A2B shows as "1A2BH"; 16-bit values need at most four digits.
  std::swprintf(text, 16, L"%04XH", static_cast<unsigned>(HeaderValues.expectedChecksum));
  return text;
}
