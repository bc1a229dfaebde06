/*
 * Implements the bus daemon's control commands as named entries in a map. The constructor
 * registers the built-in commands, and Run looks a name up under the lock and calls the command
 * after releasing it. Commands that act on the cable go through CurrentCable. That is the
 * control's own MouseCable until SetCable installs another, so plug, unplug and the unplug-at
 * fault follow whichever devices that cable lists. A malformed command sets its reply to a usage
 * line and returns false.
 */
#include "sim/control.h"

#include <cstdio>
#include <cstdlib>

namespace vq::sim {
namespace {

// Joins args[from..] with single blanks; a `from` at or past the end gives an empty string, which
// ParseHexBytes reads as no bytes.
std::string Join(const std::vector<std::string>& args, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < args.size(); ++i) s += (i > from ? " " : "") + args[i];
  return s;
}

// Base 0 lets both "16" and "0x10" give 16; the whole text must be consumed, so "12x" fails.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  return *end == 0;
}

bool OnOff(const std::string& text, bool* value) {
  if (text == "on") return *value = true, true;
  if (text == "off") return *value = false, true;
  return false;
}

// "04D9:A165"
std::string DeviceId(const Device& device) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", device.vendorId(), device.productId());
  return text;
}

}  // namespace

// The default cable: it carries only the mouse and plugs or unplugs it directly on the bus.
class SimControl::MouseCable : public Cable {
 public:
  MouseCable(Bus& bus, std::shared_ptr<Mouse> mouse) : bus_(bus), mouse_(std::move(mouse)) {}
  std::vector<std::shared_ptr<Device>> Devices() const override { return {mouse_}; }
  void PlugIn() override { bus_.Plug(mouse_); }
  void PullOut() override { bus_.Unplug(mouse_); }

 private:
  Bus& bus_;
  std::shared_ptr<Mouse> mouse_;
};

