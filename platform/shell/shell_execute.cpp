/*
 * Implements ShellExecuteW for the "open" verb or no verb. Arguments become UTF-8 with slashes,
 * then are routed: URLs and existing non-executable files go to the opener, and executable regular
 * files run directly with their split parameters and working directory. Every launch goes through
 * SpawnDetached, which double-forks and learns of a failed exec through a close-on-exec pipe. The
 * opener name is shared state behind g_mutex and is copied once per call.
 */
#include "platform/shell/shellapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/unicode.h"

namespace vq::shell {
namespace {

std::mutex g_mutex;
std::string g_opener;  // empty: xdg-open

// Null becomes empty, and backslashes become slashes, so "C:\x" becomes "C:/x".
std::string Native(LPCWSTR text) {
  std::string s = text ? vq::WideToUtf8(text) : std::string();
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool IsUrl(const std::string& s) {
  size_t colon = s.find(':');
  // A colon at index 0 or 1 is rejected, so "C:/x" is not a URL.
  if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive, not a scheme
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.') return false;
  return true;
}

// Splits parameters at blanks, keeping "quoted parts" together.
std::vector<std::string> SplitParameters(const std::string& params) {
  // Quotes toggle quoting and are dropped, any marks a quoted empty argument, and runs of blanks
  // are skipped. For example, a "b c" "" splits into a, b c and an empty argument.
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : params) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

// Starts argv[0] (searched on the PATH when it has no slash) in a new
// session, orphaned at once so that it never waits on us nor we on it.
// False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFd[2];
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(pipeFd[0]);
    close(pipeFd[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    // The intermediate child exits at once, so the grandchild is reparented and only the
    // intermediate child is waited for.
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
      int err = errno;
      (void)!write(pipeFd[1], &err, sizeof err);
      _exit(127);
    }
    execvp(argv[0], argv.data());
    int err = errno;
    (void)!write(pipeFd[1], &err, sizeof err);  // exec failed: tell the caller
    _exit(127);
  }
  // Once the parent's write end is closed, the read sees EOF when the grandchild execs or exits.
  close(pipeFd[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int err = 0;
  ssize_t n = read(pipeFd[0], &err, sizeof err);  // EOF once exec succeeded (close-on-exec)
  close(pipeFd[0]);
  // Success needs the intermediate child to exit 0, meaning the fork worked, and no errno to have
  // arrived.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n <= 0;
}

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code)); }

}  // namespace

void SetShellOpenerForTesting(const std::string& opener) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = opener;
}

}  // namespace vq::shell

using namespace vq::shell;

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory, INT) {
  std::string file = Native(lpFile);
  std::string verb = Native(lpOperation);
  std::string dir = Native(lpDirectory);
  if (file.empty()) return Result(SE_ERR_FNF);
  if (!verb.empty() && verb != "open") return Result(SE_ERR_NOASSOC);
  std::string opener;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    opener = g_opener.empty() ? "xdg-open" : g_opener;
  }
  if (IsUrl(file)) return Result(SpawnDetached({opener, file}, "") ? 42 : SE_ERR_NOASSOC);
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    // The folder is the text before the last slash. A relative name like "x.txt" has an empty
    // folder, so it gives SE_ERR_FNF.
    std::string folder = file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/'));
    struct stat fs {};
    return Result(!folder.empty() && stat(folder.c_str(), &fs) != 0 ? SE_ERR_PNF : SE_ERR_FNF);
  }
  // Any value above 32 means success.
  if (S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) {
    std::vector<std::string> args{file};
    for (std::string& p : SplitParameters(Native(lpParameters))) args.push_back(std::move(p));
    return Result(SpawnDetached(args, dir) ? 42 : SE_ERR_OOM);
  }
  // Other existing files, directories included, go to the opener.
  return Result(SpawnDetached({opener, file}, "") ? 42 : SE_ERR_NOASSOC);
}
