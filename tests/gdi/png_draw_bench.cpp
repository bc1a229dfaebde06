// How DrawPng of the images one main-window paint decodes compares with
// libpng decoding the same files into a buffer and nothing else.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/png_draw.h"
#include "platform/base/unicode.h"
#include "platform/gdi/png.h"

namespace {

struct Image {
  const char* name;
  int width, height;
};
// The pictures of one paint of the main window, at their skin sizes.
const Image kImages[] = {{"Logo", 242, 70},
                         {"BK_MainMid", 472, 418},
                         {"MouseFront", 240, 380},
                         {"F-1", 32, 32},
                         {"F-2", 32, 32},
                         {"F-3", 32, 32},
                         {"F-4", 32, 32},
                         {"F-5", 32, 32},
                         {"F-6", 32, 32},
                         {"F-7", 32, 32},
                         {"BK_MainLeft", 242, 490},
                         {"MLogo", 180, 60},
                         {"BK_ButtonAssignment", 242, 174},
                         {"BK_XYSensSetting", 242, 105}};

// The folder of the images, removed at the end of the run.
struct BenchDir {
  std::string path = std::filesystem::temp_directory_path().string() + "/vq_bench_" + std::to_string(::getpid());
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
BenchDir g_dir;

const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    const std::string& dir = g_dir.path;
    std::vector<std::string> out;
    for (const Image& im : kImages) {
      // Gradients with round shapes and soft edges, like the skin images.
      std::vector<std::uint32_t> px(static_cast<size_t>(im.width) * im.height);
      for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
          const double d = std::hypot(x - im.width / 2.0, y - im.height / 2.0) / (im.width / 2.0);
          const auto a = static_cast<std::uint32_t>(d > 1 ? 0 : d > 0.9 ? (1 - d) * 2550 : 255);
          const auto v = static_cast<std::uint32_t>(30 + 60 * y / im.height + ((x * 7 + y * 3) % 5));
          px[static_cast<size_t>(y) * im.width + x] = (a << 24) | (v << 16) | (v << 8) | (v + 10);
        }
      std::string file = dir + "/" + im.name + ".png";
      vq::WritePng(file, im.width, im.height, px.data(), true);
      out.push_back(file);
    }
    return out;
  }();
  return files;
}

void BM_DrawPngMainWindowPaint(benchmark::State& state) {
  std::vector<std::wstring> paths;
  for (const auto& f : Files()) paths.push_back(vq::Utf8ToWide(f));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 1000, 645);
  CBitmap* old = dc.SelectObject(&bmp);
  for (auto _ : state)
    for (const auto& p : paths) benchmark::DoNotOptimize(DrawPng(&dc, p.c_str(), 10, 10));
  dc.SelectObject(old);
}
BENCHMARK(BM_DrawPngMainWindowPaint)->Unit(benchmark::kMillisecond);

void BM_LibpngDecodeOnly(benchmark::State& state) {
  std::vector<std::uint32_t> buffer;
  for (auto _ : state)
    for (const auto& f : Files()) {
      png_image img{};
      img.version = PNG_IMAGE_VERSION;
      png_image_begin_read_from_file(&img, f.c_str());
      img.format = PNG_FORMAT_BGRA;
      buffer.resize(static_cast<size_t>(img.width) * img.height);
      png_image_finish_read(&img, nullptr, buffer.data(), 0, nullptr);
      benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_LibpngDecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
