// Reaches a simulated boot loader directly, without a bus: the ISP layer's
// transport for tests of the flash procedure alone.  Present while
// `present` is true.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/isp/isp.h"
#include "platform/isp/isp_protocol.h"
#include "sim/boot_loader.h"
#include "sim/test_firmware.h"

namespace vq::sim {

class BootLoaderLink : public vq::isp::Transport {
 public:
  explicit BootLoaderLink(std::shared_ptr<BootLoader> bootLoader) : bootLoader_(std::move(bootLoader)) {}

  std::atomic<bool> present{true};
  int opens = 0;

  bool Open() override {
    if (!present) return false;
    ++opens;
    return true;
  }
  void Close() override {}
  bool Exchange(const std::uint8_t* request, std::uint8_t* reply) override {
    if (!present) return false;
    bootLoader_->SetFeature(request, vq::isp::wire::kReportLength);
    bootLoader_->GetFeature(reply, vq::isp::wire::kReportLength);
    return true;
  }

 private:
  std::shared_ptr<BootLoader> bootLoader_;
};

// A microcontroller in its boot loader, its flash holding our firmware of
// the given version (sealed), installed as the ISP layer's transport for
// its lifetime.  Resets are recorded, not carried out.
struct DirectBootLoader {
  DirectBootLoader(std::uint8_t versionHigh, std::uint8_t versionLow)
      : flash(std::make_shared<McuFlash>()),
        bootLoader(std::make_shared<BootLoader>(flash)),
        link(std::make_shared<BootLoaderLink>(bootLoader)) {
    flash->program = MakeTestProgramData(versionHigh, versionLow);
    flash->locked = true;
    bootLoader->SetResetHandler([this](BootLoader::ResetTarget target) { resets.push_back(target); });
    vq::isp::SetTransport(link);
  }
  ~DirectBootLoader() { vq::isp::SetTransport(nullptr); }
  DirectBootLoader(const DirectBootLoader&) = delete;
  DirectBootLoader& operator=(const DirectBootLoader&) = delete;

  void ChangeFaults(const std::function<void(BootLoaderFaults&)>& change) {
    auto faults = bootLoader->Faults();
    change(faults);
    bootLoader->SetFaults(faults);
  }

  std::shared_ptr<McuFlash> flash;
  std::shared_ptr<BootLoader> bootLoader;
  std::shared_ptr<BootLoaderLink> link;
  std::vector<BootLoader::ResetTarget> resets;
};

}  // namespace vq::sim
