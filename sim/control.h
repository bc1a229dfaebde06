// The bus daemon's control commands ("vq318-simbus ctl SOCKET COMMAND ..."):
//   plug | unplug                      the mouse arrives / leaves
//   event HH HH ...                    an input report on the event collection
//                                      (e.g. "event 06 07 02 03"; padded to 8 bytes)
//   transcript                         every report so far, one JSON object a line
//   state                              what the mouse holds, as JSON
//   errors                             the protocol errors seen, one a line
//   clear                              forget transcript and protocol errors
//   order event-first|command-first    the order of the two collections
//   reply firmware HH HH | profile HH | options HH HH HH
//   fault probe-open|open|preparsed|caps on|off
//   fault unplug-at K | enum-at K | list on|off | none
//   spelling upper|lower|mixed         how change notices spell the IDs
// Other parts of the simulator add their own commands with Register.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bus.h"
#include "sim/mouse.h"

namespace vq::sim {

class SimControl {
 public:
  using Command = std::function<bool(const std::vector<std::string>& args, std::string* reply)>;

  SimControl(Bus& bus, std::shared_ptr<Mouse> mouse);

  // args[0] is the command name.  False for an unknown command or bad arguments.
  bool Run(const std::vector<std::string>& args, std::string* reply);
  // Adds (or replaces) a command; it gets the whole argument list.
  void Register(const std::string& name, Command command);

  Bus& bus() { return bus_; }
  const std::shared_ptr<Mouse>& mouse() const { return mouse_; }

 private:
  Bus& bus_;
  std::shared_ptr<Mouse> mouse_;
  std::mutex m_;
  std::map<std::string, Command> commands_;
};

}  // namespace vq::sim
