// Model-based sequences: a user's data stays with its name through any
// sequence of actions, mouse unplugs, restarts, kills and damaged files.
//
// A seeded generator plays random sequences of steps on the real windows by
// the user's input (sliders, the assignment menu and key dialog, Apply,
// Cancel, Reset, the profile list's New, Copy, Delete, rename, import,
// export and close, the Macro Manager's and the Gun Manager's New, delete,
// rename and record with OK or Cancel, a macro bound by the picker, unplug
// and plug, quit and start again, SIGKILL at a file step in a forked child,
// a strings file damaged between runs) and
// checks after every step against an independent model
// (sequence_model.h): each name's files hold exactly its last-applied
// settings, the window shows what the model says, the mouse after Apply
// holds the current profile, every file is whole.  A failing sequence is
// shrunk to a short list of steps and printed as rows to paste into the
// table of Regressions() below.
//
// Running it:
//   VQ_SEQUENCE_SECONDS=3600 build/tests/sequence/sequence_tests
//       plays random sequences for an hour (default 50 s, 30 s in the
//       sanitizers' build: with the regression rows about a minute in all,
//       the number of sequences played being what fits);
//   VQ_SEQUENCE_SHRINK_SECONDS=300 gives a failing sequence's shrinking
//       that long (default 90 s);
//   VQ_SEQUENCE_SEED=1234 plays from that seed on (default 1; the seed of a
//       failing sequence is printed with it);
//   VQ_SEQUENCE_ALLOW=cancelKeepsCaptions,... clears those switches of
//       Avoid (sequence_model.h), for a branch that mends their faults;
//   VQ_SEQUENCE_STEPS=60 sets the steps per sequence (default 40).
// A printed sequence replays as a row of Regressions() (its fault named, or
// "new").  Rows of a known fault whose mend is not yet on main stay skipped
// while the switch of Avoid (sequence_model.h) that keeps the generator off
// it is set; clear the switch when the mend lands.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "macro/gun_macro_manager.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"
#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "platform/shell/tray.h"
#include "platform/user/inspect.h"
#include "profile/profile_list_files.h"
#include "tests/assign_menu/assign_fixture.h"
#include "tests/profile_list/profile_list_fixture.h"
#include "tests/sequence/sequence_model.h"
#include "tests/support/killed_runs.h"

using namespace vq::test;
using namespace vq::test::sequence;

namespace {

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The random sequences' time when VQ_SEQUENCE_SECONDS does not say: with
// the other tests of this file about a minute in all, in the normal build
// and in the sanitizers' (where the regression rows take 20 s).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSeconds = 30;
#else
constexpr int kDefaultSeconds = 50;
#endif

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// VQ_SEQUENCE_ALLOW=cancelKeepsCaptions,killInListSave clears those
// switches: for a branch that mends their faults.
void ClearAvoidSwitches(Avoid& avoid) {
  const char* allowed = std::getenv("VQ_SEQUENCE_ALLOW");
  const std::string list = allowed ? "," + std::string(allowed) + "," : "";
  const std::pair<const char*, bool Avoid::*> switches[] = {
      {"cancelledImportThenApply", &Avoid::cancelledImportThenApply},
      {"resetKeepsStaleBackup", &Avoid::resetKeepsStaleBackup},
      {"cancelKeepsCaptions", &Avoid::cancelKeepsCaptions},
      {"killInListSave", &Avoid::killInListSave},
      {"damagedFileNotReplaced", &Avoid::damagedFileNotReplaced},
      {"killBetweenApplyFiles", &Avoid::killBetweenApplyFiles},
      {"renameLeavesCaptions", &Avoid::renameLeavesCaptions},
      {"killInMacroDelete", &Avoid::killInMacroDelete},
      {"importIntoMovedLine", &Avoid::importIntoMovedLine},
      {"exportAfterImport", &Avoid::exportAfterImport},
      {"renameOverDamagedStrings", &Avoid::renameOverDamagedStrings},
  };
  for (const auto& [name, field] : switches)
    if (list.find("," + std::string(name) + ",") != std::string::npos) avoid.*field = false;
}

std::string Sequence(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& step : steps) text += "    " + StepText(step) + "\n";
  return text;
}

// What a run of a sequence found.
struct Outcome {
  bool failed = false;
  size_t at = 0;  // the step (of those played) after which a check failed
  std::string what;
  std::vector<Step> played;  // the steps the model allowed, in order
};

class SequenceTest : public ProfileListKit<AssignMenuTest> {
 protected:
  using Base = ProfileListKit<AssignMenuTest>;

  void SetUp() override {
    Base::SetUp();
    ClearAvoidSwitches(avoid_);
    PlugMouse();
    WriteProfiles({L"A", L"B"}, 0);
    WriteBytes(folder_.File("broken.bin"), "broken");
    for (const auto& entry : std::filesystem::directory_iterator(folder_.File("")))
      if (entry.is_regular_file()) snapshot_[entry.path().string()] = ReadBytes(entry.path().string());
  }
  void TearDown() override {
    StopProgram();
    if (!plugged_) PlugMouse();
    Base::TearDown();
  }

  // ---- the program ----

