// The main window's speed and size, on the headless display with the
// simulated mouse under the virtual clock (so the splash's three seconds
// and the device's pacing take no real time):
//  - its start, from creation to its first frame (the image cache emptied
//    before each, as at a program start), against libpng decoding the
//    images that start loads;
//  - a full repaint against libpng decoding the images one paint draws;
//  - a full repaint with the accordion's DPI section open against libpng
//    decoding the images that paint draws (each as often as it is drawn);
//  - the resident memory with the window shown (counter "VmRSS_MB").
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/main_window.h"
#include "platform/gdi/image.h"
#include "platform/ini/ini.h"
#include "platform/shell/spi.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/window_kit.h"
#include "texts/ui_text_table.h"

namespace {

// A program folder with the build's skins and one profile.
struct BenchFolder : vq::test::ProgramFolder {
  BenchFolder() : ProgramFolder(vq::test::ProgramFiles::kSkins) {
    const std::wstring str = WFile("str.ini");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"A", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", L"1", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"Item0", L"A", str.c_str());
    WritePrivateProfileStringW(L"Skins", L"Lan", L"EN", WFile("str0.ini").c_str());
    SetFactoryDefaults();
    vq::WriteProfileConfigFile(WFile("config0.bin").c_str());
    vq::shell::SetPointerSettingsFilesForTesting(File("pointer.ini"), "");
  }
  std::string Skin(const char* relative) const { return File(std::string("Skins/") + relative); }
};

// The screen, the mouse and the folder for the whole run.
struct World {
  vq::test::HeadlessScreen screen{5000};
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();
  BenchFolder folder;
  World() {
    bus.AttachToHidLayer();
    bus.Plug(mouse);
    vq::RegisterProgramDialogTemplates();
  }
};
World& TheWorld() {
  static World world;
  return world;
}

// The main window as the program makes it; gone again without its destroy
// handler, which ends the process.
struct MainWindow {
  std::unique_ptr<CMouseConfigurationDlg> dlg = std::make_unique<CMouseConfigurationDlg>();
  MainWindow() {
    dlg->Create(IDD_MOUSECONFIGURATION_DIALOG);
    dlg->UpdateWindow();
  }
  ~MainWindow() {
    vq::EndEventReaderThread();
    if (dlg->m_hDevNotify) UnregisterDeviceNotification(dlg->m_hDevNotify);
    HWND h = dlg->Detach();
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    DestroyWindow(h);
    dlg.reset();
    vq::test::Pump();
    vq::test::ResetProgramGlobals();
  }
};

// The images a start loads (the splash, the surface, the section height,
// the buttons' and sliders' sources, the first paint's pictures), each file
// once; and those one paint of the folded window draws.
const char* const kStartImages[] = {"splash.png",
                                    "main.png",
                                    "ButtonAssignment/BK_ButtonAssignment.png",
                                    "button-cancel-normal.png",
                                    "button-cancel-over.png",
                                    "button-cancel-leave.png",
                                    "button-close-normal.png",
                                    "button-close-over.png",
                                    "button-min-normal.png",
                                    "button-min-over.png",
                                    "button-help-normal.png",
                                    "button-help-over.png",
                                    "button-config-normal.png",
                                    "button-config-over.png",
                                    "button-mouse-normal.png",
                                    "button-mouse-over.png",
                                    "button-mouse-leave.png",
                                    "ItemBK.png",
                                    "MacroManagementBK.png",
                                    "ButtonAssignment/DropdownBox-normal.png",
                                    "ButtonAssignment/DropdownBox-over.png",
                                    "StageSlider/1.png",
                                    "StageSlider/10.png",
                                    // the setting accordion: its surface, each
                                    // panel's background, the stage sliders
                                    "BK_MainRight.png",
                                    "DPISetting/BK_DPISetting.png",
                                    "Lighting/BK_Lighting.png",
                                    "USBReportRate/BK_USBReportRate.png",
                                    "MouseAttribute/BK_MouseAttribute.png",
                                    "MouseAttribute/BK_ScrollSpeed.png",
                                    "AngleSnap/BK_AngleSnap.png",
                                    "DPISetting/DPIStage/0.png",
                                    "DPISetting/DPIStage/164.png"};
const char* const kPaintImages[] = {"Logo.png",
                                    "BK_MainMid.png",
                                    "Mouse/Front/MouseFront.png",
                                    "Mouse/Front/F-1-normal.png",
                                    "Mouse/Front/F-2-normal.png",
                                    "Mouse/Front/F-3-normal.png",
                                    "Mouse/Front/F-7-normal.png",
                                    "Mouse/Front/F-6-normal.png",
                                    "Mouse/Front/F-5-normal.png",
                                    "Mouse/Front/F-4-normal.png",
                                    "BK_MainLeft.png",
                                    "MLogo.png"};

void DecodeWithLibpng(const std::string& file, std::vector<std::uint32_t>& buffer) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_file(&img, file.c_str());
  img.format = PNG_FORMAT_BGRA;
  buffer.resize(static_cast<size_t>(img.width) * img.height);
  png_image_finish_read(&img, nullptr, buffer.data(), 0, nullptr);
  benchmark::DoNotOptimize(buffer.data());
}

