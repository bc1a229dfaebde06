// The program killed (SIGKILL) at each stage of each file write of the saves
// of Apply and of Reset: the record file and the strings file each hold
// their old bytes or their new ones, never anything between.  (A killed
// write may leave its hidden temporary file beside the file it was to
// replace.)
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/killed_runs.h"

using namespace vq::test;

namespace {

class KilledSave : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
  }
};

TEST_F(KilledSave, AtEveryWriteOfApplyAndResetEachFileIsOldOrNew) {
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 8);  // a record that differs from the saved one
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "Reset" : "Apply");
    const KilledWrites writes = KillAtEveryWrite({ConfigFile(0), folder_.File("str0.ini")}, [&](auto arm) {
      arm();
      if (reset)
        screen_.display().Then([this] { screen_.display().Click(CentreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
      ClickButton(reset ? dlg_->m_btnReset : dlg_->m_btnApply);
    });
    // Both files were rewritten, each killed before and after its rename.
    EXPECT_GE(writes.killed.size(), 2 * 4u);
    ASSERT_EQ(writes.after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(writes.after[i] != writes.before[i]) << i;
  }
}

}  // namespace
