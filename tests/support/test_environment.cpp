// Part of every test program: before anything runs, the developer's display
// and session bus leave the environment, so no test (nor a program a test
// starts) can show a window there or send a notification there.  Tests
// that need a display or a bus start their own.
//
// Each test program also gets a runtime folder of its own (XDG_RUNTIME_DIR),
// which every program it starts inherits: named objects such as VQ318's
// single-instance mutex live there, so a VQ318 the user runs on this
// machine (whose lock sits in the user's runtime folder, or in /tmp without
// one) never meets a test's, and parallel tests never meet each other's.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace {

struct WithoutDesktop {
  WithoutDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "VQ318_DISPLAY"}) unsetenv(name);
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vq318-test-runtime-XXXXXX";
    if (!mkdtemp(folder.data())) {  // made with mode 0700, as a runtime folder must be
      std::perror("cannot make a private runtime folder");
      std::exit(1);
    }
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~WithoutDesktop() {
    std::error_code ec;
    if (getpid() == owner_) std::filesystem::remove_all(runtime_, ec);  // not in a forked child
  }
  std::string runtime_;
  pid_t owner_ = getpid();
};
WithoutDesktop g_withoutDesktop;

}  // namespace
