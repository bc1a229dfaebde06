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
//
// The tests' files live in memory where the machine has a tmpfs at
// /dev/shm that may run programs: TMPDIR points there unless the developer
// set it.  The programs' every file write ends in fsync, and on a disk
// shared with builds the file tests spent most of their time waiting for
// it; a kill test still sees exactly what a killed process leaves, since
// a file's pages outlive the process that wrote them.
#include <stdlib.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace {

constexpr long kTmpfsMagic = 0x01021994;

// /dev/shm when it is a tmpfs this user may write and run programs from.
bool MemoryFolderUsable() {
  const char* kFolder = "/dev/shm";
  struct statfs fs {};
  struct statvfs vfs {};
  if (statfs(kFolder, &fs) != 0 || fs.f_type != kTmpfsMagic) return false;
  if (statvfs(kFolder, &vfs) != 0 || (vfs.f_flag & (ST_NOEXEC | ST_RDONLY)) != 0) return false;
  return access(kFolder, W_OK | X_OK) == 0;
}

struct WithoutDesktop {
  WithoutDesktop() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "VQ318_DISPLAY"}) unsetenv(name);
    const char* set = std::getenv("TMPDIR");
    if (!(set && *set) && MemoryFolderUsable()) setenv("TMPDIR", "/dev/shm", 1);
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
