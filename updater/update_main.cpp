// Update: the firmware updater.  Takes no arguments; its firmware slot is
// part of the program, so it runs from wherever its folder is.
#include "platform/display/display.h"
#include "platform/user/termination.h"
#include "updater/main_form.h"

int main() {
  // A termination request made while Update starts waits for the form.
  vq::CatchTerminationSignals();
  auto display = vq::CreateDefaultDisplay();
  if (!display) return 1;  // the reason is on stderr
  vq::InstallDisplay(display);
  Application->Initialize();
  Application->CreateForm(MainForm);
  // SIGTERM and SIGINT end Update the way Exit does: the form closes.
  vq::PostOnTerminationSignals(0, MainForm->Handle(), WM_CLOSE);
  Application->Run();
  Application->DestroyComponents();
  return 0;
}
