/*
 * Models the mouse's microcontroller: one flash image is shared by the updater commands inside the
 * mouse and by the boot loader. Acting as a cable, it puts either the mouse or the boot loader
 * device on the bus. A switch requested from inside a report handler is posted to a worker thread,
 * which runs such switches in order on its own thread; HoldSwitches keeps them queued, and Settle
 * waits for the queue. Every switch goes through SwitchLocked under switchMutex_, and
 * RegisterControl installs the microcontroller as the control's cable.
 */
#include "sim/mcu.h"

#include <cstdio>
#include <cstdlib>

#include "platform/isp/isp_protocol.h"
#include "sim/control.h"
#include "sim/test_firmware.h"

namespace vq::sim {

// ---- the boot loader on the bus -------------------------------------------

BootLoaderDevice::BootLoaderDevice(std::shared_ptr<BootLoader> bootLoader)
    : Device(vq::isp::kBootLoaderVendorId, vq::isp::kBootLoaderProductId, 0x0100), bootLoader_(std::move(bootLoader)) {}

// A single collection whose feature reports have the ISP wire length; its input and output lengths
// stay 0.
std::vector<CollectionSpec> BootLoaderDevice::Collections() const {
  CollectionSpec c;
  c.name = kCollection;
  c.interfaceNumber = 0;
  c.usagePage = vq::isp::kBootLoaderUsagePage;
  c.usage = 0x0001;
  c.featureReportByteLength = static_cast<USHORT>(vq::isp::wire::kReportLength);
  return {c};
}

DWORD BootLoaderDevice::OnSetFeature(const std::string&, const BYTE* report, std::size_t length, std::string* note) {
  // A wrong length is noted in the transcript but the report is still passed on to the boot
  // loader.
  if (length != vq::isp::wire::kReportLength) *note = "unexpected report length";
  bootLoader_->SetFeature(report, length);
  return ERROR_SUCCESS;
}

DWORD BootLoaderDevice::OnGetFeature(const std::string&, BYTE* report, std::size_t length, std::string*) {
  bootLoader_->GetFeature(report, length);
  return ERROR_SUCCESS;
}

DWORD BootLoaderDevice::OnOutput(const std::string&, const BYTE*, std::size_t, std::string* note) {
  *note = "the boot loader has no output reports";
  return ERROR_INVALID_FUNCTION;
}

// ---- the updater's commands in the mouse ------------------------------------

class Microcontroller::Extension : public MouseExtension {
 public:
  explicit Extension(std::shared_ptr<UpdaterCommands> commands) : commands_(std::move(commands)) {}
  bool OnSetFeature(Mouse&, const BYTE* report, std::size_t length, std::string* note) override {
    // Returns false when the updater commands do not take the report; only reports they take get
    // the note.
    if (!commands_->OnSetFeature(report, length)) return false;
    *note = "updater command";
    return true;
  }
  bool OnGetFeature(Mouse&, BYTE* report, std::size_t length, std::string*) override {
    return commands_->OnGetFeature(report, length);
  }

