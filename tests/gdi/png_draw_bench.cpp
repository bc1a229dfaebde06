// What drawing skin images costs against decoding them with libpng alone,
// measured side by side (one after the other in every iteration):
//
//   main_window_paint  the images one paint of the main window draws (front
//                      view, nothing selected, both left sections unfolded),
//                      in its order and at its points, with DrawPng into a
//                      memory DC of the window's size, against libpng
//                      decoding the same files to RGBA into buffers it keeps:
//                      ratio = draw / decode
//   skin_bitmap_load   loading the window's background into a bitmap the way
//                      a window keeps one (CImage::Load, then the bitmap
//                      handed over and later deleted), the image cache
//                      emptied before each load so the file is decoded,
//                      against decoding the same file: ratio = load / decode
//
// main_window_paint draws as a running program does, from the image cache
// after the first iteration.
//
// The images are the skin generator's, from the program folder of the build.
// One the generator does not draw is drawn here at the size the window uses
// (counter "standins"): opaque pictures as RGB files, the others with soft
// alpha edges, as the generator writes them.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/png_draw.h"
#include "platform/base/unicode.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/image.h"
#include "platform/gdi/png.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct PaintImage {
  const wchar_t* path;  // as the paint spells it below the program folder
  int x, y;
  int width, height;  // of a stand-in
  bool opaque;        // a stand-in is an RGB file
};

// clang-format off
const PaintImage kMainWindowPaint[] = {
    {L"Skins\\Logo.png",                                   20,  32, 242,  70, true},
    {L"Skins\\BK_MainMid.png",                            262,  32, 472, 418, true},
    {L"Skins\\Mouse\\Front\\MouseFront.png",              380,  55, 240, 380, false},
    {L"Skins/Mouse/Front/F-1-normal.png",                 362,  82,  32,  32, false},
    {L"Skins/Mouse/Front/F-2-normal.png",                 540,  82,  32,  32, false},
    {L"Skins/Mouse/Front/F-3-normal.png",                 492, 159,  32,  32, false},
    {L"Skins/Mouse/Front/F-7-normal.png",                 492, 250,  32,  32, false},
    {L"Skins/Mouse/Front/F-6-normal.png",                 356, 226,  32,  32, false},
    {L"Skins/Mouse/Front/F-5-normal.png",                 503, 176,  32,  32, false},
    {L"Skins/Mouse/Front/F-4-normal.png",                 358, 165,  32,  32, false},
    {L"/Skins/BK_MainLeft.png",                            20, 107, 242, 490, true},
    {L"Skins\\MLogo.png",                                  40, 525, 180,  60, false},
    {L"/Skins/ButtonAssignment/BK_ButtonAssignment.png",   20, 127, 242, 174, true},
    {L"/Skins/XYSensitivity/BK_XYSensSetting.png",         20, 376, 242, 105, true},
};
// clang-format on
constexpr int kWindowWidth = 1000, kWindowHeight = 645;
const PaintImage kBackground = {L"/skins/main.png", 0, 0, kWindowWidth, kWindowHeight, true};

// A program folder for the run: the generator's images where it has them,
// stand-ins for the others.  Removed at the end.
class ProgramFolder {
 public:
  ProgramFolder() {
    folder_ = std::filesystem::temp_directory_path().string() + "/vq_png_bench_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
  }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The file of an image (made on first use) as a libc path; `path` gets
  // the program's spelling of it.
  std::string Provide(const PaintImage& image, std::wstring& path) {
    std::wstring relative = image.path;
    for (wchar_t& c : relative)
      if (c == L'\\') c = L'/';
    while (!relative.empty() && relative.front() == L'/') relative.erase(0, 1);
    // The generator's folder spells "Skins" once; the paint spells it either way.
    if (relative.rfind(L"skins/", 0) == 0) relative.replace(0, 5, L"Skins");
    const std::string file = folder_ + "/" + vq::WideToUtf8(relative);
    if (!std::filesystem::exists(file)) {
      const std::string generated = std::string(VQ_DIST_DIR) + "/" + vq::WideToUtf8(relative);
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
      if (!std::filesystem::copy_file(generated, file, ec)) {
        DrawStandIn(image, file);
        ++standIns_;
      }
    }
    path = vq::Utf8ToWide(folder_) + L"\\" + image.path;
    return file;
  }
  int StandIns() const { return standIns_; }