  // The program ended: its windows destroyed, every global put back.
  void StopProgram() {
    screen_.display().ClearSteps();
    StopMainWindow();
  }
  // The program folder as the sequence starts, the mouse plugged in.
  void Fresh() {
    StopProgram();
    for (const auto& entry : std::filesystem::directory_iterator(folder_.File("")))
      if (entry.is_regular_file() && !snapshot_.count(entry.path().string())) std::filesystem::remove(entry.path());
    for (const auto& [path, bytes] : snapshot_) WriteBytes(path, bytes);
    if (!plugged_) Plug();
  }
  void Plug() {
    PlugMouse();
    plugged_ = true;
  }
  void Unplug() {
    UnplugMouse();
    plugged_ = false;
  }
  void RestoreFromTray() {
    vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK);
    PumpProgram();
  }

  // ---- the user's input, one small function per action ----

  // Steps that close a window nobody expected (a message box, a dialog),
  // noting it, so that a sequence never waits in a modal loop for input.
  void Guard() {
    for (int i = 0; i < 5; ++i)
      screen_.display().Then([this] {
        HWND w = GetActiveWindow();
        wchar_t title[256] = {};
        if (w) GetWindowTextW(w, title, 256);
        unexpected_ += "an unexpected window \"" + Narrow(title) + "\" " + Narrow(vq::MessageBoxText(w)) + "; ";
        for (int id : {IDCANCEL, IDNO, IDOK})
          if (HWND button = w && w != hMain_ ? GetDlgItem(w, id) : nullptr) {
            screen_.display().Click(CentreOf(button));
            return;
          }
        screen_.display().Key(VK_ESCAPE);
      });
  }
  void OpenSensitivity() {
    if (dlg_->m_bSensCollapsed) ClickButton(dlg_->m_btnHdrAxis);
  }
  void OpenAssignment() {
    if (dlg_->m_bAssignCollapsed) ClickButton(dlg_->m_btnHdrAssign);
  }
  void AnswerBox(int id) {
    screen_.display().Then([this, id] { screen_.display().Click(CentreOf(GetDlgItem(GetActiveWindow(), id))); });
  }
  // The list's context menu on the selected line, item `item`; the file
  // dialog it opens gets `file` typed, then Return, or Esc when empty.
  void ListMenuWithFile(int item, const std::wstring& file) {
    vq::HeadlessDisplay& d = screen_.display();
    d.Then([&d, item] {
      std::vector<HWND> menus = MenuWindows();
      if (menus.size() != 1) return;
      RECT rc{};
      GetWindowRect(menus[0], &rc);
      d.Click({rc.left + 30, rc.top + 3 + 20 * item + 10});
    });
    if (file.empty())
      d.Then([&d] { d.Key(VK_ESCAPE); });
    else
      d.Then([file] { Type(file); }).Then([&d] { d.Key(VK_RETURN); });
    // Saving over a file asks first: yes.
    if (item == 4 && Exists(folder_.File(Narrow(file))))
      d.Then([&d] { d.Click(CentreOf(GetDlgItem(GetActiveWindow(), IDYES))); });
    Guard();
    ClickAt(LineCentre(List().m_list.GetCurSel()), 1);
    PumpProgram();
  }

  // ---- the Macro Manager ----

  CMacroProgramDialog& Manager() { return dlg_->m_dlgMacroManager; }
  void InManager(const RECT& rc) {
    screen_.display().Click(ScreenPoint(Manager().m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
  }
  POINT LineOf(CListBox& list, int i) {
    RECT rc{};
    list.GetItemRect(i, &rc);
    return ScreenPoint(list.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  // The manager opened from its header, `steps` run in it one after
  // another, then OK or Cancel.
  void RunManager(const std::vector<std::function<void()>>& steps, bool cancel) {
    for (const auto& step : steps) screen_.display().Then(step);
    screen_.display().Then([this, cancel] { InManager(cancel ? g_rcMacroCancel : g_rcMacroOk); });
    Guard();
    ClickButton(dlg_->m_btnHdrMacro);
    PumpProgram();
  }
  // The Gun Manager opened from its header, the same way; its buttons are
  // found by their places.
  void RunGunManager(const std::vector<std::function<void()>>& steps, bool cancel) {
    for (const auto& step : steps) screen_.display().Then(step);
    screen_.display().Then([this, cancel] { InGun(cancel ? POINT{381, 402} : POINT{325, 402}); });
    Guard();
    ClickButton(dlg_->m_btnHdrGun);
    PumpProgram();
  }
  void InGun(POINT client) { screen_.display().Click(ScreenPoint(g_hGunRecordWnd, client)); }
  POINT GunLine(int i) {
    HWND list = GetDlgItem(g_hGunRecordWnd, IDC_GUN_NAME_LIST);
    RECT rc{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    return ScreenPoint(list, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  // The steps of a manager's session on line `line` of the names at `at`.
  std::vector<std::function<void()>> RenameSteps(const std::function<POINT()>& at, int name) {
    return {[this, at] { screen_.display().Click(at()); },
            [this, at] {
              screen_.display().Click(at());
              screen_.display().Click(at());
            },
            [this, name] {
              screen_.display().Key(VK_END);
              for (int i = 0; i < 24; ++i) screen_.display().Key(VK_BACK);
              Type(kMacroNames[name]);
              screen_.display().Key(VK_TAB);
            }};
  }
  std::vector<std::function<void()>> RecordSteps(const std::function<POINT()>& at, const std::function<void()>& record,
                                                 WORD vk) {
    return {[this, at] { screen_.display().Click(at()); }, record, [this, vk] { screen_.display().KeyEvent(vk, true); },
            [this, vk] {
              screen_.clock().Advance(60);
              screen_.display().KeyEvent(vk, false);
            },
            record};
  }

  // The macro picker: the active window while it runs.
  static HWND Picker() {
    HWND h = GetActiveWindow();
    return h && GetDlgItem(h, IDC_MACRO_PICK_NAME) ? h : nullptr;
  }
  static POINT InPicker(const RECT& rc) {
    return ScreenPoint(Picker(), {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }

  void Drive(const Step& step) {
    switch (step.act) {
      case Act::kSlider:
        OpenSensitivity();
        WaitVirtual(GetDoubleClickTime() + 10);  // a drag of its own, not a double click
        DragSliderTo(step.a ? dlg_->m_markerY : dlg_->m_markerX, step.b);
        break;
      case Act::kAssignKey:
        OpenAssignment();
        ShowPageOf(kButton);
        ScheduleMenuPath({kItemKey});
        ScheduleKeyDialog({{kKeys[step.a].vk, 0}}, {}, kKeyOk);
        Guard();
        ClickButton(dlg_->m_btnAssign[kButton]);
        Pump();
        break;
      case Act::kAssignFunction:
        OpenAssignment();
        ShowPageOf(kButton);
        ScheduleMenuPath({kFunctions[step.a].menuItem});
        Guard();
        ClickButton(dlg_->m_btnAssign[kButton]);
        Pump();
        break;
      case Act::kApply:
      case Act::kApplyInList:
        Guard();
        ClickButton(dlg_->m_btnApply);
        PumpProgram();
        break;
      case Act::kCancel:
        ClickButton(dlg_->m_btnCancel);
        RestoreFromTray();
        break;
      case Act::kResetYes:
      case Act::kResetNo:
        AnswerBox(step.act == Act::kResetYes ? IDOK : IDCANCEL);
        Guard();
        ClickButton(dlg_->m_btnReset);
        PumpProgram();
        break;
      case Act::kOpenList:
        ClickButton(dlg_->m_btnConfig);
        PumpProgram();
        break;
      case Act::kSelect: ClickLine(step.a); break;
      case Act::kNew:
        Guard();
        ClickNew();
        break;
      case Act::kCopy: ChooseFromMenu(List().m_list.GetCurSel(), 2); break;
      case Act::kDelete: ClickDelete(); break;
      case Act::kRename: Rename(step.a, kNames[step.b]); break;
      case Act::kImport:
        ListMenuWithFile(3, step.a == 0   ? L""
                            : step.a == 1 ? L"broken.bin"
                                          : L"exp" + std::to_wstring(step.a - 2) + L".bin");
        break;
      case Act::kExport: ListMenuWithFile(4, L"exp" + std::to_wstring(step.a) + L".bin"); break;
      case Act::kCloseList:
        ClickClose();
        PumpProgram();
        break;
      case Act::kUnplug: Unplug(); break;
      case Act::kPlug:
        Plug();
        RestoreFromTray();
        break;
      case Act::kRestart:
        StopProgram();
        Start();
        break;
      case Act::kKill: break;  // Kill() below
      case Act::kMacroNew: RunManager({[this] { InManager(g_rcMacroNew); }}, step.c); break;
      case Act::kMacroDelete:
        RunManager({[this, step] { screen_.display().Click(LineOf(Manager().m_listNames, step.a)); },
                    [this] { InManager(g_rcMacroDelete); }},
                   step.c);
        break;
      case Act::kMacroRename:
        RunManager(RenameSteps([this, step] { return LineOf(Manager().m_listNames, step.a); }, step.b), step.c);
        break;
      case Act::kMacroRecord:
        RunManager(
            RecordSteps([this, step] { return LineOf(Manager().m_listNames, step.a); },
                        [this] { screen_.display().Click(CentreOf(Manager().m_btnRecord.m_hWnd)); }, kKeys[step.b].vk),
            step.c);
        break;
      case Act::kGunNew: RunGunManager({[this] { InGun({48, 376}); }}, step.c); break;
      case Act::kGunDelete:
        RunGunManager({[this, step] { screen_.display().Click(GunLine(step.a)); },
                       [this] {
                         InGun({108, 376});
                       }},
                      step.c);
        break;
      case Act::kGunRename: RunGunManager(RenameSteps([this, step] { return GunLine(step.a); }, step.b), step.c); break;
      case Act::kGunRecord:
        RunGunManager(RecordSteps([this, step] { return GunLine(step.a); },
                                  [this] {
                                    InGun({340, 100});
                                  },
                                  kKeys[step.b].vk),
                      step.c);
        break;
      case Act::kAssignMacro: {
        OpenAssignment();
        ShowPageOf(kMacroButton);
        ScheduleMenuPath({kItemMacro});
        vq::HeadlessDisplay& d = screen_.display();
        d.ThenWhen([] { return Picker() != nullptr; }, [&d] { d.Click(InPicker(g_rcPickBox)); })
            .Then([this, step] {
              HWND list = GetDlgItem(Picker(), IDC_MACRO_PICK_LIST);
              if (list) ClickListLine(list, step.a);
            })
            .Then([&d] { d.Click(InPicker(g_rcPickOk)); });
        Guard();
        ClickButton(dlg_->m_btnAssign[kMacroButton]);
        Pump();
        break;
      }
      case Act::kDamageStrings: {
        StopProgram();
        std::mt19937 random(static_cast<unsigned>(step.a + 1));
        std::string bytes(2048, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        bytes[0] = '\0';  // no text
        WriteBytes(StringsFile(step.a), bytes);
        damaged_[step.a] = bytes;
        Start();
        break;
      }
    }
    screen_.display().ClearSteps();
  }

  // ---- what the program holds against the model ----

  static std::string Mismatch(const std::string& what, const std::string& got, const std::string& want) {
    return what + ": " + got + ", the model says " + want;
  }
  static std::string SettingsText(int sx, int sy, int kind, int key) {
    return "sensitivity " + std::to_string(sx) + "/" + std::to_string(sy) + " kind " + std::to_string(kind) + " key " +
           std::to_string(key);
  }
  static std::string CompareRecord(const std::string& what, const ProfileSettings& r, const Settings& s,
                                   const std::vector<std::wstring>* macroNames = nullptr) {
    const int kind = r.m_abyButtonKind[kButton], key = r.m_abyKeyCode[kButton];
    if (r.m_bySensitivityX != s.sensX || r.m_bySensitivityY != s.sensY || kind != s.kind || key != s.key)
      return Mismatch(what, SettingsText(r.m_bySensitivityX, r.m_bySensitivityY, kind, key),
                      SettingsText(s.sensX, s.sensY, s.kind, s.key));
    const int macroKind = r.m_abyButtonKind[kMacroButton];
    if (macroKind != s.macroKind)
      return Mismatch(what + ": button 4's kind", std::to_string(macroKind), std::to_string(s.macroKind));
    if (macroKind != kKindMacro || !macroNames) return "";
    const int slot = r.m_abyMacroSlot[kMacroButton];
    if (slot >= 5 || r.m_abyMacroSlotInUse[slot] != 1 || r.m_abyMacroSlotButton[slot] != kMacroButton ||
        r.m_abyMacroSlotIsGun[slot] != 0)
      return what + ": button 4's macro slot " + std::to_string(slot) + " is not bound to it";
    const size_t position = r.m_abyMacroSlotIndex[slot];
    const std::wstring name = position < macroNames->size() ? (*macroNames)[position] : L"(none)";
    if (name != s.macro) return Mismatch(what + ": button 4's macro", Narrow(name), Narrow(s.macro));
    return "";
  }
  // Captions against the model's; an unknown one (its file was damaged)
  // is learnt from what the program shows.
  static std::string CompareCaptions(const std::string& what, const std::function<std::wstring(int)>& caption,
                                     Captions& want) {
    for (int k = 0; k < 12; ++k) {
      std::optional<std::wstring>& w = want[static_cast<size_t>(k)];
      const std::wstring got = caption(k);
      if (!w) w = got;
      if (got != *w) return Mismatch(what + " caption " + std::to_string(k + 1), Narrow(got), Narrow(*w));
    }
    return "";
  }
  std::wstring SavedCaptionOf(const std::string& file, int k) const {
    return Value(CaptionSection(), L"Item" + std::to_wstring(k + 1), std::wstring(file.begin(), file.end()));
  }

  std::string CheckMacroList(const std::vector<Model::Macro>& macros, const std::wstring& section,
                             std::vector<std::wstring>& names) {
    const std::wstring ini = folder_.WFile("record.ini");
    names = ReadMacroList(ini, section);
    std::vector<std::wstring> want;
    for (const Model::Macro& macro : macros) want.push_back(macro.name);
    if (names != want) {
      std::string got, w;
      for (const auto& n : names) got += Narrow(n) + ",";
      for (const auto& n : want) w += Narrow(n) + ",";
      return Mismatch("record.ini's " + Narrow(section), got, w);
    }
    for (const Model::Macro& macro : macros) {
      const std::vector<std::wstring> steps = ReadMacro(ini, macro.name).items.ToVector();
      if (steps != macro.steps) {
        std::string got, w;
        for (const auto& n : steps) got += Narrow(n) + ",";
        for (const auto& n : macro.steps) w += Narrow(n) + ",";
        return Mismatch("the steps of " + Narrow(macro.name), got, w);
      }
    }
    return "";
  }

  std::string CheckFiles(Model& m) {
    std::vector<std::wstring> macroNames, gunNames;
    if (std::string e = CheckMacroList(m.macros, kMacroListSection, macroNames); !e.empty()) return e;
    if (std::string e = CheckMacroList(m.gunMacros, kGunMacroListSection, gunNames); !e.empty()) return e;
    const std::wstring str = folder_.WFile("str.ini");
    const std::vector<std::wstring> listed = ListedNames();
    if (listed != m.Names()) {
      std::string got, want;
      for (const auto& n : listed) got += Narrow(n) + ",";
      for (const auto& n : m.Names()) want += Narrow(n) + ",";
      return Mismatch("str.ini lists", got, want);
    }
    const std::wstring current = Value(L"Profile", L"CurProfileName", str);
    if (current != m.ProfileOf(m.currentId).name)
      return Mismatch("str.ini's current name", Narrow(current), Narrow(m.ProfileOf(m.currentId).name));
    for (size_t n = 0; n < m.profiles.size(); ++n) {
      Profile& p = m.profiles[n];
      const std::string what = "the files of \"" + Narrow(p.name) + "\" (" + std::to_string(n) + ")";
      const std::optional<ProfileSettings> record = RecordOf(static_cast<int>(n));
      if (!record) return what + ": no whole profile file";
      if (std::string e = CompareRecord(what, *record, p.applied, &macroNames); !e.empty()) return e;
      const std::string strings = StringsFile(static_cast<int>(n));
      const auto damaged = damaged_.find(static_cast<int>(n));
      if (damaged != damaged_.end() && Exists(strings) && ReadBytes(strings) == damaged->second) {
        const bool unknown = std::all_of(p.applied.captions.begin(), p.applied.captions.end(),
                                         [](const auto& c) { return !c.has_value(); });
        if (unknown) continue;
        return what + ": the damaged strings file was not replaced when its captions were saved";
      }
      if (std::string e = CompareCaptions(
              what, [&](int k) { return SavedCaptionOf(strings, k); }, p.applied.captions);
          !e.empty())
        return e;
    }
    for (size_t n = m.profiles.size(); n < kMaxProfiles; ++n)
      if (Exists(ConfigFile(static_cast<int>(n))) || Exists(StringsFile(static_cast<int>(n))))
        return "files of index " + std::to_string(n) + " beyond the list";
    for (auto& [k, s] : m.exports) {
      const std::string bin = folder_.File("exp" + std::to_string(k) + ".bin");
      const std::string bytes = Exists(bin) ? ReadBytes(bin) : "";
      if (bytes.size() != kProfileConfigFileSize) return "exp" + std::to_string(k) + ".bin is not whole";
      ProfileSettings record{};
      std::memcpy(&record, bytes.data() + 1, sizeof record);
      if (std::string e = CompareRecord("exp" + std::to_string(k) + ".bin", record, s); !e.empty()) return e;
      const std::string ini = folder_.File("exp" + std::to_string(k) + ".ini");
      if (std::string e = CompareCaptions(
              "exp" + std::to_string(k) + ".ini", [&](int i) { return SavedCaptionOf(ini, i); }, s.captions);
          !e.empty())
        return e;
    }
    return "";
  }

  std::string CheckWindow(Model& m) {
    if (!m.connected) return IsWindowVisible(hMain_) ? "the window shows without the mouse" : "";
    if (!IsWindowVisible(hMain_)) return "the window is hidden";
    const std::vector<std::wstring> macroNames = ReadMacroList(folder_.WFile("record.ini"), kMacroListSection);
    if (std::string e = CompareRecord("the window's record", g_Profile, m.working, &macroNames); !e.empty()) return e;
    if (std::string e = CompareCaptions(
            "the window's", [&](int k) { return std::wstring(dlg_->m_btnAssign[k].m_strText); }, m.working.captions);
        !e.empty())
      return e;
    if ((g_pConfigDialog != nullptr) != m.listOpen) return m.listOpen ? "the list is not open" : "the list is open";
    if (!m.listOpen) {
      if (AppState().m_nCurProfile != m.IndexOf(m.currentId))
        return Mismatch("the current profile", std::to_string(AppState().m_nCurProfile),
                        std::to_string(m.IndexOf(m.currentId)));
      if (dlg_->m_markerX.m_nPos != m.working.sensX || dlg_->m_markerY.m_nPos != m.working.sensY)
        return Mismatch("the sliders",
                        std::to_string(dlg_->m_markerX.m_nPos) + "/" + std::to_string(dlg_->m_markerY.m_nPos),
                        std::to_string(m.working.sensX) + "/" + std::to_string(m.working.sensY));
      return "";
    }
    std::vector<std::wstring> want;
    for (const Line& line : m.lines) want.push_back(line.name);
    if (Lines() != want) {
      std::string got, w;
      for (const auto& n : Lines()) got += Narrow(n) + ",";
      for (const auto& n : want) w += Narrow(n) + ",";
      return Mismatch("the list's lines", got, w);
    }
    if (List().m_list.GetCurSel() != m.sel)
      return Mismatch("the list's selection", std::to_string(List().m_list.GetCurSel()), std::to_string(m.sel));
    return "";
  }

  std::string CheckMouse(const Model& m) {
    const vq::sim::MouseState state = mouse_->State();
    const std::array<BYTE, 2> want{static_cast<BYTE>(m.working.sensX * 20), static_cast<BYTE>(m.working.sensY * 20)};
    if (!state.sensitivity || *state.sensitivity != want)
      return Mismatch("the mouse's sensitivity",
                      state.sensitivity ? std::to_string((*state.sensitivity)[0] / 20) + "/" +
                                              std::to_string((*state.sensitivity)[1] / 20)
                                        : "none",
                      std::to_string(m.working.sensX) + "/" + std::to_string(m.working.sensY));
    if (m.working.kind == kKindKey) {
      const std::array<BYTE, 4> entry = state.KeyEntry(0, kButton);
      if (entry[0] != 0 || entry[2] != m.working.key)
        return Mismatch("the mouse's key of button 3", std::to_string(entry[2]), std::to_string(m.working.key));
    }
    return "";
  }

  // The damaged strings files kept aside once rewritten (or still whole in
  // a strings file: a list save moves a name's files with it); a deleted
  // name's went with it.
  std::string CheckDamagedKept(const Model& m) {
    for (const auto& [n, bytes] : damaged_) {
      if (m.IndexOf(damagedOwner_[n]) < 0) continue;
      const std::string strings = StringsFile(n);
      if (Exists(strings) && ReadBytes(strings) == bytes) continue;
      bool kept = false;
      for (const auto& entry : std::filesystem::directory_iterator(folder_.File(""))) {
        const std::string name = entry.path().filename().string();
        const bool isStrings = name.rfind("str", 0) == 0 && entry.path().extension() == ".ini";
        if ((isStrings || entry.path().extension() == ".damaged") && ReadBytes(entry.path().string()) == bytes)
          kept = true;
      }
      if (!kept) return "the damaged str" + std::to_string(n) + ".ini was replaced without being kept aside";
    }
    return "";
  }

  std::string CheckAll(Model& m, const Step* step) {
    std::string e = unexpected_;
    unexpected_.clear();
    if (e.empty()) e = CheckFiles(m);
    if (e.empty()) e = CheckWindow(m);
    if (e.empty() && step && m.connected &&
        (step->act == Act::kApply || (step->act == Act::kApplyInList && m.listButtonsEnabled)))
      e = CheckMouse(m);
    if (e.empty() && !avoid_.damagedFileNotReplaced) e = CheckDamagedKept(m);
    return e;
  }

  // A kill at a step of a file-writing action, in a forked child; then the
  // program starts again from what the child left: all of it as before
  // the action, or all as after.
  std::string Kill(Model& m, const Step& step) {
    const Act act = static_cast<Act>(step.a);
    Model before = m, after = m;
    after.Do(KilledStep(act));
    before.Restart();
    after.Restart();
    std::vector<Model> candidates{before, after};
    if (avoid_.killBetweenApplyFiles && (act == Act::kApply || act == Act::kResetYes)) {
      // The record written, the strings not yet.
      Model mixed = after;
      mixed.ProfileOf(mixed.currentId).applied.captions = before.ProfileOf(before.currentId).applied.captions;
      mixed.working.captions = mixed.ProfileOf(mixed.currentId).applied.captions;
      candidates.push_back(mixed);
    }
    const bool killed = lastKillKilled_ = KilledInChild([&] {
      KillAtAtomicWriteStage(step.b);  // the list's file steps are stages of its set
      Drive(KilledStep(act));
    });
    StopProgram();
    Start();
    std::string errors;
    for (size_t i = killed ? 0 : 1; i < candidates.size(); ++i) {
      Model candidate = candidates[i];
      const std::string e = CheckFiles(candidate);
      if (e.empty()) {
        m = candidate;
        return "";
      }
      errors += (i == 0 ? "as before: " : i == 1 ? "as after: " : "as after the record: ") + e + "; ";
    }
    return std::string(killed ? "killed" : "not killed") + ", the files are neither as before nor as after: " + errors;
  }

  // ---- playing, generating, shrinking ----

  Outcome Play(const std::vector<Step>& steps) {
    Outcome out;
    damaged_.clear();
    unexpected_.clear();
    Fresh();
    Start();
    Model m;
    if (std::string e = CheckAll(m, nullptr); !e.empty()) return {true, 0, "at the start: " + e, {}};
    for (const Step& step : steps) {
      if (!m.Allowed(step, avoid_)) continue;
      out.played.push_back(step);
      if (step.act == Act::kDamageStrings) damagedOwner_[step.a] = m.profiles[static_cast<size_t>(step.a)].id;
      std::string e;
      if (step.act == Act::kKill) {
        e = Kill(m, step);
      } else {
        Drive(step);
        m.Do(step);
      }
      if (e.empty()) e = CheckAll(m, &step);
      if (!e.empty() || testing::Test::HasFatalFailure()) {
        out.failed = true;
        out.at = out.played.size();
        out.what = e.empty() ? "a fatal failure" : e;
        return out;
      }
    }
    return out;
  }

  Step RandomStep(std::mt19937& random, const Model& m) {
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (;;) {
      Step s{static_cast<Act>(pick(static_cast<int>(Act::kGunRecord) + 1))};
      const int macros = std::max(1, static_cast<int>(m.macros.size()));
      const int guns = static_cast<int>(m.gunMacros.size());
      const int lines = std::max(1, static_cast<int>(m.lines.size()));
      switch (s.act) {
        case Act::kSlider: s = {s.act, pick(2), 1 + pick(11)}; break;
        case Act::kAssignKey: s.a = pick(static_cast<int>(std::size(kKeys))); break;
        case Act::kAssignFunction: s.a = pick(static_cast<int>(std::size(kFunctions))); break;
        case Act::kSelect: s.a = pick(lines); break;
        case Act::kRename:
          s = {s.act, 2 + pick(std::max(1, lines - 2)), pick(static_cast<int>(std::size(kNames)))};
          break;
        case Act::kImport: s.a = pick(2 + static_cast<int>(m.exports.size()) + 1); break;
        case Act::kExport: s.a = pick(3); break;
        case Act::kKill: {
          const Act killable[] = {Act::kApply, Act::kResetYes, Act::kCloseList, Act::kMacroDelete, Act::kGunDelete};
          s.a = static_cast<int>(killable[pick(5)]);
          s.c = s.a == static_cast<int>(Act::kCloseList) ? pick(2) : 0;
          s.b = pick(s.c ? 14 : 20);
          break;
        }
        case Act::kDamageStrings: s.a = pick(static_cast<int>(m.profiles.size())); break;
        case Act::kMacroNew: s.c = pick(2); break;
        case Act::kMacroDelete: s = {s.act, pick(macros), 0, pick(2)}; break;
        case Act::kMacroRename:
          s = {s.act, pick(macros), pick(static_cast<int>(std::size(kMacroNames))), pick(2)};
          break;
        case Act::kMacroRecord: s = {s.act, pick(macros), pick(kRecordKeys), pick(2)}; break;
        case Act::kAssignMacro: s.a = pick(macros); break;
        case Act::kGunNew: s.c = pick(2); break;
        case Act::kGunDelete: s = {s.act, pick(guns), 0, pick(2)}; break;
        case Act::kGunRename: s = {s.act, pick(guns), pick(static_cast<int>(std::size(kMacroNames))), pick(2)}; break;
        case Act::kGunRecord: s = {s.act, pick(guns), pick(kRecordKeys), pick(2)}; break;
        default: break;
      }
      // Rare steps rarer: the restarts and kills cost most.
      if ((s.act == Act::kRestart || s.act == Act::kKill || s.act == Act::kDamageStrings || s.act == Act::kUnplug) &&
          pick(3) != 0)
        continue;
      if (m.Allowed(s, avoid_)) return s;
    }
  }
  std::vector<Step> RandomSequence(unsigned seed, int length) {
    std::mt19937 random(seed);
    Model m;
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
      const Step s = RandomStep(random, m);
      steps.push_back(s);
      if (s.act == Act::kKill)
        m.Restart();  // either way the program starts again
      else
        m.Do(s);
    }
    return steps;
  }
  // The shortest failing sub-list found by removing chunks, then single
  // steps, until `deadline`.
  std::vector<Step> Shrink(std::vector<Step> steps, std::chrono::steady_clock::time_point deadline) {
    auto left = [deadline] { return std::chrono::steady_clock::now() < deadline; };
    for (size_t chunk = steps.size() / 2; chunk >= 1 && left(); chunk /= 2) {
      for (size_t i = 0; i + chunk <= steps.size() && left();) {
        std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i));
        shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(i + chunk), steps.end());
        const Outcome o = Play(shorter);
        if (o.failed) {
          steps = std::vector<Step>(o.played.begin(), o.played.begin() + static_cast<std::ptrdiff_t>(o.at));
        } else {
          i += chunk;
        }
      }
      if (chunk == 1) break;
    }
    return steps;
  }

  Avoid avoid_;
  bool lastKillKilled_ = false;
  std::map<std::string, std::string> snapshot_;
  std::map<int, std::string> damaged_;
  std::map<int, int> damagedOwner_;  // the id of the profile each damaged file was of
  std::string unexpected_;
  bool plugged_ = true;
};

// Sequences found failing, shrunk; each names the fault it shows.  A row
// whose fault is known and not yet mended is skipped while its switch of
// Avoid is set.
struct Regression {
  const char* fault;
  bool Avoid::*blockedBy;  // nullptr: runs
  std::vector<Step> steps;
};

const std::vector<Regression>& Regressions() {
  static const std::vector<Regression> rows = {
      {"a switch, Cancel and Apply keep each name's settings",
       nullptr,
       {
           {Act::kSlider, 0, 7, 0},
           {Act::kOpenList, 0, 0, 0},
           {Act::kSelect, 1, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kSlider, 1, 9, 0},
           {Act::kCancel, 0, 0, 0},
           {Act::kAssignKey, 0, 0, 0},
           {Act::kApply, 0, 0, 0},
           {Act::kRestart, 0, 0, 0},
       }},
      {"new: Reset saved the factory record with the captions of the unapplied edits, then the factory captions",
       nullptr,
       {
           {Act::kAssignKey, 3, 0, 0},                   // key Enter
           {Act::kKill, Killed(Act::kResetYes), 14, 0},  // killed at write stage 14
       }},
      {"a macro recorded, bound, applied, then deleted before it: the binding follows its macro in every file",
       nullptr,
       {
           {Act::kMacroNew, 0, 0, 0},     // then OK
           {Act::kMacroNew, 0, 0, 1},     // then Cancel
           {Act::kMacroNew, 0, 0, 0},     // then OK
           {Act::kMacroRecord, 1, 1, 0},  // position 1, key B, then OK
           {Act::kAssignMacro, 1, 0, 0},  // position 1
           {Act::kApply, 0, 0, 0},
           {Act::kMacroDelete, 0, 0, 1},  // position 0, then Cancel
           {Act::kRestart, 0, 0, 0},
           {Act::kMacroDelete, 0, 0, 0},  // position 0 (the bound one), then OK
           {Act::kRestart, 0, 0, 0},
       }},
      {"known: captions keep a renamed macro's old name",
       &Avoid::renameLeavesCaptions,
       {
           {Act::kMacroNew, 0, 0, 0},     // then OK
           {Act::kMacroNew, 0, 0, 0},     // then OK
           {Act::kAssignMacro, 1, 0, 0},  // position 1
           {Act::kMacroRename, 1, 0, 1},  // position 1 to "Jump"
       }},
      {"new: an export after an import into B read the current profile back, and closing the list on B kept "
       "that record as B's",
       &Avoid::exportAfterImport,
       {
           {Act::kSlider, 0, 8, 0},  // X to 8
           {Act::kOpenList, 0, 0, 0},
           {Act::kExport, 0, 0, 0},  // exp0.bin
           {Act::kSelect, 1, 0, 0},  // line 1
           {Act::kImport, 2, 0, 0},  // exp0.bin
           {Act::kExport, 1, 0, 0},  // exp1.bin
           {Act::kCloseList, 0, 0, 0},
           {Act::kApply, 0, 0, 0},
       }},
      {"new: a macro rename replaces a damaged strings file whose captions it changes",
       &Avoid::renameOverDamagedStrings,
       {
           {Act::kMacroNew, 0, 0, 0},     // then OK
           {Act::kAssignMacro, 0, 0, 0},  // position 0
           {Act::kApply, 0, 0, 0},
           {Act::kDamageStrings, 0, 0, 0},  // strings file of line 0
           {Act::kMacroRename, 0, 1, 0},    // position 0 to "Reload"
       }},
      {"a damaged strings file moves with its name when a delete moves the names after it",
       nullptr,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kCopy, 0, 0, 0},
           {Act::kCopy, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kDamageStrings, 4, 0, 0},  // strings file of line 4
           {Act::kOpenList, 0, 0, 0},
           {Act::kDelete, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
       }},
      {"a damaged strings file goes with its name when a delete removes that name (seed 32022)",
       nullptr,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kDamageStrings, 3, 0, 0},  // strings file of line 3
           {Act::kOpenList, 0, 0, 0},
           {Act::kDelete, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
       }},
      {"a damaged strings file copied to a name that a delete freed: the deleted name's damaged file goes with it, "
       "the copy's is kept aside where it went (seed 150350)",
       nullptr,
       {
           {Act::kDamageStrings, 1, 0, 0},  // strings file of line 1
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kDamageStrings, 2, 0, 0},  // strings file of line 2
           {Act::kOpenList, 0, 0, 0},
           {Act::kDelete, 0, 0, 0},
           {Act::kCopy, 0, 0, 0},
           {Act::kRename, 2, 4, 0},  // line 2 to "B"
           {Act::kCloseList, 0, 0, 0},
       }},
      {"a kept-aside copy moves with its name, not replaced by the copy of the name that takes its index",
       nullptr,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kSelect, 3, 0, 0},  // line 3
           {Act::kCloseList, 0, 0, 0},
           {Act::kDamageStrings, 3, 0, 0},  // strings file of line 3
           {Act::kApply, 0, 0, 0},
           {Act::kDamageStrings, 4, 0, 0},  // strings file of line 4
           {Act::kOpenList, 0, 0, 0},
           {Act::kSelect, 2, 0, 0},  // line 2
           {Act::kDelete, 0, 0, 0},
           {Act::kSelect, 3, 0, 0},  // line 3
           {Act::kCloseList, 0, 0, 0},
       }},
      {"an import into a name that a delete moved up, applied in the list, stays with that name",
       nullptr,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kSlider, 0, 8, 0},  // X to 8
           {Act::kOpenList, 0, 0, 0},
           {Act::kExport, 0, 0, 0},  // exp0.bin
           {Act::kSelect, 2, 0, 0},  // line 2
           {Act::kDelete, 0, 0, 0},
           {Act::kImport, 2, 0, 0},  // exp0.bin
           {Act::kApplyInList, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kRestart, 0, 0, 0},
       }},
      {"known: a failed import enables Apply in the list, which writes the current profile's edits into the "
       "selected one's files",
       &Avoid::cancelledImportThenApply,
       {
           {Act::kAssignKey, 1, 0, 0},  // key B
           {Act::kOpenList, 0, 0, 0},
           {Act::kImport, 1, 0, 0},  // broken.bin
           {Act::kApplyInList, 0, 0, 0},
       }},
      {"known: Reset on B keeps the backup A's, so Cancel back on A gives A B's factory record",
       &Avoid::resetKeepsStaleBackup,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kSelect, 1, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kResetYes, 0, 0, 0},
           {Act::kOpenList, 0, 0, 0},
           {Act::kSelect, 0, 0, 0},
           {Act::kCloseList, 0, 0, 0},
           {Act::kCancel, 0, 0, 0},
       }},
      {"known: Cancel restores the record but keeps the edited captions",
       &Avoid::cancelKeepsCaptions,
       {
           {Act::kAssignKey, 3, 0, 0},  // key Enter
           {Act::kCancel, 0, 0, 0},
       }},
      {"known: the list's save is not atomic as a whole: killed in it, str.ini lists a name without its key",
       &Avoid::killInListSave,
       {
           {Act::kOpenList, 0, 0, 0},
           {Act::kNew, 0, 0, 0},
           {Act::kKill, Killed(Act::kCloseList), 9, 0},  // killed at write stage 9
       }},
      {"new: a profile's record and its strings file are saved one after the other: killed between them, the "
       "factory record stands with the old captions",
       &Avoid::killBetweenApplyFiles,
       {
           {Act::kKill, Killed(Act::kResetYes), 5, 0},  // killed at write stage 5
       }},
      {"known: a damaged strings file is never rewritten: Reset's captions are lost",
       &Avoid::damagedFileNotReplaced,
       {
           {Act::kDamageStrings, 0, 0, 0},  // strings file of line 0
           {Act::kResetYes, 0, 0, 0},
           {Act::kRestart, 0, 0, 0},
       }},
  };
  return rows;
}