 private:
  std::shared_ptr<UpdaterCommands> commands_;
};

Microcontroller::Microcontroller(Bus& bus, std::shared_ptr<Mouse> mouse, BYTE versionHigh, BYTE versionLow)
    : bus_(bus),
      mouse_(std::move(mouse)),
      flash_(std::make_shared<McuFlash>()),
      commands_(std::make_shared<UpdaterCommands>(flash_)),
      bootLoader_(std::make_shared<BootLoader>(flash_)),
      bootLoaderDevice_(std::make_shared<BootLoaderDevice>(bootLoader_)) {
  // Fills the flash and the mouse's version before the mouse gets the extension and before the
  // worker starts.
  LoadFirmware(versionHigh, versionLow);
  mouse_->AddExtension(std::make_shared<Extension>(commands_));
  worker_ = std::thread([this] { Work(); });
  // Runs when the updater commands accept a boot loader entry. The switch happens only if the
  // mouse is still on the bus when the worker reaches it, so a request overtaken by an unplug does
  // nothing.
  commands_->SetEntryHandler([this] {
    Post([this] {
      std::lock_guard lock(switchMutex_);
      if (bus_.IsPlugged(*mouse_)) SwitchLocked(mouse_, BootLoader::ResetTarget::kBootLoader);
    });
  });
  bootLoader_->SetResetHandler([this](BootLoader::ResetTarget target) {
    Post([this, target] {
      std::lock_guard lock(switchMutex_);
      // Likewise, the reset acts only while the boot loader device is on the bus.
      if (bus_.IsPlugged(*bootLoaderDevice_)) SwitchLocked(bootLoaderDevice_, target);
    });
  });
}

Microcontroller::~Microcontroller() {
  // The handlers are cleared first so no new work is posted during shutdown; work already queued
  // still runs, since Work returns only on an empty queue.
  commands_->SetEntryHandler(nullptr);
  bootLoader_->SetResetHandler(nullptr);
  {
    std::lock_guard lock(workMutex_);
    stopping_ = true;
  }
  workChanged_.notify_all();
  worker_.join();
}

void Microcontroller::Post(std::function<void()> work) {
  {
    std::lock_guard lock(workMutex_);
    work_.push_back(std::move(work));
  }
  workChanged_.notify_all();
}

void Microcontroller::Work() {
  std::unique_lock lock(workMutex_);
  for (;;) {
    // Wakes for stopping even while held, so a held queue is still drained at shutdown.
    workChanged_.wait(lock, [this] { return stopping_ || (!work_.empty() && !held_); });
    if (work_.empty()) return;  // stopping, with nothing left to do
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    working_ = true;
    // Unlocked while the work runs, so the work itself may call Post or HoldSwitches.
    lock.unlock();
    work();
    lock.lock();
    // working_ and this notify let Settle see the end of each item.
    working_ = false;
    workChanged_.notify_all();
  }
}

void Microcontroller::Settle() {
  std::unique_lock lock(workMutex_);
  // Returns once nothing is running and the queue is empty or held; while switches are held, the
  // queued ones count as settled.
  workChanged_.wait(lock, [this] { return (work_.empty() || held_) && !working_; });
}

void Microcontroller::HoldSwitches(bool hold) {
  {
    std::lock_guard lock(workMutex_);
    held_ = hold;
  }
  workChanged_.notify_all();
}

void Microcontroller::SetProbeMode(ProbeMode mode) { commands_->SetProbeMode(mode); }
ProbeMode Microcontroller::probeMode() const { return commands_->Mode(); }

// Only the flash and the mouse's reported version change; what is on the bus stays as it is until
// the next switch.
void Microcontroller::LoadFirmware(BYTE versionHigh, BYTE versionLow) {
  {
    std::lock_guard lock(flash_->mutex);
    flash_->program = MakeTestProgramData(versionHigh, versionLow);
    flash_->locked = true;
    flash_->bootSelect = vq::isp::wire::kRunUserProgram;
  }
  mouse_->SetFirmwareVersion(versionHigh, versionLow);
}

void Microcontroller::EnterBootLoader() {
  std::lock_guard lock(switchMutex_);
  // Used by the control command and, unlike the entry handler, does not check what is on the bus.
  SwitchLocked(mouse_, BootLoader::ResetTarget::kBootLoader);
}

void Microcontroller::Reset(BootLoader::ResetTarget target) {
  std::lock_guard lock(switchMutex_);
  SwitchLocked(bootLoaderDevice_, target);
}

std::vector<std::shared_ptr<Device>> Microcontroller::Devices() const { return {mouse_, bootLoaderDevice_}; }

void Microcontroller::PlugIn() {
  std::lock_guard lock(switchMutex_);
  // Plugging in with either device already on the bus does nothing.
  if (bus_.IsPlugged(*mouse_) || bus_.IsPlugged(*bootLoaderDevice_)) return;
  bool user;
  {
    std::lock_guard flashLock(flash_->mutex);
    // When StartsUserProgram is true the mouse starts; otherwise the boot loader comes up.
    user = flash_->StartsUserProgram();
  }
  SwitchLocked(nullptr, user ? BootLoader::ResetTarget::kUserProgram : BootLoader::ResetTarget::kBootLoader);
}

void Microcontroller::PullOut() {
  std::lock_guard lock(switchMutex_);
  bus_.Unplug(mouse_);
  bus_.Unplug(bootLoaderDevice_);
}

// Callers hold switchMutex_. For the user program, the updater commands are restarted and the
// mouse takes the version now in flash before it is plugged in. For the boot loader, the device is
// restarted and plugged in only when it is not already on the bus.
void Microcontroller::SwitchLocked(const std::shared_ptr<Device>& from, BootLoader::ResetTarget target) {
  if (from) bus_.Unplug(from);
  if (target == BootLoader::ResetTarget::kUserProgram) {
    commands_->Restarted();
    BYTE high, low;
    {
      std::lock_guard lock(flash_->mutex);
      high = flash_->VersionHigh();
      low = flash_->VersionLow();
    }
    mouse_->SetFirmwareVersion(high, low);
    bus_.Plug(mouse_);
  } else if (!bus_.IsPlugged(*bootLoaderDevice_)) {
    bootLoader_->Restart();
    bus_.Plug(bootLoaderDevice_);
  }
}

// ---- control ----------------------------------------------------------------

namespace {

bool Number(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  return *end == 0;
}

bool Switch(const std::string& text, bool* value) {
  if (text != "on" && text != "off") return false;
  *value = text == "on";
  return true;
}

bool Hex(const std::string& text, BYTE* value) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  // The empty test is needed because "" also leaves *end at 0. Values above 0xFF fail, so "1FF" is
  // rejected, and base 16 also accepts a "0x" prefix.
  if (text.empty() || *end != 0 || v > 0xFF) return false;
  *value = static_cast<BYTE>(v);
  return true;
}

bool ApplyFault(BootLoaderFaults& f, const std::vector<std::string>& args) {
  if (args.size() == 2 && args[1] == "none") {
    f = BootLoaderFaults{};
    return true;
  }
  if (args.size() != 3) return false;
  const std::string& what = args[1];
  long long n = 0;
  // info and lock take on or off; every other name takes a number.
  if (what == "info" || what == "lock") return Switch(args[2], what == "info" ? &f.infoFails : &f.lockFails);
  // Numbers from -1 up to 0xFFFFFFFF pass, and each field then takes n cast to its own type; for
  // example, "page-size 0x400" sets 1024.
  if (!Number(args[2], &n) || n < -1 || n > 0xFFFFFFFFll) return false;
  if (what == "connect")
    f.connectFailures = static_cast<int>(n);
  else if (what == "page-size")
    f.reportedPageSize = static_cast<std::uint32_t>(n);
  else if (what == "page-count")
    f.reportedPageCount = static_cast<std::uint32_t>(n);
  else if (what == "erase-at")
    f.eraseFailPage = static_cast<int>(n);
  else if (what == "program-at")
    f.programFailPage = static_cast<int>(n);
  else if (what == "verify-at")
    f.verifyFailPage = static_cast<int>(n);
  else
    return false;
  return true;
}

}  // namespace

