// The bus daemon's control commands ("vq318-simbus ctl SOCKET COMMAND ..."):
//   plug | unplug                      the mouse's cable is plugged in / pulled out:
//                                      whatever is on the bus leaves (the mouse or
//                                      its boot loader); plugged in, the mouse comes
//                                      back as it starts (its boot loader when its
//                                      flash holds no complete firmware, see mcu.h)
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
//                                      (unplug-at: the K-th report from now to the
//                                      device on the bus finds it pulled out)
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

// What the mouse's cable carries onto the bus; "plug", "unplug" and
// "fault unplug-at" act through it.  The control's own carries the mouse
// alone; the microcontroller (mcu.h) puts its own in place, which knows the
// boot loader too.
class Cable {
 public:
  virtual ~Cable() = default;
  // Every device that can be at the end of the cable; at most one is on the bus.
  virtual std::vector<std::shared_ptr<Device>> Devices() const = 0;
  // Plugged in: the device starts and comes on the bus (nothing when one is on it).
  virtual void PlugIn() = 0;
  // Pulled out: whatever is on the bus leaves.
  virtual void PullOut() = 0;
};

class SimControl {
 public:
  using Command = std::function<bool(const std::vector<std::string>& args, std::string* reply)>;

  SimControl(Bus& bus, std::shared_ptr<Mouse> mouse);
  ~SimControl();

  // args[0] is the command name.  False for an unknown command or bad arguments.
  bool Run(const std::vector<std::string>& args, std::string* reply);
  // Adds (or replaces) a command; it gets the whole argument list.
  void Register(const std::string& name, Command command);

  // Puts a cable in place of the control's own (null: its own again).  It
  // must outlive every later command.
  void SetCable(Cable* cable);

  Bus& bus() { return bus_; }
  const std::shared_ptr<Mouse>& mouse() const { return mouse_; }

 private:
  class MouseCable;
  Cable* CurrentCable();
  // The device of the cable now on the bus, or null.
  std::shared_ptr<Device> OnBus(const Cable& cable) const;

  Bus& bus_;
  std::shared_ptr<Mouse> mouse_;
  std::unique_ptr<MouseCable> mouseCable_;
  Cable* cable_ = nullptr;
  std::mutex m_;
  std::map<std::string, Command> commands_;
};

}  // namespace vq::sim
