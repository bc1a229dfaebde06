#include "platform/user/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}

}  // namespace

namespace vq {

void CatchTerminationSignals() {
  if (g_signalPipe[0] >= 0) return;
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0) {
    g_signalPipe[0] = g_signalPipe[1] = -1;
    return;
  }
  // The handler never blocks: with the pipe full, a request is already waiting.
  fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

void PostOnTerminationSignals(DWORD threadId, HWND hwnd, UINT msg) {
  CatchTerminationSignals();
  if (g_signalPipe[0] < 0) return;
  // Requests made before this point wait in the pipe and come first.
  std::thread([threadId, hwnd, msg] {
    char c;
    while (read(g_signalPipe[0], &c, 1) == 1) {
      if (hwnd)
        PostMessageW(hwnd, msg, 0, 0);
      else
        PostThreadMessageW(threadId, msg, 0, 0);
    }
  }).detach();
}

}  // namespace vq
