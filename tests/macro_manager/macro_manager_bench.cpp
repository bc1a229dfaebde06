// Each macro manager action on a 512-step macro, as the one store
// operation the manager runs for it, against one atomic rewrite of the same
// record.ini bytes (write, fsync, rename, folder fsync) in the same folder,
// measured side by side in every iteration:
//
//   insert_step   a step inserted (full write of 513 steps)
//   delete_step   a step deleted (full write of 511 steps)
//   rename        a rename committed (list, section under the new name,
//                 the old section removed)
//   delay_edit    a delay changed in place (the edited write)
//
// ratio = action / rewrite; the target is at most 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "macro_store/macro_store.h"
#include "platform/base/unicode.h"
#include "platform/ini/atomic_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct BenchFolder {
  BenchFolder() {
    std::filesystem::create_directories(VQ_BENCH_DIR);
    std::string pattern = std::string(VQ_BENCH_DIR) + "/manager-XXXXXX";
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    record = folder + "/record.ini";
    std::ofstream(record).put('\n');
    wrecord = vq::Utf8ToWide(record);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, record;
  std::wstring wrecord;
};

std::vector<std::wstring> Steps(int count) {
  static const wchar_t* const kPattern[] = {L"A   Dn", L"50 ms", L"A   Up", L"30 ms"};
  std::vector<std::wstring> steps;
  for (int i = 0; i < count; ++i) steps.push_back(kPattern[i % 4]);
  return steps;
}

enum class Action { kInsertStep, kDeleteStep, kRename, kDelayEdit };

void BM_ManagerAction(benchmark::State& state) {
  const auto action = static_cast<Action>(state.range(0));
  BenchFolder dir;
  std::vector<std::wstring> names = {L"Macro_1", L"Macro_2", L"Macro_3"};
  RewriteMacroList(dir.wrecord, kGunMacroListSection, {L"Gun_1", L"Gun_2", L"Gun_3"});
  MacroSectionImage macro{L"Macro_2", 1, L"1", Steps(512)};
  MacroStoreFullWrite(dir.wrecord, kMacroListSection, names, &macro);
  const std::string floorPath = dir.folder + "/floor.ini";
  double actionUs = 0, floorUs = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const auto t0 = Clock::now();
    switch (action) {
      case Action::kInsertStep:
      case Action::kDeleteStep: {
        // The step list as it stands after the action, then the write.
        MacroSectionImage image = macro;
        if (action == Action::kInsertStep)
          image.items.insert(image.items.begin() + 100, L"50 ms");
        else
          image.items.erase(image.items.begin() + 100);
        MacroStoreFullWrite(dir.wrecord, kMacroListSection, names, &image);
        break;
      }
      case Action::kRename: {
        const std::wstring from = names[1];
        names[1] = round % 2 ? L"Renamed" : L"Macro_2";
        macro.name = names[1];
        MacroStoreRenamedWrite(dir.wrecord, kMacroListSection, names, macro, from);
        break;
      }
      case Action::kDelayEdit:
        macro.items[1] = round % 2 ? L"60 ms" : L"50 ms";
        MacroStoreEditedWrite(dir.wrecord, kMacroListSection, names, macro);
        break;
    }
    const auto t1 = Clock::now();
    const std::string bytes = ReadAll(dir.record);
    const auto t2 = Clock::now();
    vq::WriteFileAtomically(floorPath, bytes);
    const auto t3 = Clock::now();
    actionUs += Micros(t1 - t0);
    floorUs += Micros(t3 - t2);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["action_us"] = actionUs / n;
  state.counters["rewrite_us"] = floorUs / n;
  state.counters["ratio"] = actionUs / floorUs;
}

}  // namespace

BENCHMARK(BM_ManagerAction)
    ->ArgName("action")
    ->Arg(static_cast<int>(Action::kInsertStep))
    ->Arg(static_cast<int>(Action::kDeleteStep))
    ->Arg(static_cast<int>(Action::kRename))
    ->Arg(static_cast<int>(Action::kDelayEdit))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
