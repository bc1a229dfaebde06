// Benchmarks of the X11 display, on an Xvfb of their own, with a window of
// the main window's size (1000x645):
//  - presenting a full frame (every pixel changed) through the display
//    against a bare XShmPutImage of the same pixels, side by side (target:
//    at most 1.2 times), and the same through the copying path;
//  - presenting when nothing changed, and the whole way from an
//    invalidated window (all of it, and a button-sized part) to the screen
//    (paint, composition, presentation);
//  - the idle CPU of the window system with the window shown, over 10 s of
//    its message loop, from getrusage (target: under 0.5 % of one core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

#include "platform/display/headless.h"
#include "platform/display/x11.h"
#include "platform/gdi/gdi.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"
#include "tests/support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

constexpr int kWidth = 1000, kHeight = 645;
std::shared_ptr<vq::X11Display> g_x11;
HWND g_main = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc{0, 0, kWidth, kHeight};
    HBRUSH b = CreateSolidBrush(RGB(0x28, 0x2C, 0x34));
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

vq::Surface Frame(std::uint32_t seed) {
  vq::Surface s(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) s.Row(y)[x] = 0xFF000000u | ((x * 7 + y * 13 + seed) * 2654435761u >> 8);
  return s;
}

// The window system composes into the shared image (not timed: that is
// the composition's work); presenting it is timed.
void BM_PresentFullFrame(benchmark::State& state) {
  vq::Surface frames[2] = {Frame(1), Frame(2)};
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ptrdiff_t stride = 0;
    std::uint32_t* buffer = g_x11->SharedImage(g_main, &stride);
    if (!buffer) {
      state.SkipWithError("no MIT-SHM");
      break;
    }
    const vq::Surface& f = frames[i++ & 1];
    for (int y = 0; y < kHeight; ++y) std::memcpy(buffer + y * stride, f.Row(y), kWidth * 4);
    state.ResumeTiming();
    g_x11->PresentSharedImage(g_main, RECT{0, 0, kWidth, kHeight});
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The path for our own pixels (and displays without MIT-SHM): the frame is
// copied into the shown image as it is compared.
void BM_PresentCopiedFullFrame(benchmark::State& state) {
  vq::Surface frames[2] = {Frame(5), Frame(6)};
  int i = 0;
  for (auto _ : state) g_x11->PresentFrame(g_main, frames[i++ & 1]);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_PresentCopiedFullFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareXShmPutImage(benchmark::State& state) {
  auto* dpy = static_cast<Display*>(g_x11->XDisplay());
  const int screen = DefaultScreen(dpy);
  XShmSegmentInfo shm{};
  XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                                ZPixmap, nullptr, &shm, kWidth, kHeight);
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  vq::Surface f = Frame(3);
  std::memcpy(img->data, f.pixels.data(), f.pixels.size() * 4);
  const ::Window w = g_x11->XWindowOf(g_main);
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  // With new_frame set, every put sends new pixels, written into the image
  // untimed as the window system composes them for the display.
  const bool newFrame = state.range(0) != 0;
  vq::Surface frames[2] = {Frame(7), Frame(8)};
  int i = 0;
  for (auto _ : state) {
    if (newFrame) {
      state.PauseTiming();
      std::memcpy(img->data, frames[i++ & 1].pixels.data(), f.pixels.size() * 4);
      state.ResumeTiming();
    }
    XShmPutImage(dpy, w, gc, img, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(dpy, False);
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
  XFreeGC(dpy, gc);
  XShmDetach(dpy, &shm);
  XSync(dpy, False);
  shmdt(shm.shmaddr);
  img->data = nullptr;
  XDestroyImage(img);
  g_x11->TopLevelDirty(g_main, vq::kWholeWindow);
}
BENCHMARK(BM_BareXShmPutImage)->ArgName("new_frame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A presentation after a change report that covers no pixel (a paint of an
// empty or locked area): nothing to compose, compare or send.
void BM_PresentUnchangedFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_x11->TopLevelDirty(g_main, RECT{0, 0, 0, 0});
    g_x11->PresentPending();
  }
}
BENCHMARK(BM_PresentUnchangedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A button-sized part of the window painted again (120x32): only that part
// is composed and sent.
void BM_PaintComposeAndPresentButton(benchmark::State& state) {
  const RECT button{400, 300, 520, 332};
  for (auto _ : state) {
    InvalidateRect(g_main, &button, TRUE);
    UpdateWindow(g_main);
    g_x11->PresentPending();
  }
}
BENCHMARK(BM_PaintComposeAndPresentButton)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PaintComposeAndPresent(benchmark::State& state) {
  for (auto _ : state) {
    InvalidateRect(g_main, nullptr, TRUE);
    UpdateWindow(g_main);
    g_x11->PresentPending();
  }
}
BENCHMARK(BM_PaintComposeAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The message loop with nothing to do but wait, for 10 s.
void BM_IdleCpuWithTheMainWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    InvalidateRect(g_main, nullptr, TRUE);
    Pump();
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    SetTimer(g_main, 1, 10000, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
      if (m.message == WM_TIMER && m.hwnd == g_main) break;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    KillTimer(g_main, 1);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_IdleCpuWithTheMainWindowShown)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vq::test::XServer server(1280, 800);
  if (!server.running()) {
    std::fprintf(stderr, "x11_bench: Xvfb did not start\n");
    return 1;
  }
  std::string error;
  g_x11 = vq::X11Display::Open(server.name(), &error);
  if (!g_x11) {
    std::fprintf(stderr, "x11_bench: %s\n", error.c_str());
    return 1;
  }
  vq::InstallDisplay(g_x11);
  WNDCLASSW wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = L"BenchMain";
  RegisterClassW(&wc);
  g_main = CreateWindowExW(WS_EX_APPWINDOW, L"BenchMain", L"VQ318", WS_POPUP | WS_VISIBLE, 100, 50, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 200; ++i) {
    Pump();
    g_x11->OnIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("presentation through %s\n", g_x11->UsesShm() ? "MIT-SHM" : "XPutImage");
  benchmark::RunSpecifiedBenchmarks();
  DestroyWindow(g_main);
  vq::InstallDisplay(std::make_shared<vq::HeadlessDisplay>());
  g_x11.reset();
  benchmark::Shutdown();
  return 0;
}
