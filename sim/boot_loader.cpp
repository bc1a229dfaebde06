/*
 * Simulates a device boot loader that answers in-system-programming feature reports against a
 * shared McuFlash. A host sends a request with SetFeature, which may first be held at a gate the
 * test controls. It then runs Handle under the loader's mutex and the flash's mutex and stores the
 * reply. GetFeature hands that reply out once and, after a reset request, reports the restart
 * target to the reset handler outside the lock. Each request that reaches Handle is logged by a
 * short name for Requests(). BootLoaderFaults lets a test make connect, info, erase, program,
 * verify or lock fail, or report other flash geometry.
 */
#include "sim/boot_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/isp/isp_protocol.h"

namespace vq::sim {

namespace wire = vq::isp::wire;
using vq::boot::kFlashPageCount;
using vq::boot::kFlashPageSize;

namespace {

// Used for unknown opcodes and for any request refused before a connection.
std::string OpcodeName(std::uint8_t op) {
  char name[16];
  std::snprintf(name, sizeof name, "op 0x%02X", op);
  return name;
}

// A request as Requests() names it ("erase 3", "write 0x0200+56", ...).
std::string Describe(const std::uint8_t* request) {
  // Byte 0 is the report number and byte 1 the opcode; arguments start at byte 2.
  const std::uint8_t op = request[1];
  const std::uint8_t* args = request + 2;
  char note[48];
  switch (op) {
    case wire::kConnect: return "connect";
    case wire::kGetInfo: return "info";
    // Only the first page is named; the count and the area are left out.
    case wire::kErase: std::snprintf(note, sizeof note, "erase %u", static_cast<unsigned>(wire::Get16(args))); break;
    case wire::kWrite:
    case wire::kVerify:
      // The address is the 32-bit argument at args[0..3], and the length is the byte at args[4].
      std::snprintf(note, sizeof note, "%s 0x%04X+%u", op == wire::kWrite ? "write" : "verify",
                    static_cast<unsigned>(wire::Get32(args)), static_cast<unsigned>(args[4]));
      break;
    case wire::kLock: return "lock";
    case wire::kExecute: std::snprintf(note, sizeof note, "execute %u", static_cast<unsigned>(args[0])); break;
    case wire::kReset: return "reset";
    case wire::kDisconnect: return "disconnect";
    default: return OpcodeName(op);
  }
  return note;
}

}  // namespace

BootLoader::BootLoader(std::shared_ptr<McuFlash> flash) : flash_(std::move(flash)) {}

void BootLoader::SetResetHandler(std::function<void(ResetTarget)> handler) {
  std::lock_guard lock(mutex_);
  onReset_ = std::move(handler);
}

// Drops the connection, a pending reset and an unread reply, but keeps the faults, the request
// log, the reset handler and the gate.
void BootLoader::Restart() {
  std::lock_guard lock(mutex_);
  connected_ = false;
  resetPending_ = false;
  reply_.clear();
}

void BootLoader::SetFaults(const BootLoaderFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

BootLoaderFaults BootLoader::Faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

bool BootLoader::Connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::vector<std::string> BootLoader::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void BootLoader::SetGateClosed(bool closed) {
  std::lock_guard lock(gateMutex_);
  gateClosed_ = closed;
  // Wakes both waits in WaitAtGate: opening the gate releases the held request and every host
  // queued behind it.
  gateChanged_.notify_all();
}

bool BootLoader::GateClosed() const {
  std::lock_guard lock(gateMutex_);
  return gateClosed_;
}

std::string BootLoader::HeldRequest() const {
  std::lock_guard lock(gateMutex_);
  // Also empty once the held request has been passed but its thread has not yet cleared held_.
  return heldPassed_ ? std::string() : held_;
}

bool BootLoader::PassHeldRequest() {
  std::lock_guard lock(gateMutex_);
  // Succeeds at most once per held request.
  if (held_.empty() || heldPassed_) return false;
  heldPassed_ = true;
  gateChanged_.notify_all();
  return true;
}

void BootLoader::WaitAtGate(const std::uint8_t* request) {
  // Waits on gateMutex_, not mutex_, so GetFeature, Requests and Restart still run while a request
  // is held.
  std::unique_lock lock(gateMutex_);
  // One request waits at a time; a second host waits behind it.
  gateChanged_.wait(lock, [&] { return !gateClosed_ || held_.empty(); });
  if (!gateClosed_) return;
  held_ = Describe(request);
  heldPassed_ = false;
  // The request stays held until PassHeldRequest or the gate opens. Clearing held_ and notifying
  // afterwards lets the next queued host take its place.
  gateChanged_.wait(lock, [&] { return !gateClosed_ || heldPassed_; });
  held_.clear();
  heldPassed_ = false;
  gateChanged_.notify_all();
}

void BootLoader::SetFeature(const std::uint8_t* report, std::size_t length) {
  std::uint8_t request[wire::kReportLength] = {};
  // Short reports are zero-padded and long ones are cut to kReportLength, so Handle always reads a
  // full-length request.
  std::memcpy(request, report, std::min(length, wire::kReportLength));
  WaitAtGate(request);
  std::lock_guard lock(mutex_);
  // Lock order is mutex_ and then the flash mutex, the same as in GetFeature.
  std::lock_guard flashLock(flash_->mutex);
  // The previous reply is replaced first, so a numbered report leaves a reply of zeros and is
  // neither handled nor logged.
  reply_.assign(wire::kReportLength, 0);
  if (request[0] != 0) return;  // unnumbered reports only
  Handle(request, reply_.data());
}

void BootLoader::GetFeature(std::uint8_t* report, std::size_t length) {
  // The handler is copied out and called after mutex_ is released, so it can call back into the
  // loader, Restart for one, without deadlocking.
  std::function<void(ResetTarget)> onReset;
  ResetTarget target = ResetTarget::kBootLoader;
  {
    std::lock_guard lock(mutex_);
    std::memset(report, 0, length);
    if (!reply_.empty()) std::memcpy(report, reply_.data(), std::min(length, reply_.size()));
    // A second read without a new request gets zeros.
    reply_.clear();
    if (resetPending_) {
      std::lock_guard flashLock(flash_->mutex);
      resetPending_ = false;
      connected_ = false;
      // The target is read from the flash when the host fetches the reset reply, not when the
      // reset was requested.
      target = flash_->StartsUserProgram() ? ResetTarget::kUserProgram : ResetTarget::kBootLoader;
      onReset = onReset_;
    }
  }
  if (onReset) onReset(target);
}

void BootLoader::Handle(const std::uint8_t* request, std::uint8_t* reply) {
  const std::uint8_t op = request[1];
  const std::uint8_t* args = request + 2;
  // The reply carries report number 0, the echoed opcode and the status, with data from byte 3.
  reply[0] = 0;
  reply[1] = op;
  std::uint8_t& status = reply[2];
  std::uint8_t* data = reply + 3;

  // Until a connect succeeds, every other opcode, including an unknown one, is refused and logged
  // by its hex name.
  if (op != wire::kConnect && !connected_) {
    status = wire::kStatusNotConnected;
    requests_.push_back(OpcodeName(op));
    return;
  }
  switch (op) {
    case wire::kConnect:
      // Each configured failure is used up by one attempt: connectFailures 2 makes the first two
      // connects fail and the third succeed.
      if (faults_.connectFailures > 0) {
        --faults_.connectFailures;
        status = wire::kStatusFailed;
      } else {
        connected_ = true;
        status = wire::kStatusOk;
      }
      break;
    case wire::kGetInfo:
      if (faults_.infoFails) {
        status = wire::kStatusFailed;
        break;
      }
      // Only the reported geometry changes; Erase and Write keep checking against kFlashPageSize
      // and kFlashPageCount.
      wire::Put32(data, faults_.reportedPageSize.value_or(kFlashPageSize));
      wire::Put32(data + 4, faults_.reportedPageCount.value_or(kFlashPageCount));
      wire::Put32(data + 8, 0);
      wire::Put32(data + 12, wire::kChipId);
      status = wire::kStatusOk;
      break;
    case wire::kErase: status = Erase(wire::Get16(args), wire::Get16(args + 2), args[4]); break;
    case wire::kWrite:
    case wire::kVerify: {
      const std::uint32_t address = wire::Get32(args), len = args[4];
      status = len > wire::kChunkSize ? static_cast<std::uint8_t>(wire::kStatusBadRequest)
                                      : Write(address, len, args + 5, op == wire::kVerify);
      break;
    }
    case wire::kLock:
      if (faults_.lockFails) {
        status = wire::kStatusFailed;
      } else {
        // Any later successful page erase clears the lock again.
        flash_->locked = true;
        status = wire::kStatusOk;
      }
      break;
    case wire::kExecute:
      flash_->bootSelect = args[0];
      status = wire::kStatusOk;
      break;
    case wire::kReset:
      // The reset itself happens on the next GetFeature, after the host has read this reply.
      resetPending_ = true;
      status = wire::kStatusOk;
      break;
    case wire::kDisconnect:
      connected_ = false;
      status = wire::kStatusOk;
      break;
    default: status = wire::kStatusBadRequest; break;
  }
  requests_.push_back(Describe(request));
}

std::uint8_t BootLoader::Erase(std::uint32_t page, std::uint32_t count, std::uint8_t area) {
  // Comparing count with kFlashPageCount - page keeps page + count from overflowing; page must be
  // below the count, so the subtraction cannot wrap.
  if (area != wire::kProgramArea || count == 0 || page >= kFlashPageCount || count > kFlashPageCount - page)
    return wire::kStatusBadRequest;
  for (std::uint32_t p = page; p < page + count; ++p) {
    // Pages before the fault page are already erased, and the lock already cleared, when the
    // failure is returned.
    if (static_cast<int>(p) == faults_.eraseFailPage) return wire::kStatusFailed;
    std::fill_n(flash_->program.begin() + p * kFlashPageSize, kFlashPageSize, 0xFF);
    flash_->locked = false;
  }
  return wire::kStatusOk;
}

std::uint8_t BootLoader::Write(std::uint32_t address, std::uint32_t length, const std::uint8_t* data, bool verify) {
  auto& program = flash_->program;
  // The check subtracts rather than adds, so address + length cannot overflow.
  if (length == 0 || address >= program.size() || length > program.size() - address) return wire::kStatusBadRequest;
  const int firstPage = static_cast<int>(address / kFlashPageSize);
  // For instance, with 256-byte pages, 56 bytes at 0x00F0 end at byte 295 and cover pages 0 and 1.
  const int lastPage = static_cast<int>((address + length - 1) / kFlashPageSize);
  const int failPage = verify ? faults_.verifyFailPage : faults_.programFailPage;
  // A fault page anywhere in the range fails the whole request before anything is written or
  // compared.
  if (failPage >= firstPage && failPage <= lastPage) return verify ? wire::kStatusDiffers : wire::kStatusFailed;
  if (verify)
    return std::equal(data, data + length, program.begin() + address) ? wire::kStatusOk : wire::kStatusDiffers;
  // Programming ANDs the data into the flash: bits only go from 1 to 0, so writing over data that
  // was not erased keeps its 0 bits, and a later verify reports a difference.
  for (std::uint32_t i = 0; i < length; ++i) program[address + i] &= data[i];
  return wire::kStatusOk;
}

}  // namespace vq::sim
