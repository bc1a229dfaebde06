// Update's window as the boot-loader request and the flashing procedure see
// it, for tests: every status text, the bar, Timer1's starts and stops and
// Exit are recorded; onMessages, when set, runs where the window would
// process its messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "updater/flash_view.h"

namespace vq::test {

class RecordingFlashView : public vq::FlashView {
 public:
  void SetStatus(const wchar_t* text) override { statuses.emplace_back(text); }
  void SetProgressPosition(int p) override { position = p; }
  void SetProgressMax(int m) override { max = m; }
  int ProgressPosition() override { return position; }
  void ProcessMessages() override {
    if (onMessages) onMessages();
  }
  void StopTimer() override { ++timerStops; }
  void StartTimer(UINT ms) override { timerStarts.push_back(ms); }
  void EnableExit() override { exitEnabled = true; }

  std::vector<std::wstring> statuses;
  int position = -1, max = -1, timerStops = 0;
  std::vector<UINT> timerStarts;
  bool exitEnabled = false;
  std::function<void()> onMessages;
};

}  // namespace vq::test
