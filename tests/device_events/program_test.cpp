// A running VQ318.exe follows the mouse served by the bus daemon: it is
// queried at start, and unplugging and plugging it reach the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/environment.h"
#include "tests/support/program_folder.h"
#include "tests/support/simbus_daemon.h"

namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& errFile) {
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args, e = vq::test::EnvironmentWith(env);
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
  for (int waited = 0; waited <= ms; waited += 10) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RunningProgram, PlugAndUnplugThroughTheBusDaemonReachVQ318) {
  // The program runs from a fresh copy of the program folder.
  const vq::test::ProgramFolder folder(vq::test::ProgramFiles::kAll);
  const std::string program = folder.Program();
  ASSERT_TRUE(fs::exists(program)) << vq::test::DistFolder();
  vq::test::SimBusDaemon daemon;
  ASSERT_TRUE(daemon.running()) << "vq318-simbus did not start";
  auto ctl = [&](const std::vector<std::string>& args) { return daemon.Ctl(args); };
  auto sent = [&](const std::string& command) {
    return ctl({"transcript"}).find("\"kind\":\"SetFeature\",\"bytes\":\"00 " + command) != std::string::npos;
  };
  std::string tmpl = testing::TempDir() + "/vq318_events_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl, err = dir + "/stderr.txt";

  pid_t app = Spawn({program}, {"VQ318_SIMBUS=" + daemon.socket(), "VQ318_DEBUG=1", "XDG_RUNTIME_DIR=" + dir}, err);
  ASSERT_GT(app, 0);
  // Found at start: the firmware version and function option queries.
  EXPECT_TRUE(WaitUntil([&] { return sent("80") && sent("83"); })) << ctl({"transcript"});

  // The program registers for notices after its queries: unplug until the
  // removal is seen.
  auto lost = [&] { return ReadAll(err).find("The system did not detect the gaming mouse.") != std::string::npos; };
  bool seen = false;
  for (int i = 0; i < 40 && !seen; ++i) {
    ctl({"unplug"});
    seen = WaitUntil(lost, 500);
    if (!seen) ctl({"plug"});
  }
  EXPECT_TRUE(seen) << ReadAll(err);
  ctl({"clear"});
  const size_t before = ReadAll(err).size();
  ctl({"plug"});
  // The arrival asks for the active profile; the start-up queries are not repeated.
  EXPECT_TRUE(WaitUntil([&] { return sent("82"); })) << ctl({"transcript"});
  EXPECT_FALSE(sent("80"));
  // ... and reloads the current profile file.
  EXPECT_TRUE(WaitUntil([&] { return ReadAll(err).find("Read Size is: 65400", before) != std::string::npos; }))
      << ReadAll(err);

  Stop(app);
  fs::remove_all(dir);
}

}  // namespace
