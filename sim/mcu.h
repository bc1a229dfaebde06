// The mouse's microcontroller on a simulated bus: it runs either the mouse
// firmware (the Mouse, with the updater's commands added) or its boot
// loader (04D9:8022), and switches between them as Update drives it.
//
//   vq::sim::Bus bus;
//   auto mouse = std::make_shared<vq::sim::Mouse>();
//   vq::sim::Microcontroller mcu(bus, mouse);   // firmware 01.00 in flash
//   bus.Plug(mouse);
//   mcu.SetProbeMode(vq::sim::ProbeMode::kScrambled);
//   ... Update probes, enters the boot loader, flashes ...
//   mcu.flash()->VersionLow();                  // the firmware now in flash
//
// An accepted boot-loader entry, once its acknowledgement has been read,
// unplugs the mouse and plugs the boot loader.  A reset of the boot loader
// unplugs it and plugs the mouse again, reporting the firmware version now
// in flash, when the flash is sealed and the user program was chosen;
// otherwise the boot loader comes back.  These switches run on a thread of
// the microcontroller's own, shortly after the report that caused them (a
// device's handler cannot plug another device while holding its own lock);
// Settle waits for them.  A switch whose device has left the bus meanwhile
// (pulled out) does nothing.
//
// The microcontroller is the control's cable (RegisterControl): "unplug"
// pulls out whichever of the two is on the bus, and "plug" starts it as a
// reset does, so a mouse pulled out while it was being flashed comes back
// as its boot loader, with a fresh session, and one pulled out with its
// firmware intact comes back as the mouse.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/boot_loader.h"
#include "sim/bus.h"
#include "sim/control.h"
#include "sim/mouse.h"
#include "sim/updater_commands.h"

namespace vq::sim {

// The boot loader as a device of the bus: one collection, usage page
// 0xFF00, feature reports of isp::wire::kReportLength bytes.
class BootLoaderDevice : public Device {
 public:
  static constexpr const char* kCollection = "isp";
  explicit BootLoaderDevice(std::shared_ptr<BootLoader> bootLoader);
  std::vector<CollectionSpec> Collections() const override;
  BootLoader& bootLoader() { return *bootLoader_; }

 protected:
  DWORD OnSetFeature(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) override;
  DWORD OnGetFeature(const std::string& collection, BYTE* report, std::size_t length, std::string* note) override;
  DWORD OnOutput(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) override;

 private:
  std::shared_ptr<BootLoader> bootLoader_;
};

class Microcontroller : public Cable {
 public:
  // The flash holds our test firmware of the given version, sealed; the
  // mouse is told to report that version.  The bus must outlive this.
  Microcontroller(Bus& bus, std::shared_ptr<Mouse> mouse, BYTE versionHigh = 0x01, BYTE versionLow = 0x00);
  ~Microcontroller();
  Microcontroller(const Microcontroller&) = delete;
  Microcontroller& operator=(const Microcontroller&) = delete;

  void SetProbeMode(ProbeMode mode);
  ProbeMode probeMode() const;
  // Puts our test firmware of this version into the flash (sealed) and
  // has the mouse report it.
  void LoadFirmware(BYTE versionHigh, BYTE versionLow);

  // What an accepted entry does: the mouse leaves, the boot loader comes.
  void EnterBootLoader();
  // The boot loader's restart.
  void Reset(BootLoader::ResetTarget target);
  // The cable: the mouse and the boot loader.
  std::vector<std::shared_ptr<Device>> Devices() const override;
  void PlugIn() override;
  void PullOut() override;
  // Returns once every switch caused so far has been carried out (or is
  // held).
  void Settle();
  // While held, the switches wait: the device on the bus stays as it is
  // until the hold ends, and then they are carried out in order (tests of
  // what happens meanwhile).
  void HoldSwitches(bool hold);

  const std::shared_ptr<McuFlash>& flash() const { return flash_; }
  const std::shared_ptr<BootLoader>& bootLoader() const { return bootLoader_; }
  const std::shared_ptr<BootLoaderDevice>& bootLoaderDevice() const { return bootLoaderDevice_; }
  const std::shared_ptr<Mouse>& mouse() const { return mouse_; }
  UpdaterCommands& updaterCommands() { return *commands_; }

  // Becomes the control's cable and adds the ctl commands of the updater's
  // side (see mcu.cpp); the control must not run commands after this ends:
  //   probe-mode plain|scrambled|none
  //   bootloader                 enter the boot loader now (the mouse leaves)
  //   mcu                        the microcontroller's state, as JSON
  //   mcu-firmware HH HH         our firmware of that version in flash
  //   boot-fault connect N | info on|off | page-size N | page-count N |
  //              erase-at K | program-at K | verify-at K | lock on|off | none
  //   boot-gate close|open       hold each boot-loader request until passed
  //   boot-gate pass             serve the held request
  //   boot-gate                  "held REQUEST", "closed" or "open"
  void RegisterControl(SimControl& control);

 private:
  class Extension;
  // With switchMutex_ held: `from` leaves the bus, and what `target` names comes.
  void SwitchLocked(const std::shared_ptr<Device>& from, BootLoader::ResetTarget target);
  void Post(std::function<void()> work);
  void Work();

  Bus& bus_;
  std::shared_ptr<Mouse> mouse_;
  std::shared_ptr<McuFlash> flash_;
  std::shared_ptr<UpdaterCommands> commands_;
  std::shared_ptr<BootLoader> bootLoader_;
  std::shared_ptr<BootLoaderDevice> bootLoaderDevice_;
  std::mutex switchMutex_;  // one change of what is on the bus at a time
  std::mutex workMutex_;
  std::condition_variable workChanged_;
  std::deque<std::function<void()>> work_;
  bool working_ = false;
  bool stopping_ = false;
  bool held_ = false;
  std::thread worker_;
};

}  // namespace vq::sim