void Microcontroller::RegisterControl(SimControl& control) {
  // From here on, plug, unplug and fault unplug-at act on both the mouse and the boot loader
  // device; this object must outlive the control's later commands.
  control.SetCable(this);
  auto usage = [](std::string* reply, const char* text) {
    *reply = text;
    return false;
  };
  control.Register("probe-mode", [this, usage](const std::vector<std::string>& args, std::string* reply) {
    ProbeMode mode;
    if (args.size() != 2 || !ParseProbeMode(args[1], &mode))
      return usage(reply, "usage: probe-mode plain|scrambled|none");
    SetProbeMode(mode);
    *reply = std::string("probe mode ") + ProbeModeName(mode);
    return true;
  });
  control.Register("bootloader", [this](const std::vector<std::string>&, std::string* reply) {
    EnterBootLoader();
    *reply = "boot loader";
    return true;
  });
  control.Register("mcu-firmware", [this, usage](const std::vector<std::string>& args, std::string* reply) {
    BYTE high, low;
    if (args.size() != 3 || !Hex(args[1], &high) || !Hex(args[2], &low))
      return usage(reply, "usage: mcu-firmware HH HH");
    LoadFirmware(high, low);
    *reply = "firmware " + HexBytes(std::vector<BYTE>{high, low});
    return true;
  });
  control.Register("boot-fault", [this, usage](const std::vector<std::string>& args, std::string* reply) {
    // Starts from the current boot loader faults, so each command changes one field and keeps the
    // rest.
    BootLoaderFaults faults = bootLoader_->Faults();
    if (!ApplyFault(faults, args))
      return usage(reply,
                   "usage: boot-fault connect N | info on|off | page-size N | page-count N | erase-at K | "
                   "program-at K | verify-at K | lock on|off | none");
    bootLoader_->SetFaults(faults);
    *reply = "ok";
    return true;
  });
  control.Register("boot-gate", [this, usage](const std::vector<std::string>& args, std::string* reply) {
    if (args.size() == 1) {
      const std::string held = bootLoader_->HeldRequest();
      *reply = !held.empty() ? "held " + held : bootLoader_->GateClosed() ? "closed" : "open";
      return true;
    }
    if (args.size() == 2 && (args[1] == "close" || args[1] == "open")) {
      bootLoader_->SetGateClosed(args[1] == "close");
      *reply = args[1] == "close" ? "closed" : "open";
      return true;
    }
    if (args.size() == 2 && args[1] == "pass") {
      if (!bootLoader_->PassHeldRequest()) return usage(reply, "no request is held");
      *reply = "passed";
      return true;
    }
    return usage(reply, "usage: boot-gate [close|open|pass]");
  });
  control.Register("mcu", [this](const std::vector<std::string>&, std::string* reply) {
    // The mouse is checked first; "none" means neither device is on the bus.
    const char* device = bus_.IsPlugged(*mouse_) ? "mouse" : bus_.IsPlugged(*bootLoaderDevice_) ? "bootloader" : "none";
    const bool connected = bootLoader_->Connected();
    const std::size_t requests = bootLoader_->Requests().size();
    const bool entryAccepted = commands_->EntryAccepted();
    const ProbeMode mode = probeMode();
    char text[256];
    // The flash lock is taken after the other values are read and is held while the flash fields
    // are formatted, so the version, lock and boot select are read together.
    std::lock_guard lock(flash_->mutex);
    std::snprintf(text, sizeof text,
                  "{\"device\":\"%s\",\"probeMode\":\"%s\",\"firmware\":\"%02X %02X\",\"locked\":%s,"
                  "\"bootSelect\":%u,\"connected\":%s,\"entryAccepted\":%s,\"requests\":%zu}",
                  device, ProbeModeName(mode), flash_->VersionHigh(), flash_->VersionLow(),
                  flash_->locked ? "true" : "false", flash_->bootSelect, connected ? "true" : "false",
                  entryAccepted ? "true" : "false", requests);
    *reply = text;
    return true;
  });
}

}  // namespace vq::sim
