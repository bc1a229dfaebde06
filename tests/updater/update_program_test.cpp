// The Update program itself, started as VQ318 starts it: from a copy of
// the program folder in a temporary place, with another working folder,
// against the simulated mouse of the bus daemon.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/isp/boot_protocol.h"
#include "tests/support/environment.h"
#include "tests/support/simbus_daemon.h"
#include "tests/support/x_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// A started program; its output goes to a log file beside it.
class Started {
 public:
  Started(const fs::path& program, const fs::path& workingFolder, const std::vector<std::string>& env,
          const fs::path& log) {
    std::vector<std::string> e = vq::test::EnvironmentWith(env);
    std::vector<char*> envp;
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  // Its exit status once it has ended within `ms`; -1 while it runs.
  int WaitForExit(int ms) {
    for (int waited = 0; pid_ > 0; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (waited >= ms) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Terminate() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
};

// What a command prints, run with these settings before it.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f)) out += buffer;
    pclose(f);
  }
  return out;
}

class UpdateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dist = std::getenv("VQ318_TEST_DIST");
    ASSERT_NE(dist, nullptr) << "run through ctest: it names the program folder";
    std::string pattern = testing::TempDir() + "/update_program.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A fresh copy of the program folder's updater, and a working folder
    // that has nothing to do with it.
    program_ = root_ / "Program Files" / "VQ318" / "Update" / "Update.exe";
    fs::create_directories(program_.parent_path());
    fs::copy_file(fs::path(dist) / "Update" / "Update.exe", program_);
    elsewhere_ = root_ / "elsewhere";
    fs::create_directories(elsewhere_);
    runtime_ = root_ / "runtime";
    fs::create_directories(runtime_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<std::string> Env(const vq::test::SimBusDaemon& daemon) const {
    return {"VQ318_SIMBUS=" + daemon.socket(), "XDG_RUNTIME_DIR=" + runtime_.string()};
  }

  fs::path root_, program_, elsewhere_, runtime_;
};

TEST_F(UpdateProgram, StartedFromAnotherFolderItRunsHeadlessAndEndsOnATerminationRequest) {
  vq::test::SimBusDaemon daemon;
  ASSERT_TRUE(daemon.running());
  auto env = Env(daemon);
  env.push_back("VQ318_DISPLAY=headless");
  Started update(program_, elsewhere_, env, root_ / "update.log");
  ASSERT_TRUE(update.started());
  EXPECT_EQ(update.WaitForExit(1000), -1) << "it keeps its window open";
  update.Terminate();
  EXPECT_EQ(update.WaitForExit(10000), 0) << "the form closes, the program ends normally";
}

// What the X server shows of Update's window: the status line (client rows
// 26 to 52, below the progress bar) and how far the bar is filled.
struct Seen {
  std::string request;  // the boot-loader request held meanwhile
  std::vector<unsigned long> status;
  int filled = 0, trough = 0;  // columns of the bar's middle row
};

class WindowReader {
 public:
  explicit WindowReader(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~WindowReader() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool ok() const { return dpy_ != nullptr; }
  // The window `id` (266 x 110: a 1-pixel frame and a 20-pixel caption
  // around the 264 x 88 client area).
  Seen Read(unsigned long id) {
    Seen seen;
    XImage* image = XGetImage(dpy_, id, 0, 0, 266, 110, AllPlanes, ZPixmap);
    if (!image) return seen;
    for (int y = 21 + 26; y < 21 + 52; ++y)
      for (int x = 1; x < 265; ++x) seen.status.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    for (int x = 1; x < 265; ++x) {
      const unsigned long pixel = XGetPixel(image, x, 21 + 13) & 0xFFFFFF;
      seen.filled += pixel == 0xC43428;  // the bar's fill
      seen.trough += pixel == 0x202020;  // the bar's empty part
    }
    XDestroyImage(image);
    return seen;
  }

 private:
  Display* dpy_;
};

TEST_F(UpdateProgram, OnAnXServerAClickOnUpdateFlashesTheSimulatedMouseShowingEachStep) {
  vq::test::XServer x(1280, 800);
  if (!x.running()) GTEST_SKIP() << "Xvfb is not installed";
  vq::test::SimBusDaemon daemon;
  ASSERT_TRUE(daemon.running());
  daemon.Ctl({"probe-mode", "scrambled"});
  daemon.Ctl({"mcu-firmware", "01", "04"});
  // Every boot-loader request waits until the test has looked at the
  // window: the procedure is held between its steps and pages.
  daemon.Ctl({"boot-gate", "close"});
  struct OpenGate {
    vq::test::SimBusDaemon& daemon;
    ~OpenGate() { daemon.Ctl({"boot-gate", "open"}); }
  } openGate{daemon};
  auto env = Env(daemon);
  env.push_back(x.env());
  env.push_back("VQ318_DISPLAY=x11");
  Started update(program_, elsewhere_, env, root_ / "update.log");
  ASSERT_TRUE(update.started());

  // The window, shown centred on the screen, by its title.
  const std::string xdotool = x.env() + " xdotool ";
  int left = -1, top = -1, width = 0, height = 0;
  unsigned long window = 0;
  auto readGeometry = [&] {
    std::string id = Output(xdotool + "search --onlyvisible --name 'RO550 28SSOP F/W Updater Ver1.5' 2>/dev/null");
    if (id.empty()) return false;
    id = id.substr(0, id.find('\n'));
    window = std::strtoul(id.c_str(), nullptr, 10);
    const std::string geometry = Output(xdotool + "getwindowgeometry --shell " + id);
    for (std::size_t at = 0; at < geometry.size();) {
      const std::size_t end = geometry.find('\n', at);
      const std::string line = geometry.substr(at, end - at);
      std::sscanf(line.c_str(), "X=%d", &left);
      std::sscanf(line.c_str(), "Y=%d", &top);
      std::sscanf(line.c_str(), "WIDTH=%d", &width);
      std::sscanf(line.c_str(), "HEIGHT=%d", &height);
      at = end == std::string::npos ? end : end + 1;
    }
    return left == (1280 - width) / 2 && top == (800 - height) / 2;
  };
  EXPECT_TRUE(vq::test::WaitFor(readGeometry, 10000)) << "at " << left << "," << top;
  ASSERT_EQ(width, 266);
  ASSERT_EQ(height, 110);

  // Update (client 96,54, 71 x 29, below the 1-pixel frame and the 20-pixel
  // caption) is enabled once the mouse is listed: click it until the mouse
  // goes into its boot loader, slower than a double click.
  const int x0 = left + 1 + 96 + 35, y0 = top + 21 + 54 + 14;
  const std::string click = xdotool + "mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " click 1";
  ASSERT_TRUE(vq::test::WaitFor(
      [&] {
        if (daemon.Ctl({"mcu"}).find("\"firmware\":\"01 04\"") == std::string::npos) return true;
        if (daemon.Ctl({"mcu"}).find("\"device\":\"bootloader\"") != std::string::npos) return true;
        Output(click);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return false;
      },
      15000))
      << daemon.Ctl({"mcu"});

  // The procedure, request by request, as the window shows it meanwhile,
  // up to the boot loader's reset into the new firmware.
  WindowReader reader(x.name());
  ASSERT_TRUE(reader.ok());
  const char* shots = std::getenv("VQ318_TEST_SCREENSHOTS");
  auto screenshot = [&](const std::string& name) {
    if (!shots || !*shots) return;
    fs::create_directories(shots);
    const std::string shot = std::string(shots) + "/UpdateProgram.OnAnXServer-" + name + ".png";
    EXPECT_EQ(std::system((x.env() + " " VQ_XSHOT " --class VQ318 " + shot).c_str()), 0);
  };
  using vq::boot::kFlashPageCount;
  using vq::boot::kFlashPageSize;
  auto pageAddress = [](unsigned page) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X+", page * kFlashPageSize);
    return std::string(text);
  };
  const unsigned middle = kFlashPageCount / 2;
  std::vector<Seen> seen;
  bool writing = false;
  ASSERT_TRUE(vq::test::WaitFor(
      [&] {
        const std::string gate = daemon.Ctl({"boot-gate"});
        if (gate.rfind("held ", 0) != 0) return false;
        const std::string request = gate.substr(5);
        seen.push_back(reader.Read(window));
        seen.back().request = request;
        writing |= request.rfind("write ", 0) == 0;
        if (request == "erase " + std::to_string(middle)) screenshot("erasing");
        if (request == "write " + pageAddress(middle) + "56") screenshot("programming");
        if (writing && request == "verify " + pageAddress(middle) + "56") screenshot("verifying");
        if (request == "reset") return true;
        daemon.Ctl({"boot-gate", "pass"});
        return false;
      },
      60000))
      << seen.size() << " requests, the last " << (seen.empty() ? "" : seen.back().request);
  daemon.Ctl({"boot-gate", "open"});

