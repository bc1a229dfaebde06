#include "platform/isp/isp.h"

namespace vq::isp {

// Until the HID layer lists boot loaders there is none to reach.
std::shared_ptr<Transport> MakeHidTransport() { return nullptr; }

}  // namespace vq::isp
