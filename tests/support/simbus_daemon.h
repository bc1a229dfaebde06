// The simulated mouse's bus daemon (vq318-simbus) run as a second process
// for a test: started on a socket in a fresh temporary folder, ended and
// cleaned up with the object.  The daemon is taken from the program folder
// (VQ318_TEST_DIST, set for every test, else the build's own folder).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/socket_backend.h"

extern char** environ;

namespace vq::test {

class SimBusDaemon {
 public:
  explicit SimBusDaemon(std::vector<std::string> extraArgs = {}) {
    const char* dist = std::getenv("VQ318_TEST_DIST");
    const std::string binary = std::string(dist ? dist : VQ_TEST_DIST_DIR) + "/vq318-simbus";
    std::string pattern = testing::TempDir() + "/simbus.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    socket_ = dir_ + "/bus.sock";
    std::vector<std::string> args = {binary, "serve", socket_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; i < 500 && pid_ > 0 && !std::filesystem::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~SimBusDaemon() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  SimBusDaemon(const SimBusDaemon&) = delete;
  SimBusDaemon& operator=(const SimBusDaemon&) = delete;

  bool running() const { return pid_ > 0 && std::filesystem::exists(socket_); }
  const std::string& socket() const { return socket_; }
  // One control command (plug, unplug, event ..., state, transcript, ...).
  std::string Ctl(const std::vector<std::string>& args) {
    std::string reply;
    EXPECT_TRUE(vq::hid::RunBusControl(socket_, args, &reply)) << reply;
    return reply;
  }

 private:
  std::string dir_, socket_;
  pid_t pid_ = -1;
};

}  // namespace vq::test
