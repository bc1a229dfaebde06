// The pointer settings store behind SystemParametersInfoW.
//
// Both files are private-profile files with one section "Mouse":
//   MouseThreshold1, MouseThreshold2, MouseSpeed (the acceleration),
//   MouseSensitivity (the pointer speed), WheelScrollLines,
//   DoubleClickSpeed.
// A key that is missing keeps the value below it (defaults, then the
// user's configuration, then the session).
#include "platform/shell/spi.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <algorithm>
#include <numeric>

#include "platform/base/kernel.h"
#include "platform/base/unicode.h"
#include "platform/display/display.h"
#include "platform/ini/ini.h"
#include "platform/user/winuser.h"

namespace vq::shell {
namespace {

constexpr const wchar_t* kSection = L"Mouse";
constexpr const wchar_t* kThreshold1 = L"MouseThreshold1";
constexpr const wchar_t* kThreshold2 = L"MouseThreshold2";
constexpr const wchar_t* kAcceleration = L"MouseSpeed";
constexpr const wchar_t* kSpeed = L"MouseSensitivity";
constexpr const wchar_t* kWheelLines = L"WheelScrollLines";
constexpr const wchar_t* kDoubleClick = L"DoubleClickSpeed";

// Returns "$variable/vq318" when that variable is set and non-empty, else
// "$HOME/<fallbackBelowHome>/vq318". For example, with XDG_CONFIG_HOME unset and HOME=/home/u, the
// result is /home/u/.config/vq318. An empty result, when there is no fallback or no HOME, means
// that file is not used: reads find nothing and writes are skipped.
std::string UserFolder(const char* variable, const char* fallbackBelowHome) {
  const char* dir = std::getenv(variable);
  if (dir && *dir) return std::string(dir) + "/vq318";
  if (!fallbackBelowHome) return {};
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::string(home) + "/" + fallbackBelowHome + "/vq318";
}

// Creates each directory prefix that ends at a '/' with mode 0700, but not the last component,
// which is the file itself. Directories that already exist count as success. The search starts at
// index 1 so a leading '/' gives no empty prefix: "/run/u/vq318/pointer.ini" creates "/run",
// "/run/u" and "/run/u/vq318".
bool MakeFolders(const std::string& file) {
  for (std::size_t pos = file.find('/', 1); pos != std::string::npos; pos = file.find('/', pos + 1)) {
    const std::string dir = file.substr(0, pos);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// All fields are guarded by m. While testFiles is set, Load keeps the paths set for tests instead
// of resolving them from the environment. Listener ids start at 1 and are not reused.
struct Store {
  std::mutex m;
  bool loaded = false;
  bool testFiles = false;
  std::string configFile;
  std::string sessionFile;
  PointerSettings settings;
  std::map<UINT, DWORD> faults;
  int nextListener = 1;
  std::map<int, std::function<void(UINT)>> listeners;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Yields nullopt when the file path is empty, the key is absent or empty, or its text is not
// wholly a base-10 integer. For example, "12" gives 12 and "12ms" gives nullopt.
std::optional<long long> ReadValue(const std::string& file, const wchar_t* key) {
  if (file.empty()) return std::nullopt;
  wchar_t text[64];
  GetPrivateProfileStringW(kSection, key, L"", text, 64, vq::Utf8ToWide(file).c_str());
  if (!text[0]) return std::nullopt;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(text, &end, 10);
  if (end == text || *end) return std::nullopt;
  return value;
}

// Overwrites only the fields whose key parses, so a missing or rejected key keeps the earlier
// layer's value. Speed must be 1..20 and the double-click time 1..5000 ms, the same ranges
// SystemParametersInfoW enforces. Other values are narrowed unchecked.
void ReadFile(const std::string& file, PointerSettings& s) {
  if (auto v = ReadValue(file, kThreshold1)) s.mouse[0] = static_cast<int>(*v);
  if (auto v = ReadValue(file, kThreshold2)) s.mouse[1] = static_cast<int>(*v);
  if (auto v = ReadValue(file, kAcceleration)) s.mouse[2] = static_cast<int>(*v);
  if (auto v = ReadValue(file, kSpeed); v && *v >= 1 && *v <= 20) s.speed = static_cast<int>(*v);
  if (auto v = ReadValue(file, kWheelLines)) s.wheelLines = static_cast<UINT>(*v);
  if (auto v = ReadValue(file, kDoubleClick); v && *v > 0 && *v <= 5000) s.doubleClickMs = static_cast<UINT>(*v);
}

// Called with the lock held.
void Load(Store& store) {
  // Runs once until SetPointerSettingsFilesForTesting clears loaded. It starts from the defaults
  // and reads the config file, then the session file, so a session value wins. It then pushes the
  // double-click time to the system.
  if (store.loaded) return;
  if (!store.testFiles) {
    const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
    const std::string session = UserFolder("XDG_RUNTIME_DIR", nullptr);
    store.configFile = config.empty() ? std::string() : config + "/pointer.ini";
    store.sessionFile = session.empty() ? std::string() : session + "/pointer.ini";
  }
  store.settings = PointerSettings{};
  ReadFile(store.configFile, store.settings);
  ReadFile(store.sessionFile, store.settings);
  store.loaded = true;
  SetDoubleClickTime(store.settings.doubleClickMs);
}

// The keys and values one action changes.
std::vector<std::pair<const wchar_t*, long long>> ValuesOf(UINT action, const PointerSettings& s) {
  // These keys match those ReadFile reads, so a written value is read back on the next Load. Get
  // actions yield nothing to write.
  switch (action) {
    case SPI_SETMOUSE: return {{kThreshold1, s.mouse[0]}, {kThreshold2, s.mouse[1]}, {kAcceleration, s.mouse[2]}};
    case SPI_SETMOUSESPEED: return {{kSpeed, s.speed}};
    case SPI_SETWHEELSCROLLLINES: return {{kWheelLines, s.wheelLines}};
    case SPI_SETDOUBLECLICKTIME: return {{kDoubleClick, s.doubleClickMs}};
    default: return {};
  }
}

// On a path failure this sets ERROR_PATH_NOT_FOUND. It stops at the first failed write, and keys
// already written for the same action stay written.
bool WriteValues(const std::string& file, UINT action, const PointerSettings& s) {
  if (!MakeFolders(file)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  const std::wstring path = vq::Utf8ToWide(file);
  for (const auto& [key, value] : ValuesOf(action, s)) {
    if (!WritePrivateProfileStringW(kSection, key, std::to_wstring(value).c_str(), path.c_str())) return false;
  }
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The server's pointer control for the settings: the speed (10 is 1:1)
// times the acceleration's factor (2 above the first threshold, 4 with the
// second level), applied to motion beyond the first threshold.
void ApplyToDisplay(const PointerSettings& s) {
  // Example: speed 10, acceleration 1, first threshold 6 gives 20/10, reduced by gcd 10 to 2/1,
  // with threshold 6. With acceleration 0, speed 7 gives 7/10 and threshold 0.
  const int level = std::clamp(s.mouse[2], 0, 2);
  int numerator = s.speed * (1 << level), denominator = 10;
  const int threshold = level ? std::max(0, s.mouse[0]) : 0;
  const int g = std::gcd(numerator, denominator);
  numerator /= g;
  denominator /= g;
  vq::CurrentDisplay().ApplyPointerControl(numerator, denominator, threshold);
}

}  // namespace

// Loads on first use and returns a copy taken under the lock.
PointerSettings CurrentPointerSettings() {
  Store& store = TheStore();
  std::lock_guard lock(store.m);
  Load(store);
  return store.settings;
}

// The listener is called after the lock is released, on the thread that called
// SystemParametersInfoW with SPIF_SENDCHANGE.
int AddPointerSettingsListener(std::function<void(UINT)> listener) {
  Store& store = TheStore();
  std::lock_guard lock(store.m);
  const int id = store.nextListener++;
  store.listeners[id] = std::move(listener);
  return id;
}

void RemovePointerSettingsListener(int id) {
  Store& store = TheStore();
  std::lock_guard lock(store.m);
  store.listeners.erase(id);
}

// Passing two empty paths clears testFiles, so the next Load resolves the paths from the
// environment again. Clearing loaded forces a reread on the next call.
void SetPointerSettingsFilesForTesting(const std::string& configFile, const std::string& sessionFile) {
  Store& store = TheStore();
  std::lock_guard lock(store.m);
  store.testFiles = !configFile.empty() || !sessionFile.empty();
  store.configFile = configFile;
  store.sessionFile = sessionFile;
  store.loaded = false;
}

// A uiAction of 0 clears every fault, and an error of 0 removes one. The get actions return before
// faults are checked, so only set actions fail.
void FailPointerSettingForTesting(UINT uiAction, DWORD error) {
  Store& store = TheStore();
  std::lock_guard lock(store.m);
  if (uiAction == 0)
    store.faults.clear();
  else if (error == 0)
    store.faults.erase(uiAction);
  else
    store.faults[uiAction] = error;
}

}  // namespace vq::shell

// Get actions copy out under the lock. Set actions edit a copy, validate it, write the files and
// only then commit. The listeners are copied under the lock and called after it is released, so a
// listener may call back in without deadlocking on the non-recursive mutex.
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  using namespace vq::shell;
  if (uiAction == SPI_GETWORKAREA) {  // the display's, not a stored setting
    if (!pvParam) return Fail(ERROR_INVALID_PARAMETER);
    *static_cast<RECT*>(pvParam) = vq::GetWorkArea();
    return TRUE;
  }
  Store& store = TheStore();
  std::vector<std::function<void(UINT)>> toNotify;
  {
    std::lock_guard lock(store.m);
    Load(store);
    PointerSettings next = store.settings;
    switch (uiAction) {
      case SPI_GETMOUSE:
        if (!pvParam) return Fail(ERROR_INVALID_PARAMETER);
        // pvParam points to three ints: the two thresholds, then the acceleration.
        for (int i = 0; i < 3; ++i) static_cast<int*>(pvParam)[i] = store.settings.mouse[i];
        return TRUE;
      case SPI_GETMOUSESPEED:
        if (!pvParam) return Fail(ERROR_INVALID_PARAMETER);
        *static_cast<int*>(pvParam) = store.settings.speed;
        return TRUE;
      case SPI_GETWHEELSCROLLLINES:
        if (!pvParam) return Fail(ERROR_INVALID_PARAMETER);
        *static_cast<UINT*>(pvParam) = store.settings.wheelLines;
        return TRUE;
      case SPI_SETMOUSE:
        if (!pvParam) return Fail(ERROR_INVALID_PARAMETER);
        for (int i = 0; i < 3; ++i) next.mouse[i] = static_cast<const int*>(pvParam)[i];
        break;
      case SPI_SETMOUSESPEED: {
        // The speed travels in the pointer value itself, not in memory it points to.
        const auto speed = reinterpret_cast<std::intptr_t>(pvParam);
        if (speed < 1 || speed > 20) return Fail(ERROR_INVALID_PARAMETER);
        next.speed = static_cast<int>(speed);
        break;
      }
      case SPI_SETWHEELSCROLLLINES: next.wheelLines = uiParam; break;
      // 0 selects 500 ms and values above 5000 are capped, so 8000 becomes 5000.
      case SPI_SETDOUBLECLICKTIME: next.doubleClickMs = uiParam == 0 ? 500 : (uiParam > 5000 ? 5000 : uiParam); break;
      default: return Fail(ERROR_INVALID_PARAMETER);
    }

    // Checked after validation, so bad parameters still report ERROR_INVALID_PARAMETER.
    if (auto fault = store.faults.find(uiAction); fault != store.faults.end()) return Fail(fault->second);
    if ((fWinIni & SPIF_UPDATEINIFILE) && !store.configFile.empty() && !WriteValues(store.configFile, uiAction, next))
      return FALSE;
    // The session copy is a convenience for later runs; losing it loses
    // nothing of this run.
    if (!store.sessionFile.empty()) WriteValues(store.sessionFile, uiAction, next);
    // Reached only if the config write succeeded, so a failed write leaves the in-memory settings
    // unchanged.
    store.settings = next;
    if (uiAction == SPI_SETDOUBLECLICKTIME) SetDoubleClickTime(next.doubleClickMs);
    if (fWinIni & SPIF_SENDCHANGE)
      for (const auto& [id, listener] : store.listeners) toNotify.push_back(listener);
  }
  // Runs outside the lock because CurrentPointerSettings takes it again.
  if ((fWinIni & SPIF_SENDCHANGE) && (uiAction == SPI_SETMOUSE || uiAction == SPI_SETMOUSESPEED))
    ApplyToDisplay(CurrentPointerSettings());
  for (const auto& listener : toNotify) listener(uiAction);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
