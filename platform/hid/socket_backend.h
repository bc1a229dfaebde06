// The backend that reaches a simulated bus served by the bus daemon
// (vq318-simbus) on a Unix socket.  It knows nothing of the devices on the
// bus: it forwards enumeration, opens, reports and change notices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/hid/backend.h"

namespace vq::hid {

std::shared_ptr<Backend> MakeSocketBackend(const std::string& socketPath);

// Runs one control command of the daemon ("plug", "state", ...).  Returns
// false when the daemon cannot be reached or refuses the command; *reply
// gets its answer or the reason.
bool RunBusControl(const std::string& socketPath, const std::vector<std::string>& args, std::string* reply);

}  // namespace vq::hid
