// The firmware slot in Update's data: a 10-byte header (vendor and product
// ID, image length, expected checksum, scramble bytes A and B, all
// big-endian) followed by the scrambled image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/isp/boot_protocol.h"

struct FirmwareHeader {
  WORD vendorId;
  WORD productId;
  DWORD imageLength;
  DWORD expectedChecksum;
  BYTE scrambleA;
  BYTE scrambleB;
};

// Update's image state, prepared once from the slot by PrepareFirmware.
extern bool UpdateDisabled;            // empty slot or refused image
extern FirmwareHeader HeaderValues;    // copied from the slot's header
extern std::vector<BYTE> ImageBuffer;  // the unscrambled image
extern BYTE* ProgramData;              // first area LoadProgdata returned
extern WORD ProgramDataLength;

// The slot linked into Update (built from our test image at build time).
extern const BYTE FirmwareSlot[vq::boot::kFirmwareSlotSize];

namespace vq {

// The form's activation work on the slot: an empty slot, an image longer
// than the slot, an image LoadProgdata refuses, a checksum other than the
// header's or program data of other than 0x2000 bytes set UpdateDisabled.
// Returns the text the checksum field shows ("%04XH"), or an empty text
// when UpdateDisabled is set.
std::wstring PrepareFirmware(const BYTE* slot);

// Header bytes 0..4 hold EmptySlotTag.
bool IsEmptySlot(const BYTE* slot);
FirmwareHeader ReadFirmwareHeader(const BYTE* slot);
// In place over the image: byte i by i modulo 4 with A, B, M, ~M.
void UnscrambleImage(BYTE* image, std::size_t length, BYTE a, BYTE b);

}  // namespace vq
