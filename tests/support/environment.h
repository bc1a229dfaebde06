// The environment of a program a test starts: this process's environment
// with some settings replaced or added.  A setting given here always wins:
// a program reading its environment finds the first entry of a name, so an
// entry appended after an inherited one of the same name would be ignored.
#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace vq::test {

// This process's environment, with every "NAME=value" of `settings` in place
// of the inherited entry of that name (or added at the end).
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> out;
  for (char** p = environ; *p; ++p) {
    const std::string entry = *p;
    bool replaced = false;
    for (const auto& s : settings) replaced = replaced || nameOf(entry) == nameOf(s);
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), settings.begin(), settings.end());
  return out;
}

}  // namespace vq::test
