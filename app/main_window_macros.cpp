// The main window's side of the macro windows: the macro manager's run
// from the Macro Manager header with the copy of its loop counts into the
// device macro area, the buttons' bindings after a macro or a gun macro
// was deleted and their captions and gun names after one was renamed (in
// the saved profiles within the manager's set of files, then in memory), the macro picker of the assignment menu's
// Macro command, the gun-macro picker of its guns' Assign commands, and the gun-macro manager's run from the Gun
// Manager header.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "macro/gun_macro_manager.h"
#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "profile/app_state.h"
#include "profile/macro_bindings.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

INT_PTR CMouseConfigurationDlg::RunMacroManager() {
  m_dlgMacroManager.SetView(&m_macroManagerView);
  const INT_PTR nResult = m_dlgMacroManager.DoModal();
  if (nResult == IDOK) {
    // The first bytes of each loop block over the start of device macro
    // block i, for all twelve blocks.
    for (int i = 0; i < kMaxMacros; ++i)
      std::memcpy(g_Profile.m_abyMacroData[i], m_dlgMacroManager.m_MacroLoopBlocks[i].m_abyData,
                  kMacroLoopBlockCopyBytes);
  }
  return nResult;
}

// The picker, built on the stack for one use; its choice after IDOK.
INT_PTR CMouseConfigurationDlg::RunMacroPicker(vq::MacroChoice& choice) {
  CMacroDialog dlg(this);
  return RunPicker(dlg, choice);
}

INT_PTR CMouseConfigurationDlg::RunGunMacroPicker(vq::MacroChoice& choice) {
  CDlgGunMacroSelector dlg(this);
  return RunPicker(dlg, choice);
}

INT_PTR CMouseConfigurationDlg::RunPicker(CMacroDialog& dlg, vq::MacroChoice& choice) {
  const INT_PTR nResult = dlg.DoModal();
  if (nResult == IDOK) {
    choice.m_nSelMacro = dlg.m_nSelMacro;
    choice.m_strSelMacro = dlg.m_strSelMacro;
    choice.m_byLoopMode = dlg.m_byLoopMode;
  }
  return nResult;
}

namespace {

// What a gun that gives way to another on its button is called again.
struct DefaultGunNames {
  CString names[kGunSlotCount] = {g_UiTextTable[UI_TEXT_MENU_GUN_1], g_UiTextTable[UI_TEXT_MENU_GUN_2],
                                  g_UiTextTable[UI_TEXT_MENU_GUN_3], CString()};
};

std::vector<int> GunMacroCosts();

}  // namespace

void CMouseConfigurationDlg::MacroManagerViewAdapter::WriteFilesFollowing(const vq::MacroChange& change) {
  // The saved profiles, each file replaced whole in the manager's set.
  const CString strFolder(g_szProgramFolder);
  const CString strNewName(change.newName.c_str());
  if (!change.newName.empty() && !change.bGun) {
    vq::RenameMacroInProfileFiles(strFolder, change.position, strNewName);
  } else if (!change.newName.empty()) {
    vq::RenameGunMacroInProfileFiles(strFolder, change.position, CString(change.oldName.c_str()), strNewName);
  } else if (!change.bGun) {
    vq::RenumberMacroBindingsInProfileFiles(strFolder, change.position);
  } else {
    const DefaultGunNames defaults;
    vq::RenumberGunMacroBindingsInProfileFiles(strFolder, change.position, GunMacroCosts(), defaults.names);
  }
}

void CMouseConfigurationDlg::MacroManagerViewAdapter::FollowChange(const vq::MacroChange& change) {
  if (!change.newName.empty())
    dlg_.FollowRenamedMacro(change);
  else if (!change.bGun)
    dlg_.FollowDeletedMacro(change.position);
  else
    dlg_.FollowDeletedGunMacro(change.position);
}

void CMouseConfigurationDlg::FollowRenamedMacro(const vq::MacroChange& change) {
  const CString strOld(change.oldName.c_str()), strNew(change.newName.c_str());
  auto retitle = [this](int k, const CString& strCaption) {
    m_btnAssign[k].SetText(strCaption);
    m_btnAssign[k].Invalidate();
    CacheButtonCaption(k);
  };
  if (!change.bGun) {
    for (int k : vq::MacroButtons(g_Profile, change.position))
      retitle(k, g_UiTextTable[UI_TEXT_MENU_MACRO] + L":" + strNew);
    return;
  }
  for (int g : vq::GunMacroGuns(g_Profile, change.position)) {
    // A gun that took its default name back keeps it.
    if (g_strGunName[g] != strOld) continue;
    g_strGunName[g] = strNew;
    const int k = g_Profile.m_abyGunButton[g];
    if (k < kAssignButtonCount && g_Profile.m_abyButtonKind[k] == KIND_GUN && m_btnAssign[k].m_strText == strOld)
      retitle(k, strNew);
  }
}

void CMouseConfigurationDlg::FollowDeletedMacro(int position) {
  // The record in memory: a button that lost its macro shows it at once.
  for (int k : vq::RenumberMacroBindings(g_Profile, position)) {
    m_btnAssign[k].SetText(g_UiTextTable[UI_TEXT_MENU_DEACTIVATED]);
    m_btnAssign[k].Invalidate();
    CacheButtonCaption(k);
  }
  vq::RenumberMacroBindings(g_ProfileBackup, position);
}

namespace {

// The cost of each position of the gun-macro list as record.ini holds it
// now (the three built-in positions whatever the list holds).
std::vector<int> GunMacroCosts() {
  const std::wstring ini(static_cast<LPCWSTR>(AppState().m_strRecordIni));
  const std::vector<std::wstring> names = ReadMacroList(ini, kGunMacroListSection);
  std::vector<int> costs;
  for (int n = 0; n < std::max<int>(3, static_cast<int>(names.size())); ++n)
    costs.push_back(vq::GunMacroCost(n, n < static_cast<int>(names.size()) ? CString(names[n].c_str()) : CString()));
  return costs;
}

}  // namespace

void CMouseConfigurationDlg::FollowDeletedGunMacro(int position) {
  const std::vector<int> costs = GunMacroCosts();
  const DefaultGunNames defaults;
  const CString(&defaultNames)[kGunSlotCount] = defaults.names;
  // The record in memory: a gun button that lost its gun macro shows it at
  // once.
  for (const vq::GunMacroLoss& loss : vq::RenumberGunMacroBindings(g_Profile, position, costs)) {
    // Its name went with its gun macro.
    g_strGunName[loss.gun] = defaultNames[loss.gun];
    if (loss.button < 0) continue;
    if (loss.keptGun >= 0) {
      m_btnAssign[loss.button].SetText(g_strGunName[loss.keptGun]);
    } else {
      m_btnAssign[loss.button].SetText(g_UiTextTable[UI_TEXT_MENU_DEACTIVATED]);
    }
    m_btnAssign[loss.button].Invalidate();
    CacheButtonCaption(loss.button);
  }
  vq::RenumberGunMacroBindings(g_ProfileBackup, position, costs);
}

void CMouseConfigurationDlg::RunGunMacroManager() {
  // A new window for each opening; only its deletes reach this window.
  auto pManager = std::make_unique<CDlgMacroGunMan>(this);
  pManager->SetView(&m_macroManagerView);
  pManager->DoModal();
}