SimControl::SimControl(Bus& bus, std::shared_ptr<Mouse> mouse)
    : bus_(bus), mouse_(std::move(mouse)), mouseCable_(std::make_unique<MouseCable>(bus_, mouse_)) {
  // Set before any command is registered, and SetCable falls back to this cable on null, so
  // CurrentCable never yields null.
  cable_ = mouseCable_.get();
  // Stores a usage line as the reply and returns false, so a malformed command reads as a failed
  // one.
  auto usage = [](std::string* reply, const char* text) {
    *reply = text;
    return false;
  };
  Register("plug", [this](const auto&, std::string* reply) {
    Cable* cable = CurrentCable();
    cable->PlugIn();
    // Asks which of the cable's devices came on the bus; with a cable that also knows a boot
    // loader, the reply can name that device instead of the mouse.
    const auto device = OnBus(*cable);
    *reply = device ? "plugged " + DeviceId(*device) : "plugged, nothing came";
    return true;
  });
  Register("unplug", [this](const auto&, std::string* reply) {
    CurrentCable()->PullOut();
    *reply = "unplugged";
    return true;
  });
  Register("event", [this, usage](const auto& args, std::string* reply) {
    std::vector<BYTE> bytes;
    // The arguments after the name are joined first, so "event 06 07" and "event 0607" give the
    // same bytes.
    if (args.size() < 2 || !ParseHexBytes(Join(args, 1), &bytes) || bytes.empty())
      return usage(reply, "usage: event HH HH ...");
    // A short report is padded with zeros up to the event length: "event 06 07 02 03" sends 06 07
    // 02 03 followed by zeros. A longer report goes out unchanged.
    if (bytes.size() < Mouse::kEventInputLength) bytes.resize(Mouse::kEventInputLength, 0);
    mouse_->InjectInput(bytes);
    *reply = "sent " + HexBytes(bytes);
    return true;
  });
  Register("transcript", [this](const auto&, std::string* reply) {
    reply->clear();
    for (const auto& e : mouse_->Transcript()) *reply += e.ToJson() + "\n";
    return true;
  });
  Register("state", [this](const auto&, std::string* reply) {
    *reply = mouse_->State().ToJson();
    return true;
  });
  Register("errors", [this](const auto&, std::string* reply) {
    reply->clear();
    for (const auto& e : mouse_->ProtocolErrors()) *reply += e + "\n";
    return true;
  });
  Register("clear", [this](const auto&, std::string* reply) {
    mouse_->ClearTranscript();
    mouse_->ClearProtocolErrors();
    *reply = "cleared";
    return true;
  });
  Register("order", [this, usage](const auto& args, std::string* reply) {
    if (args.size() != 2 || (args[1] != "event-first" && args[1] != "command-first"))
      return usage(reply, "usage: order event-first|command-first");
    mouse_->SetEventCollectionFirst(args[1] == "event-first");
    *reply = args[1];
    return true;
  });
  Register("reply", [this, usage](const auto& args, std::string* reply) {
    std::vector<BYTE> b;
    // `hex` is false when there is no subcommand, so the args[1] tests below never index past the
    // end.
    const bool hex = args.size() >= 2 && ParseHexBytes(Join(args, 2), &b);
    if (hex && args[1] == "firmware" && b.size() == 2) {
      mouse_->SetFirmwareVersion(b[0], b[1]);
    } else if (hex && args[1] == "profile" && b.size() == 1) {
      mouse_->SetActiveProfile(b[0]);
    } else if (hex && args[1] == "options" && b.size() == 3) {
      mouse_->SetFunctionOptions(b[0], b[1], b[2]);
    } else {
      return usage(reply, "usage: reply firmware HH HH | profile HH | options HH HH HH");
    }
    *reply = "ok";
    return true;
  });
  Register("fault", [this, usage](const auto& args, std::string* reply) {
    const char* text =
        "usage: fault probe-open|open|preparsed|caps on|off | unplug-at K | enum-at K | list on|off | none";
    if (args.size() < 2) return usage(reply, text);
    // Starts from the mouse's current faults, so each on/off form changes one flag and keeps the
    // others.
    Faults f = mouse_->GetFaults();
    bool on = false;
    long long k = 0;
    const std::string& what = args[1];
    // "none" also clears the bus's enumeration faults and the faults of the cable's other devices.
    if (what == "none" && args.size() == 2) {
      f = Faults{};
      bus_.ClearEnumerationFaults();
      for (const auto& d : CurrentCable()->Devices())
        if (d != mouse_) d->SetFaults(Faults{});
    } else if (what == "unplug-at" && args.size() == 3 && ParseNumber(args[2], &k) && k >= 0) {
      // Counted by the device on the bus now (the mouse when none is).
      auto target = OnBus(*CurrentCable());
      if (!target) target = mouse_;
      Faults t = target->GetFaults();
      // SetFaults restarts the target's report count, so K counts from this command: with K 0 the
      // very next host report to that device finds it pulled out.
      t.unplugAtReport = k;
      target->SetFaults(t);
      *reply = "ok";
      // Returns before the shared mouse_->SetFaults(f) below, which would write back the mouse's
      // earlier unplugAtReport when the target is the mouse.
      return true;
    } else if (args.size() != 3) {
      return usage(reply, text);
    } else if (what == "probe-open" && OnOff(args[2], &on)) {
      f.probeOpenFails = on;
    } else if (what == "open" && OnOff(args[2], &on)) {
      f.openFails = on;
    } else if (what == "preparsed" && OnOff(args[2], &on)) {
      f.preparsedDataFails = on;
    } else if (what == "caps" && OnOff(args[2], &on)) {
      f.capsInvalid = on;
    } else if (what == "enum-at" && ParseNumber(args[2], &k) && k >= 0) {
      bus_.FailEnumerationAt(static_cast<std::size_t>(k));
    } else if (what == "list" && OnOff(args[2], &on)) {
      bus_.FailDeviceList(on);
    } else {
      return usage(reply, text);
    }
    // Every form that reaches this line also restarts the mouse's report count for unplug-at.
    mouse_->SetFaults(f);
    *reply = "ok";
    return true;
  });
  Register("spelling", [this, usage](const auto& args, std::string* reply) {
    if (args.size() != 2) return usage(reply, "usage: spelling upper|lower|mixed");
    if (args[1] == "upper")
      mouse_->SetNotificationSpelling(hid::NameSpelling::Upper);
    else if (args[1] == "lower")
      mouse_->SetNotificationSpelling(hid::NameSpelling::Lower);
    else if (args[1] == "mixed")
      mouse_->SetNotificationSpelling(hid::NameSpelling::Mixed);
    else
      return usage(reply, "usage: spelling upper|lower|mixed");
    *reply = args[1];
    return true;
  });
}

SimControl::~SimControl() = default;

void SimControl::SetCable(Cable* cable) {
  std::lock_guard lock(m_);
  cable_ = cable ? cable : mouseCable_.get();
}

Cable* SimControl::CurrentCable() {
  std::lock_guard lock(m_);
  return cable_;
}

std::shared_ptr<Device> SimControl::OnBus(const Cable& cable) const {
  for (const auto& d : cable.Devices())
    if (bus_.IsPlugged(*d)) return d;
  return nullptr;
}

void SimControl::Register(const std::string& name, Command command) {
  std::lock_guard lock(m_);
  commands_[name] = std::move(command);
}

bool SimControl::Run(const std::vector<std::string>& args, std::string* reply) {
  Command command;
  {
    std::lock_guard lock(m_);
    // An empty argument list is treated like an unknown name.
    auto it = args.empty() ? commands_.end() : commands_.find(args[0]);
    if (it == commands_.end()) {
      *reply = "unknown command; known:";
      // std::map keeps the names sorted, so the list comes out alphabetical.
      for (const auto& [name, c] : commands_) *reply += " " + name;
      return false;
    }
    // The command is copied out and run after the lock is released: m_ is not recursive, and
    // commands call CurrentCable, which takes it again.
    command = it->second;
  }
  return command(args, reply);
}

}  // namespace vq::sim
