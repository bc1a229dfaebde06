/*
 * Recognises the updater's boot commands among the feature reports sent to the mouse and stages
 * the firmware's reply to them. OnSetFeature first takes a block as plain; failing that, it
 * unscrambles it with the six key bytes read from the flash's program data. It answers only when
 * the block's form matches the probe mode, and otherwise stages an all-zero reply. OnGetFeature
 * hands out a staged reply once and, after an acknowledged entry query, calls the entry handler.
 * Restarted clears the accepted entry and any pending reply.
 */
#include "sim/updater_commands.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vq::sim {

using namespace vq::boot;

const char* ProbeModeName(ProbeMode mode) {
  switch (mode) {
    case ProbeMode::kPlain: return "plain";
    case ProbeMode::kScrambled: return "scrambled";
    case ProbeMode::kNone: break;
  }
  return "none";
}

bool ParseProbeMode(const std::string& text, ProbeMode* mode) {
  // Only the exact names from ProbeModeName match; unknown text returns false and leaves *mode
  // untouched.
  for (ProbeMode m : {ProbeMode::kPlain, ProbeMode::kScrambled, ProbeMode::kNone}) {
    if (text == ProbeModeName(m)) {
      *mode = m;
      return true;
    }
  }
  return false;
}

namespace {

bool IsUpdaterBlock(const std::uint8_t* b) {
  return BlockChecksum(b) == b[7] &&
         (b[0] == CMD_PROBE || b[0] == CMD_ENTER_BOOTLOADER || b[0] == CMD_GET_BOOTLOADER_ENTRY);
}

// One of the configuration program's commands, sent plain.
bool IsMouseCommand(const std::uint8_t* b) {
  static constexpr std::uint8_t kCommands[] = {0x01, 0x02, 0x04, 0x0B, 0x0D, 0x0E, 0x10,
                                               0x11, 0x12, 0x13, 0x80, 0x82, 0x83};
  // A block with a valid checksum and a listed mouse command byte goes to the mouse before any
  // unscrambling is tried, so a plain mouse command is never read as a scrambled updater block.
  return BlockChecksum(b) == b[7] && std::find(std::begin(kCommands), std::end(kCommands), b[0]) != std::end(kCommands);
}

}  // namespace

UpdaterCommands::UpdaterCommands(std::shared_ptr<McuFlash> flash) : flash_(std::move(flash)) {}

void UpdaterCommands::SetProbeMode(ProbeMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

ProbeMode UpdaterCommands::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void UpdaterCommands::SetEntryHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  onEntry_ = std::move(handler);
}

void UpdaterCommands::SetEntryRefused(bool refused) {
  std::lock_guard lock(mutex_);
  refuseEntry_ = refused;
}

bool UpdaterCommands::EntryAccepted() const {
  std::lock_guard lock(mutex_);
  return entryAccepted_;
}

void UpdaterCommands::Restarted() {
  std::lock_guard lock(mutex_);
  entryAccepted_ = false;
  ackPending_ = false;
  replyPending_ = false;
}

bool UpdaterCommands::OnSetFeature(const std::uint8_t* report, std::size_t length) {
  if (length < 9 || report[0] != 0) return false;
  std::lock_guard lock(mutex_);
  std::uint8_t block[8];
  std::memcpy(block, report + 1, 8);
  bool scrambled = false;
  // key[0] stays zero; bytes 1 to 6 receive the program data's six key bytes.
  std::uint8_t key[8] = {};
  {
    std::lock_guard flashLock(flash_->mutex);
    std::memcpy(key + 1, flash_->program.data() + kImageKeyOffset, 6);
  }
  if (!IsUpdaterBlock(block)) {
    if (IsMouseCommand(block)) return false;
    UnscrambleBlock(block, key);
    if (!IsUpdaterBlock(block)) return false;
    scrambled = true;
  }
  // The updater's block: this firmware answers it only in its own form.
  std::memset(reply_, 0, sizeof reply_);
  replyPending_ = true;
  ackPending_ = false;
  const bool answers = scrambled ? mode_ == ProbeMode::kScrambled : mode_ == ProbeMode::kPlain;
  // A block in the other form, or any block under kNone, still counts as taken: the pending reply
  // stays all zeros, with no checksum, so the updater reads zeros.
  if (!answers) return true;
  switch (block[0]) {
    case CMD_PROBE:
      // Bytes 1 to 4 must equal ProbePattern for the echo; otherwise the reply stays zero apart
      // from the checksum added below.
      if (std::equal(block + 1, block + 5, ProbePattern)) std::memcpy(reply_, block, 7);
      break;
    case CMD_ENTER_BOOTLOADER:
      if (std::equal(block + 1, block + 7, EntryGuardBytes) && !refuseEntry_) entryAccepted_ = true;
      // The entry command gets no reply, whether it was accepted or not.
      replyPending_ = false;
      return true;
    case CMD_GET_BOOTLOADER_ENTRY:
      reply_[0] = CMD_GET_BOOTLOADER_ENTRY;
      reply_[1] = entryAccepted_ ? EntryAckStatus : 0;
      // The handler fires only after a reply reporting acceptance has been read.
      ackPending_ = entryAccepted_;
      break;
  }
  reply_[7] = BlockChecksum(reply_);
  if (scrambled) ScrambleBlock(reply_, key);
  return true;
}

bool UpdaterCommands::OnGetFeature(std::uint8_t* report, std::size_t length) {
  std::function<void()> onEntry;
  {
    std::lock_guard lock(mutex_);
    if (!replyPending_) return false;
    replyPending_ = false;
    std::memset(report, 0, length);
    if (length > 1) std::memcpy(report + 1, reply_, std::min<std::size_t>(8, length - 1));
    if (ackPending_) {
      ackPending_ = false;
      onEntry = onEntry_;
    }
  }
  // The handler runs after mutex_ is released, so it can call this object's locking methods
  // without deadlocking on the non-recursive mutex.
  if (onEntry) onEntry();
  return true;
}

}  // namespace vq::sim
