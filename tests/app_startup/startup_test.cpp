#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/application.h"
#include "app/main_window.h"
#include "device/hid_device.h"
#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/display/headless.h"
#include "platform/shell/tray.h"
#include "platform/user/inspect.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/support/temp_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A private runtime directory, so named mutexes of this test meet no one else's.
std::string FreshRuntimeDir() {
  std::string tmpl = testing::TempDir() + "/vq318_startup_XXXXXX";
  char* made = mkdtemp(tmpl.data());
  return made ? made : "";
}

std::string ProgramPath() {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  return dist ? std::string(dist) + "/VQ318.exe" : "";
}

pid_t Start(const std::string& program) {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// Waits up to `ms` for the process to end; its exit status, or -1 while it runs.
int WaitFor(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// True once some process holds the program's mutex (this one lets go at once).
bool MutexHeld() {
  HANDLE h = CreateMutexW(nullptr, FALSE, L"ZB402VQ318_Mutex");
  bool held = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(h);
  return held;
}

bool WaitUntilHeld(int ms) {
  for (int waited = 0; waited <= ms; waited += 10) {
    if (MutexHeld()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = FreshRuntimeDir();
    ASSERT_FALSE(runtime_.empty());
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(runtime_); }
  std::string runtime_;
};

TEST_F(Startup, TwoCopiesStartedAtOnceExactlyOneRunsAndTheMutexGoesWithIt) {
  std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "run through ctest: it names the program folder";
  ASSERT_TRUE(fs::exists(program)) << program;
  pid_t a = Start(program), b = Start(program);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // One of them refuses at once (exit code 0, nothing shown); the other stays.
  int sa = -1, sb = -1;
  for (int i = 0; i < 2000 && sa < 0 && sb < 0; ++i) {
    sa = WaitFor(a, 0);
    sb = WaitFor(b, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE((sa == 0) != (sb == 0)) << sa << " " << sb;
  pid_t runner = sa == 0 ? b : a;
  EXPECT_TRUE(MutexHeld());
  EXPECT_EQ(WaitFor(runner, 300), -1) << "the first copy keeps running";
  // It ends cleanly on a termination request, and the name is free again.
  kill(runner, SIGTERM);
  EXPECT_EQ(WaitFor(runner, 20000), 0);
  EXPECT_FALSE(MutexHeld());
  pid_t again = Start(program);
  EXPECT_TRUE(WaitUntilHeld(20000)) << "a new start succeeds";
  EXPECT_EQ(WaitFor(again, 0), -1);
  kill(again, SIGTERM);
  EXPECT_EQ(WaitFor(again, 20000), 0);
}

TEST_F(Startup, ClassRegistrationFailureEndsTheStart) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"ZK301WClass";
  ASSERT_NE(RegisterClassW(&wc), 0);  // taken: the start's own registration fails
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(theApp.m_hMutex, nullptr) << "no mutex was made";
  EXPECT_EQ(GetTopWindow(nullptr), nullptr) << "no window";
  UnregisterClassW(L"ZK301WClass", nullptr);
}

TEST_F(Startup, AnotherCopyRunningEndsTheStartSilently) {
  HANDLE other = CreateMutexW(nullptr, FALSE, L"ZB402VQ318_Mutex");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(theApp.m_hMutex, nullptr);
  EXPECT_EQ(GetTopWindow(nullptr), nullptr);
  WNDCLASSW wc{};
  EXPECT_TRUE(GetClassInfoW(nullptr, L"ZK301WClass", &wc)) << "the class was registered before the mutex";
  EXPECT_EQ(wc.lpfnWndProc, DefDlgProcW) << "a copy of the system dialog class";
  theApp.ExitInstance();
  UnregisterClassW(L"ZK301WClass", nullptr);
  CloseHandle(other);
}

// Written unbuffered: the process ends inside the destroy handler.
void Say(const std::string& text) { [[maybe_unused]] ssize_t n = write(2, text.data(), text.size()); }

// The program's own start, without a mouse: after the splash the dialog is
// shown twice (by the dialog manager and by the modal loop), and each of
// those two non-client paints hides it; no tray icon stays.  The mouse
// arrives: its tray icon comes, the window waits for a double click on it.
// The quit of the updater's start then ends the process in the destroy
// handler, which has taken the tray icon away by then.
TEST_F(Startup, WithoutTheMouseNothingShowsUntilTheTrayAndTheDestroyHandlerEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    vq::ScopedVirtualClock clock;
    vq::HeadlessDisplay& display = vq::Headless();
    vq::sim::Bus bus;
    bus.AttachToHidLayer();
    auto mouse = std::make_shared<vq::sim::Mouse>();
    static HWND s_hMain = nullptr;
    static HANDLE s_hCommand = INVALID_HANDLE_VALUE;
    std::atexit([] {
      Say(vq::TrayIconExists(s_hMain, TRAY_ICON_ID) ? "tray icon left behind\n" : "tray icon removed\n");
      Say(s_hCommand != INVALID_HANDLE_VALUE && !CloseHandle(s_hCommand) ? "device closed\n" : "device left open\n");
    });
    auto main = [] { return static_cast<CMouseConfigurationDlg*>(theApp.m_pMainWnd); };
    display
        .ThenWhen([&] { return main() && main()->m_hWnd && g_nNcPaintHideCount == 0; },
                  [&] {
                    HWND h = main()->m_hWnd;
                    s_hMain = h;
                    wchar_t cls[16] = {};
                    GetClassNameW(h, cls, 16);
                    std::wstring folder = g_szProgramFolder;
                    bool ok =
                        !IsWindowVisible(h) && std::wstring(cls) == L"#32770" && theApp.m_hMutex && !folder.empty() &&
                        folder.back() == L'\\' &&
                        vq::MapPathUtf8(folder) == fs::read_symlink("/proc/self/exe").parent_path().string() + "/" &&
                        !vq::TrayIconExists(h, TRAY_ICON_ID);
                    // The program icon on the window, big and small, and in the tray data.
                    HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
                    ok = ok && icon && reinterpret_cast<HICON>(SendMessageW(h, WM_GETICON, ICON_BIG, 0)) == icon &&
                         reinterpret_cast<HICON>(SendMessageW(h, WM_GETICON, ICON_SMALL, 0)) == icon &&
                         main()->m_nidTray.hIcon == icon;
                    Say(ok ? "hidden without a mouse\n" : "unexpected state\n");
                  })
        .Then([&] { bus.Plug(mouse); })
        .ThenWhen([&] { return vq::TrayIconExists(main()->m_hWnd, TRAY_ICON_ID); },
                  [&] {
                    Say(IsWindowVisible(main()->m_hWnd) ? "shown too early\n" : "tray icon on arrival\n");
                    vq::ClickTrayIcon(main()->m_hWnd, TRAY_ICON_ID, WM_LBUTTONDBLCLK);
                  })
        .ThenWhen([&] { return IsWindowVisible(main()->m_hWnd) != FALSE; },
                  [&] {
                    Say("shown from the tray\n");
                    s_hCommand = g_hCommandDevice;
                    PostQuitMessage(0);  // as the start of the updater does
                  });
    theApp.InitInstance();
    std::_Exit(3);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0),
              "hidden without a mouse\ntray icon on arrival\nshown from the tray\ntray icon removed\ndevice closed");
}

// The help menu's "Update": Update\Update.exe below the program folder is
// started, and VQ318 ends at once without waiting for it.
TEST_F(Startup, StartingTheUpdaterEndsVQ318) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "run through ctest: it names the program folder";
  // The death test's child runs this body again: it takes the parent's
  // folder, so that the parent sees what the updater left there.
  if (!std::getenv("VQ318_UPDATER_TEST_FOLDER"))
    setenv("VQ318_UPDATER_TEST_FOLDER", (runtime_ + "/program").c_str(), 1);
  const std::string folder = std::getenv("VQ318_UPDATER_TEST_FOLDER");
  std::error_code ec;
  fs::remove_all(folder + "/Skins", ec);
  fs::create_directories(folder + "/Update");
  fs::create_directory_symlink(fs::path(program).parent_path() / "Skins", folder + "/Skins");
  const std::string marker = folder + "/updater-started";
  vq::test::WriteArgumentRecorder(folder + "/Update/Update.exe", marker);
  auto run = [&] {
    vq::ScopedVirtualClock clock;
    vq::HeadlessDisplay& display = vq::Headless();
    vq::sim::Bus bus;
    bus.AttachToHidLayer();
    bus.Plug(std::make_shared<vq::sim::Mouse>());
    vq::SetModuleFileNameForTesting(vq::Utf8ToWide(folder + "/VQ318.exe"));
    auto main = [] { return static_cast<CMouseConfigurationDlg*>(theApp.m_pMainWnd); };
    POINT help{};
    display
        .ThenWhen([&] { return main() && main()->m_hWnd && IsWindowVisible(main()->m_hWnd); },
                  [&] {
                    RECT rc;
                    GetWindowRect(main()->m_btnHelp.m_hWnd, &rc);
                    help = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
                    display.Click(help);
                  })
        // The menu at the pointer: its second item.
        .Then([&] {
          display.Click({help.x + 20, help.y + 28});
        });
    theApp.InitInstance();
    std::_Exit(3);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  for (int i = 0; i < 2000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(marker)) << "Update.exe was started";
  unsetenv("VQ318_UPDATER_TEST_FOLDER");
  fs::remove_all(folder, ec);
}

}  // namespace
