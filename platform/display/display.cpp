/*
 * Keeps the process-wide display state behind one mutex: the installed backend, the input listener
 * and the window system's composer and icon reader. The backend is created lazily as headless, and
 * each newly installed backend receives the listener. The composer and reader are copied out under
 * the lock and called after it is released. A callback that reaches back into these functions
 * therefore does not deadlock on the non-recursive mutex. The file also draws a fallback icon and
 * writes surfaces as PNG.
 */
#include "platform/display/display.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/paths.h"
#include "platform/display/headless.h"
#include "platform/display/x11.h"
#include "platform/gdi/surface.h"

namespace vq {

namespace {
std::mutex g_mutex;
std::shared_ptr<DisplayBackend> g_backend;
std::function<void()> g_listener;
WindowComposer g_composer;
std::function<Surface(HICON)> g_iconReader;

// The program's picture: a mouse, light on a dark disc.
Surface DefaultIcon() {
  constexpr int kSide = 32;
  Surface s(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Coordinates are taken at pixel centres, measured from the middle. x = 0 gives cx = -15.5,
      // so the corner pixel lies about 21.9 from the centre. That is outside the 15.5 disc, so the
      // pixel stays 0.
      const double cx = x + 0.5 - kSide / 2.0, cy = y + 0.5 - kSide / 2.0;
      std::uint32_t p = 0;
      if (cx * cx + cy * cy <= 15.5 * 15.5) p = 0xFF202830u;  // the disc
      // An ellipse 7.5 pixels wide on each side and 11 tall, centred one pixel below the middle;
      // it overwrites the disc colour.
      const double mx = cx / 7.5, my = (cy - 1) / 11.0;       // the mouse's body
      if (mx * mx + my * my <= 1.0) {
        p = 0xFFE8ECF0u;
        if ((cy < -1 && cy > -2.5) || (std::abs(cx) < 0.8 && cy < -1)) p = 0xFF3A8FE0u;  // buttons' seam
      }
      s.Row(y)[x] = p;
    }
  return s;
}
}  // namespace

void RecordKeyState(bool (&keys)[256], int vk, bool down) {
  // Masking keeps any code inside the table. The generic codes are then recomputed from the left
  // and right codes. A generic VK_SHIFT reported alone is therefore overwritten with false unless
  // VK_LSHIFT or VK_RSHIFT is down.
  keys[vk & 0xFF] = down;
  keys[0x10] = keys[0xA0] || keys[0xA1];  // VK_SHIFT: VK_LSHIFT, VK_RSHIFT
  keys[0x11] = keys[0xA2] || keys[0xA3];  // VK_CONTROL: VK_LCONTROL, VK_RCONTROL
  keys[0x12] = keys[0xA4] || keys[0xA5];  // VK_MENU: VK_LMENU, VK_RMENU
}

std::shared_ptr<DisplayBackend> CurrentDisplayPtr() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The first caller, on any thread, creates the headless backend and hands it any listener
  // already registered.
  if (!g_backend) {
    g_backend = std::make_shared<HeadlessDisplay>();
    if (g_listener) g_backend->SetInputListener(g_listener);
  }
  return g_backend;
}

DisplayBackend& CurrentDisplay() { return *CurrentDisplayPtr(); }

void InstallDisplay(std::shared_ptr<DisplayBackend> backend) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The previous backend stays alive until nobody uses it any more.
  g_backend = std::move(backend);
  if (g_backend && g_listener) g_backend->SetInputListener(g_listener);
}

void SetDisplayInputListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Copied rather than moved, because the same listener also goes to the current backend below.
  g_listener = listener;
  if (g_backend) g_backend->SetInputListener(listener);
}

std::shared_ptr<DisplayBackend> CreateDefaultDisplay() {
  const char* chosen = std::getenv("VQ318_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  std::string kind = chosen && *chosen ? chosen : (display && *display ? "x11" : "headless");
  if (kind == "headless") return std::make_shared<HeadlessDisplay>();
  // The comparison is case-sensitive, so "X11" in capitals is refused.
  if (kind != "x11") {
    std::fprintf(stderr, "%s: VQ318_DISPLAY must be headless or x11, not \"%s\"\n", program_invocation_short_name,
                 kind.c_str());
    return nullptr;
  }
  std::string error;
  auto x11 = X11Display::Open("", &error);
  if (!x11) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
  return x11;
}

void SetWindowComposer(WindowComposer composer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_composer = std::move(composer);
}

void SetIconReader(std::function<Surface(HICON)> reader) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_iconReader = std::move(reader);
}

Surface IconPixels(HICON icon) {
  std::function<Surface(HICON)> reader;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    reader = g_iconReader;
  }
  if (icon && reader) {
    Surface s = reader(icon);
    // A reader that returns an empty surface counts as unable to read the icon.
    if (s.width > 0 && s.height > 0) return s;
  }
  static const Surface fallback = DefaultIcon();
  return fallback;
}

bool ComposeForDisplay(HWND hwnd, std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                       const RECT& area) {
  WindowComposer composer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    composer = g_composer;
  }
  return composer && composer(hwnd, pixels, width, height, stride, area);
}

bool WriteSurfacePng(const Surface& surface, const std::wstring& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  FILE* file = std::fopen(MapPathUtf8(path).c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // libpng reports errors by longjmp back to this setjmp. setjmp then returns nonzero and ok stays
  // false, and the file is still closed below.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 4);
    for (int y = 0; y < surface.height; ++y) {
      const std::uint32_t* src = surface.Row(y);
      for (int x = 0; x < surface.width; ++x) {
        std::uint32_t p = src[x];
        // Surface pixels are 0xAARRGGBB, written out as the bytes RR GG BB AA.
        row[x * 4 + 0] = static_cast<png_byte>(p >> 16);
        row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 4 + 2] = static_cast<png_byte>(p);
        row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A failed close, such as a failed final flush, also makes the result false.
  return std::fclose(file) == 0 && ok;
}

}  // namespace vq
