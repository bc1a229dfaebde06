// Reaches a simulated boot loader directly, without a bus: the ISP layer's
// transport for tests of the flash procedure alone.  Present while
// `present` is true.
#pragma once

#include <atomic>
#include <memory>

#include "platform/isp/isp.h"
#include "platform/isp/isp_protocol.h"
#include "sim/boot_loader.h"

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

}  // namespace vq::sim
