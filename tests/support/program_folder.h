// A program folder of the test's own: a fresh temporary folder that this
// process takes for the folder of VQ318.exe (vq::SetModuleFileNameForTesting,
// set by the constructor and cleared again by the destructor), holding as
// much of the build's program folder as the test asks for.  Files the test
// writes there afterwards replace the copied ones; the linked folders are
// the build's own and are never written to.
//
//   vq::test::ProgramFolder folder(vq::test::ProgramFiles::kShipped);
//   // the program now reads its profile list from folder.File("str.ini")
//
// One object at a time: the module file name is the process's.  The
// constructor reports a test failure when the build's program folder lacks
// what was asked for.
#pragma once

#include <string>

#include "tests/support/temp_files.h"

namespace vq::test {

// The build's program folder: VQ318_TEST_DIST, which CTest sets for every
// test, else the folder this build writes it to.
std::string DistFolder();

// What a ProgramFolder takes from the build's program folder.
enum class ProgramFiles {
  kNone,     // nothing: the test writes the files it needs
  kSkins,    // Skins, linked
  kShipped,  // every folder (Skins, Update) linked, every data file copied:
             // the profile files, the strings files, record.ini
  kAll,      // as kShipped, and the programs copied too: for a test that
             // starts VQ318.exe from the folder
};

class ProgramFolder : public TempFolder {
 public:
  explicit ProgramFolder(ProgramFiles files = ProgramFiles::kNone);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // VQ318.exe in the folder: the program file name this process has.
  std::string Program() const { return File("VQ318.exe"); }
};

}  // namespace vq::test