 private:
  // Drawn in the generator's manner: a subtle vertical gradient on a dark
  // surface, a thin light outline and an inner panel; a picture with alpha
  // is a round shape with a soft edge.
  static void DrawStandIn(const PaintImage& im, const std::string& file) {
    std::vector<std::uint32_t> px(static_cast<size_t>(im.width) * im.height);
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        std::uint32_t v = 24 + 20 * static_cast<std::uint32_t>(y) / static_cast<std::uint32_t>(im.height);
        const bool outline = x == 0 || y == 0 || x == im.width - 1 || y == im.height - 1;
        const bool panel = x > im.width / 8 && x < im.width * 7 / 8 && y > im.height / 8 && y < im.height * 7 / 8;
        if (outline) v = 96;
        if (panel) v -= 8;
        std::uint32_t a = 255;
        if (!im.opaque) {
          const double d = std::hypot(x - im.width / 2.0, y - im.height / 2.0) / (im.width / 2.0);
          a = static_cast<std::uint32_t>(d > 1 ? 0 : d > 0.9 ? (1 - d) * 2550 : 255);
        }
        px[static_cast<size_t>(y) * im.width + x] = (a << 24) | (v << 16) | (v << 8) | (v + 4);
      }
    vq::WritePng(file, im.width, im.height, px.data(), !im.opaque);
  }

  std::string folder_;
  int standIns_ = 0;
};

// libpng alone: the file decoded to RGBA into a buffer kept from the last time.
void DecodeWithLibpng(const std::string& file, std::vector<std::uint32_t>& buffer) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return;
  img.format = PNG_FORMAT_RGBA;
  buffer.resize(static_cast<size_t>(img.width) * img.height);
  png_image_finish_read(&img, nullptr, buffer.data(), 0, nullptr);
  benchmark::DoNotOptimize(buffer.data());
}

void Report(benchmark::State& state, const char* what, double opUs, double refUs, int standIns) {
  const auto n = static_cast<double>(state.iterations());
  state.counters[std::string(what) + "_us"] = opUs / n;
  state.counters["decode_us"] = refUs / n;
  state.counters["ratio"] = opUs / refUs;
  state.counters["standins"] = standIns;
}

void BM_MainWindowPaint(benchmark::State& state) {
  ProgramFolder folder;
  std::vector<std::wstring> paths;
  std::vector<std::string> files;
  for (const PaintImage& image : kMainWindowPaint) {
    std::wstring path;
    files.push_back(folder.Provide(image, path));
    paths.push_back(std::move(path));
  }
  std::vector<std::vector<std::uint32_t>> buffers(files.size());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&dc, kWindowWidth, kWindowHeight);
  CBitmap* old = dc.SelectObject(&surface);
  double drawUs = 0, decodeUs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (size_t i = 0; i < paths.size(); ++i)
      benchmark::DoNotOptimize(DrawPng(&dc, paths[i].c_str(), kMainWindowPaint[i].x, kMainWindowPaint[i].y));
    const auto t1 = Clock::now();
    for (size_t i = 0; i < files.size(); ++i) DecodeWithLibpng(files[i], buffers[i]);
    const auto t2 = Clock::now();
    drawUs += Micros(t1 - t0);
    decodeUs += Micros(t2 - t1);
  }
  dc.SelectObject(old);
  Report(state, "draw", drawUs, decodeUs, folder.StandIns());
}
BENCHMARK(BM_MainWindowPaint)->Unit(benchmark::kMillisecond);

void BM_SkinBitmapLoad(benchmark::State& state) {
  ProgramFolder folder;
  std::wstring path;
  const std::string file = folder.Provide(kBackground, path);
  std::vector<std::uint32_t> buffer;
  double loadUs = 0, decodeUs = 0;
  for (auto _ : state) {
    vq::ClearImageCacheForTesting();
    const auto t0 = Clock::now();
    CImage image;
    image.Load(path.c_str());
    HBITMAP kept = image.Detach();
    benchmark::DoNotOptimize(kept);
    ::DeleteObject(kept);
    const auto t1 = Clock::now();
    DecodeWithLibpng(file, buffer);
    const auto t2 = Clock::now();
    loadUs += Micros(t1 - t0);
    decodeUs += Micros(t2 - t1);
  }
  Report(state, "load", loadUs, decodeUs, folder.StandIns());
}
BENCHMARK(BM_SkinBitmapLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
