// Desktop services for the X11 tests, each started by the test itself and
// ended with its object: an X server of its own (Xvfb on a free display),
// a window manager (openbox), a tray manager (trayer) and a notification
// daemon (dunst) on a session bus of its own (dbus-run-session).  Nothing here touches the developer's
// display or bus.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/environment.h"

// Xlib's macros (None, Bool, Status) after everything that has such names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vq::test {

// A child process with its standard output on a pipe (when asked for).
class Child {
 public:
  Child() = default;
  // `env` entries are added to (and replace) this process's environment.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool captureOutput,
        int extraFd = -1) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = EnvironmentWith(env);
    std::vector<char*> envp;
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput && pipe2(out, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, out[1], extraFd);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, a[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) close(out[1]);
    out_ = out[0];
  }
  ~Child() { Stop(); }
  Child(Child&& o) noexcept : pid_(o.pid_), out_(o.out_) { o.pid_ = -1, o.out_ = -1; }
  Child& operator=(Child&& o) noexcept {
    Stop();
    std::swap(pid_, o.pid_);
    std::swap(out_, o.out_);
    return *this;
  }

  // Whether the child still runs; once it has ended, its exit status (or
  // 128 + the signal that ended it) goes to `exitStatus` on the call that
  // reaps it.
  bool running(int* exitStatus = nullptr) {
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;  // gone, and reaped
    return false;
  }
  pid_t pid() const { return pid_; }
  // One line of the child's output; empty when none came within `ms`.
  std::string ReadLine(int ms) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out_ >= 0) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0) break;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) break;
      char c;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  // Ends the child (SIGTERM, then SIGKILL after `ms`).
  void Stop(int ms = 3000) {
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

inline bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Xvfb on the first free display; `name()` is like ":3".
class XServer {
 public:
  explicit XServer(int width = 1280, int height = 800) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Child({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, true, 3);
    // -displayfd writes the number to fd 3, which is the pipe; stdout is too.
    const std::string n = server_.ReadLine(10000);
    if (!n.empty()) name_ = ":" + n;
  }
  bool running() { return !name_.empty() && server_.running(); }
  const std::string& name() const { return name_; }
  std::string env() const { return "DISPLAY=" + name_; }

 private:
  Child server_;
  std::string name_;
};

// openbox as the display's window manager, with its shipped configuration
// (never the user's) and its caches in the test's temporary folder.  Ready
// once its event loop runs: it announces itself on the root
// (_NET_SUPPORTING_WM_CHECK) early in its start and publishes its client
// list (_NET_CLIENT_LIST) when it has taken over the screen, but what
// reaches it before its loop runs waits there until something else comes:
// a window mapped then stays unmapped.  So it is ready when it has answered
// a request to its loop (a probe window's _NET_REQUEST_FRAME_EXTENTS, asked
// anew while there is no answer: an ask made before the loop ran waits,
// the next one wakes it).
class WindowManager {
 public:
  // `wait` false: started, not waited for (a test that meets the window
  // manager while it starts).
  explicit WindowManager(const XServer& x, bool wait = true) : display_(x.env()), name_(x.name()) {
    const std::string home = testing::TempDir() + "/openbox." + std::to_string(getpid());
    wm_ = Child({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"},
                {display_, "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
                 "XDG_DATA_HOME=" + home + "/data"},
                false);
    if (!wait) return;
    ready_ = WaitFor([&] { return !wm_.running() || Announced(); }, 30000) && wm_.running() && LoopAnswers();
  }
  bool ready() const { return ready_; }

 private:
  bool LoopAnswers() {
    ::Display* dpy = XOpenDisplay(name_.c_str());
    if (!dpy) return false;
    const ::Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    auto answered = [&] {
      Atom type = 0;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      const bool there = XGetWindowProperty(dpy, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after,
                                            &data) == Success &&
                         n == 4;
      if (data) XFree(data);
      return there;
    };
    const bool ok = WaitFor(
        [&] {
          if (answered()) return true;
          XEvent e{};
          e.xclient.type = ClientMessage;
          e.xclient.window = probe;
          e.xclient.message_type = request;
          e.xclient.format = 32;
          XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
          XSync(dpy, False);
          return false;
        },
        30000);
    XDestroyWindow(dpy, probe);
    XCloseDisplay(dpy);
    return ok;
  }
  bool Announced() {
    Child prop({"xprop", "-root", "_NET_CLIENT_LIST"}, {display_}, true);
    return prop.ReadLine(5000).find("(WINDOW)") != std::string::npos;
  }

  std::string display_, name_;
  Child wm_;
  bool ready_ = false;
};

// A tray manager on the display.
class TrayManager {
 public:
  explicit TrayManager(const XServer& x)
      : tray_({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
               "--SetDockType", "true", "--expand", "false"},
              {x.env()}, false) {}

 private:
  Child tray_;
};

// dunst on a session bus of its own: dbus-run-session runs it, and the
// bus's address comes back for the test's own connections.
class NotificationDaemon {
 public:
  explicit NotificationDaemon(const XServer& x) : display_(x.env()) {
    const std::string config = testing::TempDir() + "/dunstrc." + std::to_string(getpid());
    std::ofstream(config) << "[global]\n    idle_threshold = 0\n";
    // A session bus that starts no services: with the standard one, a call
    // made before dunst owns its name starts a second dunst, ours loses the
    // name and exits, and dbus-run-session takes the bus down with it.
    const std::string bus = testing::TempDir() + "/test-bus.conf." + std::to_string(getpid());
    std::ofstream(bus) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    daemon_ = Child({"dbus-run-session", "--config-file=" + bus, "--", "sh", "-c",
                     "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec dunst -config '" + config + "' >/dev/null 2>&1"},
                    {display_}, true);
    bus_ = daemon_.ReadLine(10000);
    // Ready once dunst answers on the bus (a loaded machine may take a while).
    ready_ = !bus_.empty() && WaitFor([&] { return Ctl({"is-paused"}).find("false") != std::string::npos; }, 30000);
  }
  // Whether dunst came up and answers; the address is empty when the bus did not.
  bool ready() const { return ready_; }
  const std::string& bus() const { return bus_; }
  std::string env() const { return "DBUS_SESSION_BUS_ADDRESS=" + bus_; }
  // The output of dunstctl with these arguments.
  std::string Ctl(const std::vector<std::string>& args) {
    std::vector<std::string> a = {"dunstctl"};
    a.insert(a.end(), args.begin(), args.end());
    Child c(a, {display_, env()}, true);
    std::string all, line;
    for (;;) {
      line = c.ReadLine(5000);
      if (line.empty() && !c.running()) break;
      all += line + "\n";
      if (all.size() > 1 << 20) break;
    }
    return all;
  }

 private:
  std::string display_;
  Child daemon_;
  std::string bus_;
  bool ready_ = false;
};

}  // namespace vq::test
