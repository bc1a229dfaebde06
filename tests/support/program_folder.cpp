/*
 * Builds a test's program folder. The constructor names this folder's VQ318.exe as the process's
 * module file name, then links or copies from the build's program folder as the ProgramFiles value
 * asks. Each missing source and each file-system error is reported as a non-fatal test failure.
 * The destructor clears the module file name.
 */
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/paths.h"

namespace vq::test {

namespace fs = std::filesystem;

namespace {

// A program of the folder (VQ318.exe, vq318-simbus): an executable file.
bool IsProgram(const fs::directory_entry& entry) {
  // Only the owner's execute bit counts, and status() follows a link to its target.
  return (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

std::string DistFolder() {
  // An empty value counts as unset, so the folder fixed at build time is used.
  const char* dist = std::getenv("VQ318_TEST_DIST");
  return dist && *dist ? dist : VQ_TEST_DIST_DIR;
}

ProgramFolder::ProgramFolder(ProgramFiles files) {
  // Set even for kNone, so the program takes this folder as its own whether or not anything is
  // copied into it.
  SetModuleFileNameForTesting(WFile("VQ318.exe"));
  if (files == ProgramFiles::kNone) return;
  const fs::path dist = DistFolder();
  std::error_code ec;
  if (files == ProgramFiles::kSkins) {
    EXPECT_TRUE(fs::is_directory(dist / "Skins")) << "the program folder has no skins: " << dist;
    // The error_code overload reports a failed link as a test failure instead of throwing out of
    // the constructor.
    fs::create_directory_symlink(dist / "Skins", File("Skins"), ec);
    EXPECT_FALSE(ec) << ec.message();
    return;
  }
  EXPECT_TRUE(fs::exists(dist / "str.ini")) << "the program folder lacks its shipped data: " << dist;
  // Directories become links and files become copies; kShipped skips executables. A missing dist
  // makes the iterator set ec and yield no entries, which the check after the loop reports.
  for (const fs::directory_entry& entry : fs::directory_iterator(dist, ec)) {
    const fs::path to = fs::path(path()) / entry.path().filename();
    if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), to, ec);
    else if (files == ProgramFiles::kAll || !IsProgram(entry))
      fs::copy_file(entry.path(), to, ec);
    EXPECT_FALSE(ec) << entry.path() << ": " << ec.message();
  }
  // Catches an error from opening dist, which ends the loop before any entry.
  EXPECT_FALSE(ec) << dist << ": " << ec.message();
}

ProgramFolder::~ProgramFolder() { SetModuleFileNameForTesting(L""); }

}  // namespace vq::test
