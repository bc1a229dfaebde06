/*
 * Sends 8-byte command blocks to the mouse inside a 16-byte feature report whose byte 0, the
 * report ID, stays 0, either plain or scrambled with ImageKey. ProbeDevice finds out which of the
 * two forms the mouse answers and records it in ProbeAnswered and ScrambleMode, which SendBlock
 * then reads, so a probe must come before any SendBlock. BuildImageKey has to have filled ImageKey
 * before a scrambled probe can match. RequestBootLoader runs the whole exchange in order: probe,
 * entry command, query, check.
 */
#include "updater/boot_channel.h"

#include <algorithm>
#include <cstring>

#include "platform/base/clock.h"
#include "platform/isp/boot_protocol.h"

bool ProbeAnswered = false;
bool ScrambleMode = false;
BYTE ImageKey[8] = {};

namespace {

// The BootFeatureReport: report ID 0, the block, zeros.
BYTE BootFeatureReport[16];

// Clears the whole buffer, report ID included, so bytes left from an earlier reply never travel in
// the next request or pass for a new reply.
void ZeroReport() { std::memset(BootFeatureReport, 0, sizeof BootFeatureReport); }

// The device's feature report length, but never more than the buffer holds.
USHORT ReportLength(TJvHidDevice& device) {
  // Clamped to the buffer: a mouse reporting 9 bytes gets the report ID plus the 8 block bytes.
  return std::min<USHORT>(device.FeatureReportByteLength(), sizeof BootFeatureReport);
}

}  // namespace

bool vq::BuildImageKey(const BYTE* programData, WORD programLength) {
  // Zeroed first, so a refused program leaves the key all zero.
  std::memset(ImageKey, 0, sizeof ImageKey);
  // Six key bytes must fit at kImageKeyOffset.
  if (!programData || programLength < vq::boot::kImageKeyOffset + 6) return false;
  // Key bytes 0 and 7 stay zero from the memset.
  std::memcpy(ImageKey + 1, programData + vq::boot::kImageKeyOffset, 6);
  return true;
}

void ScrambleBlock(BYTE block[8], const BYTE imageKey[8]) { vq::boot::ScrambleBlock(block, imageKey); }

void UnscrambleBlock(BYTE block[8], const BYTE imageKey[8]) { vq::boot::UnscrambleBlock(block, imageKey); }

void SendBlock(TJvHidDevice& device, BYTE block[8]) {
  ZeroReport();
  // Read from the caller's block before the copy, so the caller decides whether a reply is read
  // back.
  const bool query = (block[0] & 0x80) != 0;
  std::memcpy(BootFeatureReport + 1, block, 8);
  // Byte 8 of the report is block byte 7, so the caller's byte 7 is replaced by a checksum taken
  // over the plain bytes, before any scrambling.
  BootFeatureReport[8] = vq::boot::BlockChecksum(BootFeatureReport + 1);
  if (ScrambleMode) ScrambleBlock(BootFeatureReport + 1, ImageKey);
  const USHORT length = ReportLength(device);
  device.SetFeature(BootFeatureReport, length);
  // Commands without bit 7 get no reply, and the caller's block is left unchanged.
  if (!query) return;
  ZeroReport();
  // Transfer results go unchecked; whatever lands in the buffer is unscrambled and copied back as
  // the reply.
  device.GetFeature(BootFeatureReport, length);
  if (ScrambleMode) UnscrambleBlock(BootFeatureReport + 1, ImageKey);
  std::memcpy(block, BootFeatureReport + 1, 8);
}

void ProbeDevice(TJvHidDevice& device) {
  // Attempt 0 sends the probe plain, attempt 1 sends it scrambled with ImageKey.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ZeroReport();
    BYTE* block = BootFeatureReport + 1;
    block[0] = vq::boot::CMD_PROBE;
    std::memcpy(block + 1, vq::boot::ProbePattern, 4);
    block[7] = vq::boot::BlockChecksum(block);
    if (attempt == 1) ScrambleBlock(block, ImageKey);
    const USHORT length = ReportLength(device);
    device.SetFeature(BootFeatureReport, length);
    // 5 ms between the request and the reply read.
    Sleep(5);
    ZeroReport();
    device.GetFeature(BootFeatureReport, length);
    if (attempt == 1) UnscrambleBlock(block, ImageKey);
    // Only the four pattern bytes of the reply are compared; its command byte and checksum are
    // not.
    if (std::memcmp(block + 1, vq::boot::ProbePattern, 4) == 0) {
      ProbeAnswered = true;
      // A plain match clears ScrambleMode, a scrambled one sets it.
      ScrambleMode = attempt == 1;
      return;
    }
  }
  // With neither form answered, both flags are reset, so an earlier successful probe does not
  // linger.
  ProbeAnswered = false;
  ScrambleMode = false;
}

vq::BootEntryResult vq::RequestBootLoader(TJvHidDevice& device, FlashView& view) {
  ProbeDevice(device);
  // Nothing is sent and no status text is shown.
  if (!ProbeAnswered) return BootEntryResult::kProbeUnanswered;
  view.SetStatus(L"Active ISP Boot-Loader...");
  // Remaining bytes start at zero; byte 7 is overwritten by SendBlock's checksum.
  BYTE block[8] = {vq::boot::CMD_ENTER_BOOTLOADER};
  std::memcpy(block + 1, vq::boot::EntryGuardBytes, 6);
  SendBlock(device, block);
  Sleep(10);
  BYTE query[8] = {vq::boot::CMD_GET_BOOTLOADER_ENTRY};
  SendBlock(device, query);
  // The reply must echo the query command in byte 0 and carry EntryAckStatus in byte 1.
  const bool acknowledged = query[0] == vq::boot::CMD_GET_BOOTLOADER_ENTRY && query[1] == vq::boot::EntryAckStatus;
  view.SetStatus(acknowledged ? L"Active ISP Boot-Loader Finish" : L"Active ISP Boot-Loader Fail");
  // The 50 ms pause runs whatever the outcome.
  Sleep(50);
  return acknowledged ? BootEntryResult::kAcknowledged : BootEntryResult::kNotAcknowledged;
}
