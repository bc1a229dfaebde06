// Serves a HID-layer backend (normally a simulated bus's) on a Unix socket
// for the HID layer of other processes (socket_backend.h), and runs control
// commands sent to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/backend.h"

namespace vq::sim {

// Runs one control command; returns false for an unknown or failed command.
using ControlHandler = std::function<bool(const std::vector<std::string>& args, std::string* reply)>;

class BusServer {
 public:
  BusServer(std::shared_ptr<hid::Backend> backend, ControlHandler control);
  ~BusServer();  // Stop()
  BusServer(const BusServer&) = delete;
  BusServer& operator=(const BusServer&) = delete;

  // Binds and starts serving; false (and *error) when the socket cannot be made.
  // An old socket file at the path is replaced.
  bool Listen(const std::string& socketPath, std::string* error);
  // Ends every connection and removes the socket file.
  void Stop();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vq::sim
