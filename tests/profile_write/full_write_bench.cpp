// The full write's wall time on the real clock, against the simulated mouse
// served by the bus daemon in another process, compared with the pacing the
// write is specified to keep (the sum of its fixed waits, taken from the
// same write run once under the virtual clock).
//
//   wall_ms     the whole write, profile file saves included
//   pacing_ms   the fixed waits
//   saves_ms    the two saves at its end, timed on their own
//   ratio       (wall - saves) / pacing: the overhead of the sends
//   ratio_all   wall / pacing
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "device/profile_write.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/hid/backend.h"
#include "platform/shell/spi.h"
#include "profile/app_state.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "texts/ui_text_table.h"

extern char** environ;

namespace {

// The main window, without its window: the write and the saves need none.
using BenchDialog = CMouseConfigurationDlg;

std::string MakeTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vq-write-bench.XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void CloseChannel() { vq::ResetDeviceLinkForTesting(); }

// The factory profile of profile index 1, as the factory reset writes it.
void PrepareFactoryProfile() {
  std::memset(&g_Profile, 0, sizeof g_Profile);
  AppState().m_nCurProfile = 1;
  SetFactoryDefaults();
  g_byUseFactoryProfile = 1;
}

double PacingMs(BenchDialog& dlg) {
  vq::ScopedVirtualClock clock;
  vq::sim::Bus bus;
  bus.Plug(std::make_shared<vq::sim::Mouse>());
  bus.AttachToHidLayer();
  CloseChannel();
  FindDevice();
  PrepareFactoryProfile();
  const std::uint64_t t0 = vq::CurrentClock().NowMs();
  dlg.WriteProfileToDevice();
  const std::uint64_t pacing = vq::CurrentClock().NowMs() - t0;
  CloseChannel();
  bus.DetachFromHidLayer();
  return static_cast<double>(pacing);
}

void BM_FullWriteOverDaemon(benchmark::State& state) {
  const std::string dir = MakeTempFolder();
  vq::SetModuleFileNameForTesting(std::wstring(dir.begin(), dir.end()) + L"/VQ318.exe");
  vq::shell::SetPointerSettingsFilesForTesting(dir + "/config/pointer.ini", "");
  g_UiTextTable[UI_TEXT_CAPTION_SECTION] = L"Setting-EN";
  BenchDialog dlg;
  const double pacing = PacingMs(dlg);

  const char* dist = std::getenv("VQ318_TEST_DIST");
  const std::string binary = std::string(dist ? dist : VQ_TEST_DIST_DIR) + "/vq318-simbus";
  std::string socket = dir + "/bus.sock";
  std::vector<std::string> args = {binary, "serve", socket};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  for (int i = 0; i < 500 && pid > 0 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("VQ318_SIMBUS", socket.c_str(), 1);
  vq::hid::InstallBackend(nullptr);
  CloseChannel();

  if (pid <= 0 || !FindDevice()) {
    state.SkipWithError("the bus daemon did not serve the mouse");
  } else {
    double wall = 0, saves = 0;
    for (auto _ : state) {
      PrepareFactoryProfile();
      const auto t0 = std::chrono::steady_clock::now();
      dlg.WriteProfileToDevice();
      const auto t1 = std::chrono::steady_clock::now();
      dlg.SaveProfileConfig();
      dlg.SaveStrIni();
      const auto t2 = std::chrono::steady_clock::now();
      wall = std::chrono::duration<double, std::milli>(t1 - t0).count();
      saves = std::chrono::duration<double, std::milli>(t2 - t1).count();
      state.SetIterationTime(wall / 1000.0);
    }
    state.counters["wall_ms"] = wall;
    state.counters["pacing_ms"] = pacing;
    state.counters["saves_ms"] = saves;
    state.counters["ratio"] = (wall - saves) / pacing;
    state.counters["ratio_all"] = wall / pacing;
    std::printf("full write: %.1f ms for %.0f ms of pacing; overhead ratio %.4f (%.2f %%), %.4f with the saves\n", wall,
                pacing, (wall - saves) / pacing, 100.0 * ((wall - saves) / pacing - 1.0), wall / pacing);
  }

  CloseChannel();
  unsetenv("VQ318_SIMBUS");
  vq::hid::InstallBackend(nullptr);
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
  }
  g_byUseFactoryProfile = 0;
  vq::SetModuleFileNameForTesting(L"");
  vq::shell::SetPointerSettingsFilesForTesting("", "");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FullWriteOverDaemon)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
