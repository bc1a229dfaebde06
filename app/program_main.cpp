// VQ318: the configuration program.
#include "app/application.h"
#include "platform/display/display.h"
#include "platform/user/termination.h"

int main() {
  // A termination request made while VQ318 starts waits for its queue.
  vq::CatchTerminationSignals();
  auto display = vq::CreateDefaultDisplay();
  if (!display) return 1;  // the reason is on stderr
  vq::InstallDisplay(display);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the UI thread's queue exists from here on
  // SIGTERM and SIGINT end the program the way starting the updater does: a
  // quit message to the UI thread, which ends the main dialog's loop.
  vq::PostOnTerminationSignals(GetCurrentThreadId(), nullptr, WM_QUIT);
  // theApp lives in the program's library: naming it here links it in.
  if (AfxGetApp() != &theApp) return 1;
  return AfxWinMain();
}
