// The macro store's operations on disk, each against the cost it is bound
// by, measured side by side (one after the other in every iteration) in a
// folder under the build directory, on the shipped record.ini:
//
//   save_512      saving a 512-step macro (the manager's full write)
//                 against one atomic rewrite of the same bytes (write,
//                 fsync, rename, folder fsync) in the same folder:
//                 ratio = save / rewrite
//   read_400      reading the 400-step built-in "Snipe" as the manager
//                 does, against one parse of the file (bytes in memory):
//                 ratio = read / parse
//   compile_5x256 compiling five bound 256-step macros for the mouse,
//                 against one parse of that record.ini: ratio = compile / parse
//
// The fast cases run in blocks of ten (ten operations, then ten of the
// reference), with the memory each block freed settled between the
// timings, so that neither pays for the other's freed memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/device_macros.h"
#include "macro_store/macro_store.h"
#include "platform/base/unicode.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini_document.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder on disk with a copy of the shipped record.ini.
struct BenchFolder {
  BenchFolder() {
    std::filesystem::create_directories(VQ_BENCH_DIR);
    std::string pattern = std::string(VQ_BENCH_DIR) + "/store-XXXXXX";
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::copy_file(VQ_SHIPPED_RECORD_INI, folder + "/record.ini");
    record = folder + "/record.ini";
    wrecord = vq::Utf8ToWide(record);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, record;
  std::wstring wrecord;
};

std::vector<std::wstring> Steps(int count, const std::wstring& key) {
  static const wchar_t* const kPattern[] = {L"   Dn", L"50 ms", L"   Up", L"30 ms"};
  std::vector<std::wstring> steps;
  for (int i = 0; i < count; ++i) {
    const std::wstring s = kPattern[i % 4];
    steps.push_back(s.find(L"ms") == std::wstring::npos ? key + s : s);
  }
  return steps;
}

// The allocator (glibc's) merges the small chunks freed so far at the next
// request of a larger block, so the side timed after a block of frees
// would pay for the other side's garbage; one such request here lets that
// happen between the timings instead.
void SettleFreedMemory() {
  void* block = std::malloc(4096);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

void Report(benchmark::State& state, const char* what, double opUs, double refUs, int64_t n) {
  state.counters[std::string(what) + "_us"] = opUs / static_cast<double>(n);
  state.counters["reference_us"] = refUs / static_cast<double>(n);
  state.counters["ratio"] = opUs / refUs;
}

void BM_Save512StepMacro(benchmark::State& state) {
  BenchFolder dir;
  const std::vector<std::wstring> names = {L"Macro_1", L"Macro_2"};
  MacroSectionImage macro{L"Macro_2", 1, L"1", Steps(512, L"A")};
  MacroStoreFullWrite(dir.wrecord, kMacroListSection, names, &macro);
  const std::string floorPath = dir.folder + "/floor.ini";
  double saveUs = 0, floorUs = 0;
  int round = 0;
  for (auto _ : state) {
    macro.loopText = std::to_wstring(1 + (++round % 2));
    const auto t0 = Clock::now();
    MacroStoreFullWrite(dir.wrecord, kMacroListSection, names, &macro);
    const auto t1 = Clock::now();
    const std::string bytes = ReadAll(dir.record);  // the same file, written once atomically
    const auto t2 = Clock::now();
    vq::WriteFileAtomically(floorPath, bytes);
    const auto t3 = Clock::now();
    saveUs += Micros(t1 - t0);
    floorUs += Micros(t3 - t2);
  }
  Report(state, "save", saveUs, floorUs, state.iterations());
}

void BM_Read400StepMacro(benchmark::State& state) {
  BenchFolder dir;
  const std::string bytes = ReadAll(dir.record);
  double readUs = 0, parseUs = 0;
  size_t steps = 0;
  constexpr int kBlock = 10;
  std::vector<vq::ini::Document> docs;
  docs.reserve(kBlock);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int k = 0; k < kBlock; ++k) {
      MacroRecord macro = ReadMacro(dir.wrecord, L"Snipe");
      steps = macro.items.size();
    }
    const auto t1 = Clock::now();
    SettleFreedMemory();
    const auto t2 = Clock::now();
    for (int k = 0; k < kBlock; ++k) docs.push_back(vq::ini::Parse(bytes));
    const auto t3 = Clock::now();
    docs.clear();  // freed outside both timings
    SettleFreedMemory();
    readUs += Micros(t1 - t0);
    parseUs += Micros(t3 - t2);
  }
  if (steps != 400) state.SkipWithError("Snipe does not have 400 steps");
  Report(state, "read", readUs, parseUs, state.iterations() * kBlock);
}

void BM_Compile5x256StepMacros(benchmark::State& state) {
  BenchFolder dir;
  std::vector<std::wstring> names;
  for (int m = 0; m < 5; ++m) names.push_back(L"Macro_" + std::to_wstring(m + 1));
  RewriteMacroList(dir.wrecord, kMacroListSection, names);
  for (int m = 0; m < 5; ++m) {
    RewriteMacroSection(dir.wrecord, {names[m], 0, L"1", Steps(256, std::wstring(1, static_cast<wchar_t>(L'A' + m)))});
  }
  const std::string bytes = ReadAll(dir.record);
  AppState().m_strRecordIni = dir.wrecord;
  g_Profile = {};
  InitProfileSlotTables();
  for (int s = 0; s < 5; ++s) {
    g_Profile.m_abyMacroSlotIndex[s] = static_cast<BYTE>(s);
    g_Profile.m_abyMacroSlotIsGun[s] = 0;
    g_Profile.m_abyMacroSlotInUse[s] = 1;
  }
  // Let the file age past the timestamp granularity, as it has when the
  // user writes a profile after editing macros.
  usleep(50000);
  double compileUs = 0, parseUs = 0;
  constexpr int kBlock = 10;
  std::vector<vq::ini::Document> docs;
  docs.reserve(kBlock);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int k = 0; k < kBlock; ++k) CompileMacrosForDevice();
    const auto t1 = Clock::now();
    SettleFreedMemory();
    const auto t2 = Clock::now();
    for (int k = 0; k < kBlock; ++k) docs.push_back(vq::ini::Parse(bytes));
    const auto t3 = Clock::now();
    docs.clear();  // freed outside both timings
    SettleFreedMemory();
    compileUs += Micros(t1 - t0);
    parseUs += Micros(t3 - t2);
  }
  if (g_Profile.m_awMacroSlotSize[4] < 128) state.SkipWithError("the macros were not compiled");
  Report(state, "compile", compileUs, parseUs, state.iterations() * kBlock);
}

}  // namespace

BENCHMARK(BM_Save512StepMacro)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Read400StepMacro)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compile5x256StepMacros)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