TEST_F(SequenceTest, RegressionSequencesKeepEveryNamesData) {
  for (const Regression& row : Regressions()) {
    SCOPED_TRACE(row.fault);
    if (row.blockedBy && avoid_.*row.blockedBy) continue;
    const Outcome o = Play(row.steps);
    EXPECT_FALSE(o.failed) << row.fault << ": after step " << o.at << ": " << o.what << "\n" << Sequence(o.played);
  }
}

// A kill at every write stage of a delete that renumbers the bindings of
// two profiles' files (a macro, then a gun macro, each bound in both).
TEST_F(SequenceTest, AKillAtAnyStageOfADeleteLeavesItAllOldOrAllNew) {
  if (avoid_.killInMacroDelete) GTEST_SKIP() << "switch killInMacroDelete is set";
  const std::vector<Step> bound = {
      {Act::kMacroNew, 0, 0, 0}, {Act::kMacroNew, 0, 0, 0}, {Act::kAssignMacro, 1, 0, 0}, {Act::kApply, 0, 0, 0},
      {Act::kOpenList, 0, 0, 0}, {Act::kSelect, 1, 0, 0},   {Act::kCloseList, 0, 0, 0},   {Act::kAssignMacro, 1, 0, 0},
      {Act::kApply, 0, 0, 0},    {Act::kGunNew, 0, 0, 0},   {Act::kGunRecord, 3, 0, 0},
  };
  for (const Act deleted : {Act::kMacroDelete, Act::kGunDelete}) {
    for (int stage = 0; stage < 200; ++stage) {
      std::vector<Step> steps = bound;
      steps.push_back({Act::kKill, Killed(deleted), stage, 0});
      const Outcome o = Play(steps);
      ASSERT_FALSE(o.failed) << "after step " << o.at << ": " << o.what << "\n" << Sequence(o.played);
      ASSERT_EQ(o.played.size(), steps.size());
      if (!lastKillKilled_) break;
    }
  }
}

