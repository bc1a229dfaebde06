// VQ318: the configuration program.
#include <unistd.h>
#include <csignal>
#include <thread>

#include "app/application.h"
#include "platform/display/display.h"

namespace {

// SIGTERM and SIGINT end the program the way starting the updater does: a
// quit message to the UI thread, which ends the main dialog's loop.  The
// handler only writes to a pipe; a thread turns that into the message.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}

void QuitOnTerminationSignals(DWORD uiThread) {
  if (pipe(g_signalPipe) != 0) return;
  std::thread([uiThread] {
    char c;
    while (read(g_signalPipe[0], &c, 1) == 1) PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
  }).detach();
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int main() {
  auto display = vq::CreateDefaultDisplay();
  if (!display) return 1;  // the reason is on stderr
  vq::InstallDisplay(display);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the UI thread's queue exists from here on
  QuitOnTerminationSignals(GetCurrentThreadId());
  // theApp lives in the program's library: naming it here links it in.
  if (AfxGetApp() != &theApp) return 1;
  return AfxWinMain();
}
