// The macro managers when record.ini cannot be written (a full disk,
// imitated at the atomic write) or is not text: a New that cannot be saved
// shows one box naming record.ini and the reason, the manager keeps the new
// name and its OK saves it once there is room; a damaged store is kept
// aside and replaced by the first write, so a new macro is there at the
// next start.
#include <cerrno>

#include "macro/gun_macro_manager.h"
#include "platform/ini/atomic_file.h"
#include "platform/user/inspect.h"
#include "tests/macro_manager/macro_fixture.h"

namespace vq::test {
namespace {

using Steps = std::vector<std::wstring>;

class FailedStore : public MacroTest {
 protected:
  void TearDown() override {
    vq::SetAtomicWriteHookForTesting({});
    vq::ResetGunMacroManagerForTesting();
    MacroTest::TearDown();
  }
  static void FailStoreWrites(int error) {
    vq::SetAtomicWriteHookForTesting([error](vq::AtomicWriteStage stage, const std::string& temp) {
      return stage == vq::AtomicWriteStage::kWrite && temp.find("/.record.ini.tmp") != std::string::npos ? error : 0;
    });
  }
  // A step for the box then open: its text read, its OK clicked.
  std::function<void()> ReadBoxAndClickOk(std::wstring& text, int& boxes) {
    return [this, &text, &boxes] {
      HWND box = GetActiveWindow();
      if (GetDlgItem(box, IDOK) == nullptr) return;
      text = vq::MessageBoxText(box);
      ++boxes;
      screen_.display().Click(CentreOf(GetDlgItem(box, IDOK)));
    };
  }
  // A manager opened by a click on its header; `steps` run in its modal
  // loop one after another, the last one closes it.
  void Run(CBitmapBtn& header, const std::vector<std::function<void()>>& steps) {
    AppState().m_strRecordIni = ini_.c_str();
    for (const auto& step : steps) screen_.display().Then(step);
    ClickButton(header);
    EXPECT_EQ(screen_.display().PendingSteps(), 0u);
    screen_.display().ClearSteps();
  }
};

TEST_F(FailedStore, ANewThatCannotBeSavedIsShownOnceAndKeptForTheOk) {
  Start();
  struct Case {
    const char* name;
    bool gun;
  };
  for (const Case c : {Case{"macro manager", false}, Case{"gun manager", true}}) {
    SCOPED_TRACE(c.name);
    WriteStore({{L"Macro_1", {L"A   Dn"}}}, {L"Gun_1"});
    std::string before;
    std::wstring added;
    std::wstring text;
    int boxes = 0;
    auto names = [&]() -> CListBox& { return c.gun ? CDlgMacroGunMan::Open()->m_listNames : Manager().m_listNames; };
    auto clickNew = [&] {
      if (c.gun)
        screen_.display().Click(CentreOf(CDlgMacroGunMan::Open()->m_btnNew.m_hWnd));
      else
        ClickIn(g_rcMacroNew);
    };
    auto clickOk = [&] {
      if (c.gun)
        screen_.display().Click(CentreOf(CDlgMacroGunMan::Open()->m_btnOk.m_hWnd));
      else
        ClickIn(g_rcMacroOk);
    };
    auto failNew = [&] {
      before = ReadBytes(folder_.File("record.ini"));
      FailStoreWrites(ENOSPC);
      clickNew();
    };
    auto okWithRoom = [&] {
      // Nothing written; the new name stays in the window.
      EXPECT_EQ(ReadBytes(folder_.File("record.ini")), before);
      ASSERT_EQ(names().GetCount(), 2);
      added = Lines(names()).back();
      vq::SetAtomicWriteHookForTesting({});
      clickOk();
    };
    Run(c.gun ? dlg_->m_btnHdrGun : dlg_->m_btnHdrMacro, {failNew, ReadBoxAndClickOk(text, boxes), okWithRoom});
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(text.find(ini_), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"The disk is full."), std::wstring::npos) << text;
    EXPECT_EQ(ReadMacroList(ini_, c.gun ? kGunMacroListSection : kMacroListSection).back(), added);
    vq::ResetGunMacroManagerForTesting();
  }
}

// One NUL byte after the store: the new macro is written into a new
// record.ini that keeps every macro, and the old one is kept aside.
TEST_F(FailedStore, ADamagedStoreIsKeptAsideAndTheNewMacroSaved) {
  Start();
  WriteStore({{L"Macro_1", {L"A   Dn"}}});
  const std::string damaged = ReadBytes(folder_.File("record.ini")) + std::string(1, '\0');
  WriteBytes(folder_.File("record.ini"), damaged);
  RunManager({
      [&] { ClickIn(g_rcMacroNew); },
      [&] { ClickIn(g_rcMacroOk); },
  });
  EXPECT_EQ(Names(), (Steps{L"Macro_1", L"Macro_2"}));
  EXPECT_EQ(ReadMacro(ini_, L"Macro_1").items.ToVector(), Steps{L"A   Dn"});
  EXPECT_EQ(ReadBytes(folder_.File("record.ini.damaged")), damaged);
}

}  // namespace
}  // namespace vq::test
