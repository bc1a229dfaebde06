// The main window's side of the macro windows: the macro manager's run
// from the Macro Manager header with the copy of its loop counts into the
// device macro area, the buttons' bindings after a macro or a gun macro
// was deleted, the macro picker of the assignment menu's Macro command,
// the gun-macro picker of its guns' Assign commands, and the gun-macro
// manager's run from the Gun Manager header.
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

void CMouseConfigurationDlg::MacroManagerViewAdapter::MacroDeleted(int position) { dlg_.FollowDeletedMacro(position); }

void CMouseConfigurationDlg::FollowDeletedMacro(int position) {
  // The record in memory: a button that lost its macro shows it at once.
  for (int k : vq::RenumberMacroBindings(g_Profile, position)) {
    m_btnAssign[k].SetText(g_UiTextTable[UI_TEXT_MENU_DEACTIVATED]);
    m_btnAssign[k].Invalidate();
    CacheButtonCaption(k);
  }
  vq::RenumberMacroBindings(g_ProfileBackup, position);
  // The saved profiles, each file replaced whole.
  vq::RenumberMacroBindingsInProfileFiles(CString(g_szProgramFolder), position);
}

void CMouseConfigurationDlg::MacroManagerViewAdapter::GunMacroDeleted(int position) {
  dlg_.FollowDeletedGunMacro(position);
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
  // What a gun that lost its gun macro is called again.
  const CString defaultNames[kGunSlotCount] = {g_UiTextTable[UI_TEXT_MENU_GUN_1], g_UiTextTable[UI_TEXT_MENU_GUN_2],
                                               g_UiTextTable[UI_TEXT_MENU_GUN_3], CString()};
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
  // The saved profiles, each file replaced whole.
  vq::RenumberGunMacroBindingsInProfileFiles(CString(g_szProgramFolder), position, costs, defaultNames);
}

void CMouseConfigurationDlg::RunGunMacroManager() {
  // A new window for each opening; only its deletes reach this window.
  auto pManager = std::make_unique<CDlgMacroGunMan>(this);
  pManager->SetView(&m_macroManagerView);
  pManager->DoModal();
}
