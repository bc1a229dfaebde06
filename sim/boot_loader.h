// The simulated microcontroller's boot loader (HID 04D9:8022, usage page
// 0xFF00, feature reports of isp::wire::kReportLength bytes): it serves the
// ISP layer's wire protocol (platform/isp/isp_protocol.h) over the flash the
// mouse firmware runs from.
//
// Flash model: pages of kFlashPageSize bytes; erasing sets a page to 0xFF,
// programming can only clear bits (so writing unerased flash corrupts it),
// and the "locked" flag seals a complete program: any erase clears it, and
// the firmware starts after a reset only when the flash is sealed and the
// last execute request chose the user program.
//
// Faults are injected per call (connect refused n times, info query fails
// or reports other geometry, lock refused) and per page (erase, program or
// verify fails at page k).
//
// A gate lets a test look at the host between two requests: while it is
// closed, every request waits before it is served (on the host's thread,
// which stays blocked in its report) until the test passes it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/isp/boot_protocol.h"
#include "platform/isp/isp_protocol.h"

namespace vq::sim {

// What survives a restart of the microcontroller: shared by the mouse's
// firmware model and the boot loader.  Who shares it across threads holds
// `mutex` while touching the fields (the boot loader and the updater's
// commands do); single-threaded tests may use the fields directly.
struct McuFlash {
  mutable std::mutex mutex;
  std::vector<std::uint8_t> program = std::vector<std::uint8_t>(vq::boot::kProgramDataSize, 0xFF);
  bool locked = false;          // the program is sealed and may run
  std::uint8_t bootSelect = 2;  // what the next reset starts: 0 boot loader, 2 user program

  // Whether a reset or a power-up starts the user program rather than the
  // boot loader: the flash is sealed and the user program was chosen.
  bool StartsUserProgram() const { return locked && bootSelect == vq::isp::wire::kRunUserProgram; }

  // The version bytes the firmware in flash reports.
  std::uint8_t VersionHigh() const { return program[vq::boot::kFirmwareVersionOffset]; }
  std::uint8_t VersionLow() const { return program[vq::boot::kFirmwareVersionOffset + 1]; }
};

struct BootLoaderFaults {
  int connectFailures = 0;                         // the next n connects are refused
  bool infoFails = false;                          // the info query is refused
  std::optional<std::uint32_t> reportedPageSize;   // info reports this instead
  std::optional<std::uint32_t> reportedPageCount;  // info reports this instead
  int eraseFailPage = -1;                          // erasing this page fails
  int programFailPage = -1;                        // programming into this page fails
  int verifyFailPage = -1;                         // this page never verifies
  bool lockFails = false;
};

class BootLoader {
 public:
  // Where the microcontroller goes on a reset.
  enum class ResetTarget { kUserProgram, kBootLoader };

  explicit BootLoader(std::shared_ptr<McuFlash> flash);

  // The device's side of the HID feature reports (byte 0 the report ID).
  void SetFeature(const std::uint8_t* report, std::size_t length);
  // Fills the reply of the last request (zeros when there is none).
  void GetFeature(std::uint8_t* report, std::size_t length);

  // Called after the reply of a reset request has been read: the boot
  // loader leaves the bus, and the target tells what comes back.
  void SetResetHandler(std::function<void(ResetTarget)> handler);

  // A fresh start (after a reset or at power-up): no session, no reply and
  // no reset pending.  The flash and the faults stay.
  void Restart();

  void SetFaults(const BootLoaderFaults& faults);
  BootLoaderFaults Faults() const;
  std::shared_ptr<McuFlash> Flash() const { return flash_; }
  bool Connected() const;
  // Opcodes received, in order, with their page or address ("erase 3",
  // "write 0x0200+56", ...).
  std::vector<std::string> Requests() const;

  // Closing the gate holds each request from then on; opening it lets the
  // waiting one and all later ones through.
  void SetGateClosed(bool closed);
  bool GateClosed() const;
  // The request waiting at the closed gate, named as Requests() names it;
  // empty when none waits.
  std::string HeldRequest() const;
  // Lets the waiting request through (the next one waits again); false
  // when none waits.
  bool PassHeldRequest();

 private:
  void WaitAtGate(const std::uint8_t* request);
  void Handle(const std::uint8_t* request, std::uint8_t* reply);
  std::uint8_t Erase(std::uint32_t page, std::uint32_t count, std::uint8_t area);
  std::uint8_t Write(std::uint32_t address, std::uint32_t length, const std::uint8_t* data, bool verify);

  mutable std::mutex mutex_;
  std::shared_ptr<McuFlash> flash_;
  BootLoaderFaults faults_;
  bool connected_ = false;
  bool resetPending_ = false;
  std::vector<std::uint8_t> reply_;
  std::vector<std::string> requests_;
  std::function<void(ResetTarget)> onReset_;

  mutable std::mutex gateMutex_;  // never held while mutex_ is
  std::condition_variable gateChanged_;
  bool gateClosed_ = false;
  bool heldPassed_ = false;
  std::string held_;  // the request at the gate; empty when none
};

}  // namespace vq::sim
