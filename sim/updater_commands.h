// The mouse firmware's side of Update's boot command channel: the probe,
// the boot-loader entry and the entry query, answered plain, scrambled or
// not at all.  The mouse model hands every feature report to it first; what
// it takes is the updater's, the rest is the mouse's own protocol.
//
// The scrambled form is recognised by unscrambling with the key taken from
// the running firmware's program data: a block whose unscrambled checksum
// holds and whose command is one of the three is the updater's.  Updater
// blocks are taken in either form, so that a firmware that does not answer
// one replies with zeros rather than with the mouse's default reply.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sim/boot_loader.h"

namespace vq::sim {

enum class ProbeMode { kPlain, kScrambled, kNone };

const char* ProbeModeName(ProbeMode mode);
bool ParseProbeMode(const std::string& text, ProbeMode* mode);

class UpdaterCommands {
 public:
  explicit UpdaterCommands(std::shared_ptr<McuFlash> flash);

  void SetProbeMode(ProbeMode mode);
  ProbeMode Mode() const;

  // A feature report sent to the mouse's command collection.  True when
  // it was the updater's; the reply is then given by TakeReply.
  bool OnSetFeature(const std::uint8_t* report, std::size_t length);
  // The reply to the updater's last report, when it has one pending: fills
  // the report and returns true.  An accepted entry whose acknowledgement
  // has been read calls the entry handler afterwards.
  bool OnGetFeature(std::uint8_t* report, std::size_t length);

  // Called once the mouse has accepted the entry and the acknowledgement
  // has been read: the mouse restarts into its boot loader.
  void SetEntryHandler(std::function<void()> handler);
  bool EntryAccepted() const;
  // A firmware that takes the entry command but refuses it: the query
  // then reports no acknowledgement.
  void SetEntryRefused(bool refused);
  // Back in the user program: forget the accepted entry.
  void Restarted();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<McuFlash> flash_;
  ProbeMode mode_ = ProbeMode::kPlain;
  bool replyPending_ = false;
  bool entryAccepted_ = false;
  bool ackPending_ = false;  // the pending reply acknowledges the entry
  bool refuseEntry_ = false;
  std::uint8_t reply_[8] = {};
  std::function<void()> onEntry_;
};

}  // namespace vq::sim