void BM_MainWindowStartToFirstFrame(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    vq::ClearImageCacheForTesting();
    state.ResumeTiming();
    auto window = std::make_unique<MainWindow>();
    benchmark::DoNotOptimize(window->dlg->m_hWnd);
    state.PauseTiming();
    window.reset();  // the window goes outside the timing
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodeStartImages(benchmark::State& state) {
  const World& world = TheWorld();
  std::vector<std::uint32_t> buffer;
  for (auto _ : state) {
    for (const char* image : kStartImages) DecodeWithLibpng(world.folder.Skin(image), buffer);
    for (const char* image : kPaintImages) DecodeWithLibpng(world.folder.Skin(image), buffer);
  }
}
BENCHMARK(BM_LibpngDecodeStartImages)->Unit(benchmark::kMillisecond);

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void BM_MainWindowFullRepaint(benchmark::State& state) {
  TheWorld();
  MainWindow window;
  for (auto _ : state) window.dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  state.counters["VmRSS_MB"] = static_cast<double>(ResidentKb()) / 1024.0;
}
BENCHMARK(BM_MainWindowFullRepaint)->Unit(benchmark::kMillisecond);

// The window's own paint alone, its children left as they are.
void BM_MainWindowOwnPaint(benchmark::State& state) {
  TheWorld();
  MainWindow window;
  for (auto _ : state) window.dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}
BENCHMARK(BM_MainWindowOwnPaint)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodePaintImages(benchmark::State& state) {
  const World& world = TheWorld();
  std::vector<std::uint32_t> buffer;
  for (auto _ : state)
    for (const char* image : kPaintImages) DecodeWithLibpng(world.folder.Skin(image), buffer);
}
BENCHMARK(BM_LibpngDecodePaintImages)->Unit(benchmark::kMillisecond);

// The accordion's part of a full repaint with the DPI section open: its
// surface, the panel's background and, per stage, the value box and the
// on/off mark (the factory stages are all on).
std::vector<std::string> AccordionOpenPaintImages() {
  std::vector<std::string> images(std::begin(kPaintImages), std::end(kPaintImages));
  images.insert(images.end(), {"BK_MainRight.png", "DPISetting/BK_DPISetting.png"});
  for (int i = 0; i < 6; ++i) images.insert(images.end(), {"DPISetting/BK-DPIValue.png", "Enable.png"});
  return images;
}

void BM_MainWindowFullRepaintAccordionOpen(benchmark::State& state) {
  TheWorld();
  MainWindow window;
  window.dlg->m_dlgAdvance.CollapseDPISection(FALSE);
  window.dlg->UpdateWindow();
  for (auto _ : state) window.dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_MainWindowFullRepaintAccordionOpen)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodeAccordionOpenPaintImages(benchmark::State& state) {
  const World& world = TheWorld();
  const std::vector<std::string> images = AccordionOpenPaintImages();
  std::vector<std::uint32_t> buffer;
  for (auto _ : state)
    for (const std::string& image : images) DecodeWithLibpng(world.folder.Skin(image.c_str()), buffer);
}
BENCHMARK(BM_LibpngDecodeAccordionOpenPaintImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