  // Where the procedure stood at a request: the status line it set before
  // and, at the first request of a page, the bar it moved before.
  auto at = [&](const std::string& request, std::size_t from = 0) {
    for (std::size_t i = from; i < seen.size(); ++i)
      if (seen[i].request.rfind(request, 0) == 0) return i;
    return seen.size();
  };
  const std::size_t connect = at("connect");
  const std::size_t info = at("info", at("info", connect) + 1);  // GetMCUInfo after the connection's own query
  const std::size_t firstWrite = at("write ");
  const std::size_t steps[5] = {at("execute 0"), at("erase 0"), firstWrite, at("verify ", firstWrite + 1),
                                at("execute 2")};
  const std::size_t finish = at("reset");
  const std::vector<std::pair<std::size_t, const char*>> texts = {
      {connect, "Active ISP Boot-Loader Finish"}, {info, "Connect ISP Boot-Loader OK.."},
      {steps[0], "Switch ISP Mode...."},          {steps[1], "Erase MCU Flash...."},
      {steps[2], "Program MCU Flash...."},        {steps[3], "Verify MCU Flash...."},
      {steps[4], "Switch to User Mode...."},      {finish, "F/W Update Finish,Plug-Out Device."}};
  for (const auto& [i, text] : texts) ASSERT_LT(i, seen.size()) << text << " was never reached";
  for (std::size_t a = 0; a < texts.size(); ++a)
    for (std::size_t b = a + 1; b < texts.size(); ++b)
      EXPECT_TRUE(seen[texts[a].first].status != seen[texts[b].first].status)
          << "\"" << texts[b].second << "\" was not on the screen, or looked like \"" << texts[a].second << "\"";