TEST_F(SequenceTest, RandomSequencesKeepEveryNamesData) {
  const auto start = std::chrono::steady_clock::now();
  const int seconds = EnvInt("VQ_SEQUENCE_SECONDS", kDefaultSeconds);
  const unsigned firstSeed = static_cast<unsigned>(EnvInt("VQ_SEQUENCE_SEED", 1));
  const int length = EnvInt("VQ_SEQUENCE_STEPS", 40);
  int sequences = 0;
  size_t steps = 0;
  std::map<std::string, int> played;
  for (unsigned seed = firstSeed; std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds); ++seed) {
    const Outcome o = Play(RandomSequence(seed, length));
    ++sequences;
    steps += o.played.size();
    for (const Step& step : o.played) ++played[ActName(step.act)];
    if (!o.failed) continue;
    const std::vector<Step> failing(o.played.begin(), o.played.begin() + static_cast<std::ptrdiff_t>(o.at));
    const std::vector<Step> shrunk = Shrink(
        failing, std::chrono::steady_clock::now() + std::chrono::seconds(EnvInt("VQ_SEQUENCE_SHRINK_SECONDS", 90)));
    const Outcome again = Play(shrunk);
    ADD_FAILURE() << "seed " << seed << " fails after step " << o.at << ": " << o.what << "\nshrunk to "
                  << shrunk.size() << " steps, failing with: " << again.what << "\n"
                  << Sequence(shrunk);
    break;
  }
  std::string counts;
  for (const auto& [act, n] : played) counts += " " + act + " " + std::to_string(n);
  std::printf("played %d sequences, %zu steps, in %lld s:%s\n", sequences, steps,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()),
              counts.c_str());
}

}  // namespace
