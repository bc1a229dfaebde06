// Part of every test program: before anything runs, the developer's display
// and session bus leave the environment, so no test (nor a program a test
// starts) can show a window there or send a notification there.  Tests
// that need a display or a bus start their own.
#include <cstdlib>
#include <initializer_list>

namespace {

struct WithoutDesktop {
  WithoutDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "VQ318_DISPLAY"}) unsetenv(name);
  }
} g_withoutDesktop;

}  // namespace