  // Every page of erasing, programming and verifying moves the bar on the
  // screen, while the step's text stays.  (The bar's return to 0 at a
  // step's start is painted with its first page.)
  const char* pageRequests[3] = {"erase ", "write ", "verify "};
  for (int step = 1; step <= 3; ++step) {
    for (unsigned page = 1; page < kFlashPageCount; ++page) {
      // The first request of the page (erase 1 comes before erase 10).
      const std::string request = pageRequests[step - 1] + (step == 1 ? std::to_string(page) : pageAddress(page));
      const std::size_t i = at(request, steps[step]);
      ASSERT_LT(i, seen.size()) << request;
      const Seen& s = seen[i];
      EXPECT_TRUE(s.status == seen[steps[step]].status) << "the status line changed at " << request;
      const int inner = s.filled + s.trough;
      EXPECT_GT(inner, 200) << request;
      EXPECT_LE(std::abs(s.filled * static_cast<int>(kFlashPageCount) - static_cast<int>(page) * inner),
                static_cast<int>(kFlashPageCount))
          << request << ": " << s.filled << " of " << inner << " columns filled, " << page << " of " << kFlashPageCount
          << " pages done";
    }
  }

  // The mouse comes back with the new firmware.
  ASSERT_TRUE(vq::test::WaitFor(
      [&] {
        const std::string mcu = daemon.Ctl({"mcu"});
        return mcu.find("\"firmware\":\"01 05\"") != std::string::npos &&
               mcu.find("\"device\":\"bootloader\"") == std::string::npos;
      },
      30000))
      << daemon.Ctl({"mcu"});
  screenshot("finished");
  update.Terminate();
  EXPECT_EQ(update.WaitForExit(10000), 0);
}

}  // namespace
