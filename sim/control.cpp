#include "sim/control.h"

#include <cstdlib>

namespace vq::sim {
namespace {

std::string Join(const std::vector<std::string>& args, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < args.size(); ++i) s += (i > from ? " " : "") + args[i];
  return s;
}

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

}  // namespace

SimControl::SimControl(Bus& bus, std::shared_ptr<Mouse> mouse) : bus_(bus), mouse_(std::move(mouse)) {
  auto usage = [](std::string* reply, const char* text) {
    *reply = text;
    return false;
  };
  Register("plug", [this](const auto&, std::string* reply) {
    bus_.Plug(mouse_);
    *reply = "plugged";
    return true;
  });
  Register("unplug", [this](const auto&, std::string* reply) {
    bus_.Unplug(mouse_);
    *reply = "unplugged";
    return true;
  });
  Register("event", [this, usage](const auto& args, std::string* reply) {
    std::vector<BYTE> bytes;
    if (args.size() < 2 || !ParseHexBytes(Join(args, 1), &bytes) || bytes.empty())
      return usage(reply, "usage: event HH HH ...");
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
    Faults f = mouse_->GetFaults();
    bool on = false;
    long long k = 0;
    const std::string& what = args[1];
    if (what == "none" && args.size() == 2) {
      f = Faults{};
      bus_.ClearEnumerationFaults();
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
    } else if (what == "unplug-at" && ParseNumber(args[2], &k) && k >= 0) {
      f.unplugAtReport = k;
    } else if (what == "enum-at" && ParseNumber(args[2], &k) && k >= 0) {
      bus_.FailEnumerationAt(static_cast<std::size_t>(k));
    } else if (what == "list" && OnOff(args[2], &on)) {
      bus_.FailDeviceList(on);
    } else {
      return usage(reply, text);
    }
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

void SimControl::Register(const std::string& name, Command command) {
  std::lock_guard lock(m_);
  commands_[name] = std::move(command);
}

bool SimControl::Run(const std::vector<std::string>& args, std::string* reply) {
  Command command;
  {
    std::lock_guard lock(m_);
    auto it = args.empty() ? commands_.end() : commands_.find(args[0]);
    if (it == commands_.end()) {
      *reply = "unknown command; known:";
      for (const auto& [name, c] : commands_) *reply += " " + name;
      return false;
    }
    command = it->second;
  }
  return command(args, reply);
}

}  // namespace vq::sim
