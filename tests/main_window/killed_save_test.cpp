// The program killed (SIGKILL) at each stage of each file write of the saves
// of Apply and of Reset: the record file and the strings file each hold
// their old bytes or their new ones, never anything between.  The operation
// runs in a child process that the write hook kills at its n-th stage; the
// last child, which the hook lets through, writes the new files.  (A killed
// write may leave its hidden temporary file beside the file it was to
// replace.)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ini/atomic_file.h"
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class KilledSave : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
    Start();
  }
  void KillAtEveryWrite(const std::function<void()>& run);
};

void KilledSave::KillAtEveryWrite(const std::function<void()>& run) {
  const std::vector<std::string> files = {ConfigFile(0), folder_.File("str0.ini")};
  std::vector<std::string> old;
  for (const std::string& f : files) old.push_back(ReadBytes(f));

  std::vector<std::vector<std::string>> afterKill;  // the files after each killed run
  for (int killAt = 0;; ++killAt) {
    SCOPED_TRACE("killed at write stage " + std::to_string(killAt));
    for (std::size_t i = 0; i < files.size(); ++i) WriteBytes(files[i], old[i]);
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);  // a hang ends the child, and the test fails
      int stage = 0;
      vq::SetAtomicWriteHookForTesting([&stage, killAt](vq::AtomicWriteStage, const std::string&) {
        if (stage++ == killAt) raise(SIGKILL);
        return 0;
      });
      run();
      _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    std::vector<std::string> now;
    for (const std::string& f : files) now.push_back(ReadBytes(f));
    if (killed) {
      afterKill.push_back(now);
      continue;
    }
    // The run that was let through wrote the new files.
    for (std::size_t i = 0; i < files.size(); ++i) ASSERT_NE(now[i], old[i]) << files[i];
    for (std::size_t k = 0; k < afterKill.size(); ++k) {
      for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(afterKill[k][i] == old[i] || afterKill[k][i] == now[i]) << files[i] << " after kill " << k;
    }
    // Each write has its stages; both files were killed before and after their rename.
    EXPECT_GE(afterKill.size(), 2 * 4u);
    EXPECT_EQ(afterKill.front(), old);
    EXPECT_EQ(afterKill.back(), now);
    return;
  }
}

TEST_F(KilledSave, AtEveryWriteOfApplyAndResetEachFileIsOldOrNew) {
  ClickButton(dlg_->m_btnHdrAxis);
  DragSliderTo(dlg_->m_markerX, 8);  // a record that differs from the saved one
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "Reset" : "Apply");
    KillAtEveryWrite([&] {
      if (reset)
        screen_.display().Then([this] { screen_.display().Click(CentreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
      ClickButton(reset ? dlg_->m_btnReset : dlg_->m_btnApply);
    });
  }
}

}  // namespace
