// The profile list window opened from the main window by its Config
// button, on the main window's fixture, with a program folder of named
// profiles: profile n of the names given has its record (the factory
// record of index n with sensitivity n + 1 and a byte of its own) and its
// strings file (captions "<name> key <k>"); str.ini and strGaming.ini hold
// the factory strings (captions "Factory key <k>" and "Gaming key <k>").
//
// Input goes through a pump that runs AfxPreTranslateMessage as the
// program's loops do, so the window's swallowed keys and its context menu
// (on WM_RBUTTONUP) work as in the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panels/profile_list.h"
#include "platform/ini/atomic_file.h"
#include "profile/profile_list_files.h"
#include "tests/main_window/main_window_fixture.h"
#include "tests/support/program_fixture.h"

namespace vq::test {

// The folder of profiles and the input to the list window (g_pConfigDialog),
// on a fixture that gives folder_ and screen_.
template <class Base>
class ProfileListKit : public Base {
 protected:
  using Base::folder_;
  using Base::screen_;

  void TearDown() override {
    vq::SetAtomicWriteHookForTesting({});
    Base::TearDown();
  }

  // ---- the program folder ----

  // The byte of the record that tells the profiles apart (a reserved one).
  static BYTE& Marker(ProfileSettings& record) { return record.m_abyReserved08[3]; }
  static BYTE Marker(const ProfileSettings& record) { return record.m_abyReserved08[3]; }

  // Profiles `names` (at most six), `current` the current one, strings in `lan`.
  void WriteProfiles(const std::vector<std::wstring>& names, int current, const std::string& lan = "EN") {
    const std::wstring str = folder_.WFile("str.ini");
    std::remove(folder_.File("str.ini").c_str());
    const std::wstring wlan(lan.begin(), lan.end());
    auto writeStrings = [&](const std::wstring& file, const std::wstring& owner) {
      WritePrivateProfileStringW(L"Skins", L"Lan", wlan.c_str(), file.c_str());
      for (const wchar_t* section : {L"Setting-EN", L"Setting-CHS", L"Setting-CHT", L"Setting-DE"})
        for (int k = 0; k < 12; ++k)
          WritePrivateProfileStringW(section, (L"Item" + std::to_wstring(k + 1)).c_str(),
                                     (owner + L" key " + std::to_wstring(k + 1)).c_str(), file.c_str());
    };
    writeStrings(str, L"Factory");
    writeStrings(folder_.WFile("strGaming.ini"), L"Gaming");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", names[static_cast<size_t>(current)].c_str(), str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", std::to_wstring(names.size()).c_str(), str.c_str());
    for (size_t i = 0; i < names.size(); ++i)
      WritePrivateProfileStringW(L"Profile", (L"Item" + std::to_wstring(i)).c_str(), names[i].c_str(), str.c_str());
    for (int n = 0; n < 6; ++n) {
      std::remove(ConfigFile(n).c_str());
      std::remove(StringsFile(n).c_str());
    }
    for (size_t n = 0; n < names.size(); ++n) {
      writeStrings(folder_.WFile("str" + std::to_string(n) + ".ini"), names[n]);
      AppState().m_nCurProfile = static_cast<int>(n);
      SetFactoryDefaults();
      g_Profile.m_byProfileNo = static_cast<BYTE>(n);
      g_Profile.m_bySensitivityX = g_Profile.m_bySensitivityY = static_cast<BYTE>(n + 1);
      Marker(g_Profile) = static_cast<BYTE>(0xA0 + n);
      vq::WriteProfileConfigFile(folder_.WFile("config" + std::to_string(n) + ".bin").c_str());
    }
    vq::ResetProfileForTesting();
  }
  static const wchar_t* CaptionSection() { return L"Setting-EN"; }
  std::string StringsFile(int n) const { return folder_.File("str" + std::to_string(n) + ".ini"); }

