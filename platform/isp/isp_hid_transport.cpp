/*
 * Reaches the boot loader through the HID layer: Open looks through the listed HID interfaces for
 * the boot loader's vendor, product and usage page with feature reports at least
 * wire::kReportLength long, and keeps the first handle that opens. Exchange sends the request as a
 * feature report and reads the reply as another.
 */
#include "platform/hid/hid_listing.h"
#include "platform/isp/isp.h"
#include "platform/isp/isp_protocol.h"

namespace vq::isp {
namespace {

// The boot loader as the HID layer lists it: 04D9:8022, usage page 0xFF00,
// feature reports long enough for the wire protocol.
class HidTransport : public Transport {
 public:
  ~HidTransport() override { Close(); }

  bool Open() override {
    // Reopening drops any handle already held.
    Close();
    for (const auto& item : vq::hid::ListHidInterfaces()) {
      if (item.attributes.VendorID != kBootLoaderVendorId || item.attributes.ProductID != kBootLoaderProductId ||
          item.caps.UsagePage != kBootLoaderUsagePage || item.caps.FeatureReportByteLength < wire::kReportLength)
        continue;
      handle_ = vq::hid::OpenHidInterface(item.path);
      if (handle_ != INVALID_HANDLE_VALUE) return true;
    }
    return false;
  }

  void Close() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  bool Exchange(const std::uint8_t* request, std::uint8_t* reply) override {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    BYTE buffer[wire::kReportLength];
    // The request is copied because HidD_SetFeature takes a writable buffer.
    std::copy(request, request + wire::kReportLength, buffer);
    if (!HidD_SetFeature(handle_, buffer, wire::kReportLength)) return false;
    // The reply is zeroed first, so bytes the device leaves unset read as 0.
    std::fill(reply, reply + wire::kReportLength, 0);
    return HidD_GetFeature(handle_, reply, wire::kReportLength);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

// Each call gives a new transport, not yet open.
std::shared_ptr<Transport> MakeHidTransport() { return std::make_shared<HidTransport>(); }

}  // namespace vq::isp
