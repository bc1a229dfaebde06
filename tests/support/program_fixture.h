// The program's part of the test kit (library vq_program_test_support):
// every global of VQ318's modules put back at once, and the fixture that the
// tests of VQ318's windows build on.
//
//   class KeyCapture : public vq::test::ProgramTest {};
//   TEST_F(KeyCapture, ...) {
//     ... make the window; drive it with the window kit's input ...
//     vq::test::SaveScreenshot("start");
//     EXPECT_TRUE(vq::test::EveryImageLoaded());
//   }
//
// UI thread of the test only.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/program_folder.h"
#include "tests/support/window_kit.h"

namespace vq::test {

// Every module's reset of VQ318 (vq::Reset...ForTesting of the main window,
// the device link, the profile, the texts, the controls, and the layer's
// tray, image record and pointer-setting faults), the main window's first
// so that its reader thread ends before the device link closes.  The
// program file name and the pointer settings' files are the test's
// settings, not globals: ProgramFolder and ProgramTest set them.  A module
// that gets a reset adds it here.
void ResetProgramGlobals();

// A fresh headless screen under a virtual clock at 5000 ms, a program folder
// of the test's own (the skins unless the derived fixture asks for other
// files), the pointer settings kept in it (config/pointer.ini and
// session/pointer.ini) and the program's dialog templates registered.
// SetUp and TearDown put every global back (ResetProgramGlobals);
// TearDown first destroys the top-level windows the test left.  A fixture
// whose window ends the process from its destroy handler (the main window)
// takes that window away itself before.
class ProgramTest : public testing::Test {
 protected:
  explicit ProgramTest(ProgramFiles files = ProgramFiles::kSkins) : folder_(files) {}

  void SetUp() override;
  void TearDown() override;

  // Destroys every top-level window and runs the queue.
  static void DestroyTopWindows();

  HeadlessScreen screen_{5000};
  ProgramFolder folder_;
};

}  // namespace vq::test