  // The section "Profile" of str.ini: its names in order, and its current name.
  std::vector<std::wstring> ListedNames() const {
    const std::wstring str = folder_.WFile("str.ini");
    std::vector<std::wstring> names;
    const int count = static_cast<int>(GetPrivateProfileIntW(L"Profile", L"ItemCount", 0, str.c_str()));
    for (int i = 0; i < count; ++i) names.push_back(Value(L"Profile", L"Item" + std::to_wstring(i), str));
    return names;
  }
  static std::wstring Value(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    WCHAR buf[1024];
    GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buf, 1024, file.c_str());
    return buf;
  }
  // Caption 1 of the strings file of index n ("" when it has none).
  std::wstring Caption1Of(int n) const {
    return Value(CaptionSection(), L"Item1", folder_.WFile("str" + std::to_string(n) + ".ini"));
  }

  // ---- the window and the user's input ----

  // A list the test left open goes with its object.
  static void CloseList() {
    if (!g_pConfigDialog) return;
    g_pConfigDialog->DestroyWindow();
    delete g_pConfigDialog;
    g_pConfigDialog = nullptr;
  }
  // The main window gone and every global back, for a test that starts it again.
  void StopMainWindow() {
    CloseList();
    vq::EndEventReaderThread();
    if (this->dlg_ && this->dlg_->m_hDevNotify) UnregisterDeviceNotification(this->dlg_->m_hDevNotify);
    Base::NoticesDelivered();
    this->CloseMainWindow();
    Base::DestroyTopWindows();
    ResetProgramGlobals();
  }

  using Base::PumpProgram;
  CConfigDialog& List() const { return *g_pConfigDialog; }
  // A point of the list window's client area on the screen.
  POINT InList(int x, int y) const { return ScreenPoint(List().m_hWnd, {x, y}); }
  POINT LineCentre(int i) const {
    RECT rc{};
    List().m_list.GetItemRect(i, &rc);
    return ScreenPoint(List().m_list.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  // A click apart from the one before (past the double-click time).
  void ClickAt(POINT pt, int button = 0) {
    WaitVirtual(GetDoubleClickTime() + 10);
    screen_.display().Click(pt, button);
    PumpProgram();
  }
  void ClickLine(int i) { ClickAt(LineCentre(i)); }
  void ClickNew() { ClickAt(InList(50, 586)); }
  void ClickDelete() { ClickAt(InList(170, 586)); }
  void ClickClose() { ClickAt(InList(247, 15)); }
  // Opens the editor on line i (a click to select it, a second click) and
  // types `text` over its name, then Tab.
  void Rename(int i, const std::wstring& text) {
    ClickLine(i);
    if (!EditorOpen()) ClickLine(i);
    Type(text + L"\t");
    PumpProgram();
  }
  bool EditorOpen() const { return GetWindow(List().m_list.m_hWnd, GW_CHILD) != nullptr; }
  // A right click on line i opens the context menu; item `item` (0 Delete,
  // 1 Edit, 2 Copy, 3 Load, 4 Save) is clicked in it.  `whileOpen` runs
  // with the menu on the screen.
  // With `fileName`, the file dialog the command opens gets it typed, then
  // Return; with kEscape, Esc closes that dialog with no name.
  static constexpr const wchar_t* kEscape = L"\x1b";
  void ChooseFromMenu(int i, int item, const std::function<void()>& whileOpen = {},
                      const std::wstring& fileName = L"") {
    vq::HeadlessDisplay& d = screen_.display();
    d.Then([&d, item, whileOpen] {
      std::vector<HWND> menus = MenuWindows();
      ASSERT_EQ(menus.size(), 1u);
      if (whileOpen) whileOpen();
      RECT rc{};
      GetWindowRect(menus[0], &rc);
      d.Click({rc.left + 30, rc.top + 3 + 20 * item + 10});
    });
    if (fileName == kEscape)
      d.Then([&d] { d.Key(VK_ESCAPE); });
    else if (!fileName.empty())
      d.Then([fileName] { Type(fileName); }).Then([&d] { d.Key(VK_RETURN); });
    ClickAt(LineCentre(i), 1);
    PumpProgram();
  }
  std::vector<std::wstring> Lines() const {
    std::vector<std::wstring> lines;
    for (int i = 0; i < List().m_list.GetCount(); ++i) {
      CString s;
      List().m_list.GetText(i, s);
      lines.emplace_back(static_cast<LPCWSTR>(s));
    }
    return lines;
  }

  // ---- the files ----

  std::string ConfigFile(int n) const { return folder_.File("config" + std::to_string(n) + ".bin"); }
  static std::string RecordBytes(const ProfileSettings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }

  // A profile file on disk as a record; nullopt when it is not a whole one.
  std::optional<ProfileSettings> RecordOf(int n) const {
    const std::string bytes = ReadBytes(ConfigFile(n));
    if (bytes.size() != kProfileConfigFileSize) return std::nullopt;
    ProfileSettings record{};
    std::memcpy(&record, bytes.data() + 1, sizeof record);
    return record;
  }
};

// The list opened from the main window, with the simulated mouse plugged.
class ProfileListTest : public ProfileListKit<MainWindowTest> {
 protected:
  void SetUp() override {
    ProfileListKit<MainWindowTest>::SetUp();
    PlugMouse();
  }
  void TearDown() override {
    CloseList();
    ProfileListKit<MainWindowTest>::TearDown();
  }
  void OpenList() {
    Click(CentreOf(dlg_->m_btnConfig.m_hWnd));
    PumpProgram();
    ASSERT_NE(g_pConfigDialog, nullptr);
  }
  // Switches to line i through the list (opened and closed on it).
  void SwitchTo(int i) {
    OpenList();
    ClickLine(i);
    ClickClose();
    PumpProgram();
  }
};

}  // namespace vq::test
