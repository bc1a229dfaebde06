// The assignment menu of the twelve buttons: the menu tree at the button,
// the commands that write a button's kind, parameter and caption into
// g_Profile and onto the button, and the macro and gun slots they bind and
// free.  Nothing is sent or saved here: the next Apply writes the buttons,
// and the captions reach the strings file through CacheButtonCaption.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/key_capture.h"
#include "app/main_window.h"
#include "controls/ex_menu.h"
#include "macro_store/macro_store.h"
#include "profile/app_state.h"
#include "profile/key_tables.h"
#include "profile/profile_settings.h"
#include "texts/command_names.h"
#include "texts/ui_text_table.h"

namespace {

constexpr int kOrdinaryMacroSlots = 5;  // MacroSlot 0..4: device macros 1..5
constexpr int kFirstGunMacroSlot = 6;   // MacroSlot 6 + g belongs to gun slot g
constexpr int kUsableMacroSlots = 10;   // slots 0..9; 10 and 11 are never used
constexpr int kMenuGuns = 3;            // guns 1..3 of the menu: gun slots 0..2
constexpr BYTE kFree = 0xFF;

CString Text(int nSlot) { return g_UiTextTable[static_cast<UiTextSlot>(nSlot)]; }

// The commands that write a kind and nothing more.
struct PlainCommand {
  UINT nID;
  BYTE byKind;
  UiTextSlot nCaption;
};
// clang-format off
constexpr PlainCommand kPlainCommands[] = {
    {ID_ASSIGN_CLICK,        KIND_CLICK,        UI_TEXT_MENU_CLICK},
    {ID_ASSIGN_MENU,         KIND_MENU,         UI_TEXT_MENU_MENU},
    {ID_ASSIGN_SCROLL,       KIND_SCROLL,       UI_TEXT_MENU_SCROLL},
    {ID_ASSIGN_FORWARD,      KIND_FORWARD,      UI_TEXT_MENU_FORWARD},
    {ID_ASSIGN_BACK,         KIND_BACK,         UI_TEXT_MENU_BACK},
    {ID_ASSIGN_DOUBLE_CLICK, KIND_DOUBLE_CLICK, UI_TEXT_MENU_DOUBLE_CLICK},
    {ID_ASSIGN_TILT_LEFT,    KIND_TILT_LEFT,    UI_TEXT_MENU_TILT_LEFT},
    {ID_ASSIGN_TILT_RIGHT,   KIND_TILT_RIGHT,   UI_TEXT_MENU_TILT_RIGHT},
    {ID_ASSIGN_RUN,          KIND_RUN,          UI_TEXT_MENU_RUN},
    {ID_ASSIGN_SKIP_LEFT,    KIND_SKIP_LEFT,    UI_TEXT_MENU_SKIP_LEFT},
    {ID_ASSIGN_SKIP_RIGHT,   KIND_SKIP_RIGHT,   UI_TEXT_MENU_SKIP_RIGHT},
    {ID_ASSIGN_DEACTIVATED,  KIND_DEACTIVATED,  UI_TEXT_MENU_DEACTIVATED},
};
// clang-format on

// The usage "Fire Mode" gives its KIND_KEY button.
constexpr BYTE kFireModeKey = 5;

// The button whose Shift pairs with button k's: 0 with 7, 1 with 8, 2 with
// 9, 3 with 11, 4 with 10, either way round; 5 and 6 have none.
int ShiftPartner(int k) {
  constexpr int kPartner[kAssignButtonCount] = {7, 8, 9, 11, 10, -1, -1, 0, 1, 2, 4, 3};
  return k >= 0 && k < kAssignButtonCount ? kPartner[k] : -1;
}

// "ItemCount" of a macro section of record.ini, as decimal text; 0 when
// missing.
int ItemCountOf(const CString& strSection) {
  const std::wstring value = ReadMacroStoreValue(static_cast<LPCWSTR>(AppState().m_strRecordIni),
                                                 static_cast<LPCWSTR>(strSection), kItemCountKey);
  return _wtoi(value.c_str());
}

void FreeMacroSlot(int s) {
  ProfileSettings& p = g_Profile;
  p.m_abyMacroSlotButton[s] = kFree;
  p.m_abyMacroSlotInUse[s] = kFree;
  p.m_abyMacroSlotIndex[s] = kFree;
  p.m_abyMacroSlotIsGun[s] = 0;
  if (s >= kFirstGunMacroSlot) p.m_awMacroSlotSize[s] = 0;
}

void StoreGunMacroLoad() { g_Profile.m_byGunMacroBudget = static_cast<BYTE>(vq::GunMacroLoad() & 0xFF); }

bool IsBoundTo(BYTE byButton, int k) { return byButton == static_cast<BYTE>(k); }

}  // namespace

// ---- the slots -------------------------------------------------------------------

void ReleaseGunOfButton(int k) {
  for (int g = 0; g < kGunSlotCount; ++g) {
    if (!IsBoundTo(g_Profile.m_abyGunButton[g], k)) continue;
    g_Profile.m_abyGunEnabled[g] = 0;
    g_Profile.m_abyGunButton[g] = kFree;
  }
}

void ReleaseMacroSlotOfButton(int k) {
  // Every slot of the button, so that none stays bound to a button that
  // no longer plays it.
  bool bFreed = false;
  for (int s = 0; s < kUsableMacroSlots; ++s) {
    if (!IsBoundTo(g_Profile.m_abyMacroSlotButton[s], k)) continue;
    FreeMacroSlot(s);
    bFreed = true;
  }
  if (bFreed) StoreGunMacroLoad();
}

int vq::GunMacroCost(int n, const CString& strSection) {
  constexpr int kBuiltInCost[3] = {252, 146, 32};
  if (n >= 0 && n < 3) return kBuiltInCost[n];
  return std::max(0, ItemCountOf(strSection));
}

int vq::GunMacroLoad(int nLeaveOutSlot) {
  int nLoad = 0;
  for (int s = kFirstGunMacroSlot; s < kUsableMacroSlots; ++s) {
    if (s == nLeaveOutSlot || g_Profile.m_abyMacroSlotInUse[s] != 1) continue;
    const int n = g_Profile.m_abyMacroSlotIndex[s];
    const CString strSection =
        n < 3
            ? CString()
            : CString(
                  ReadMacroListName(static_cast<LPCWSTR>(AppState().m_strRecordIni), kGunMacroListSection, n).c_str());
    nLoad += GunMacroCost(n, strSection);
  }
  return nLoad;
}

vq::AssignOutcome vq::BindMacroToButton(int k, const MacroChoice& choice) {
  if (choice.m_nSelMacro < 0) return AssignOutcome::kNothingChosen;
  ProfileSettings& p = g_Profile;
  // Room first: a free ordinary slot, or the one the button holds.
  bool bRoom = false;
  for (int s = 0; s < kOrdinaryMacroSlots; ++s)
    bRoom |= p.m_abyMacroSlotInUse[s] == kFree || IsBoundTo(p.m_abyMacroSlotButton[s], k);
  if (!bRoom) return AssignOutcome::kMacroSlotsFull;
  // The button's slots go, and so do those of the guns it switched to,
  // which stop counting in the gun load.
  for (int g = 0; g < kGunSlotCount; ++g)
    if (IsBoundTo(p.m_abyGunButton[g], k)) FreeMacroSlot(kFirstGunMacroSlot + g);
  ReleaseMacroSlotOfButton(k);
  const int nItems = ItemCountOf(choice.m_strSelMacro);
  int s = 0;
  while (p.m_abyMacroSlotInUse[s] != kFree) ++s;
  p.m_abyMacroSlotInUse[s] = 1;
  p.m_abyMacroSlot[k] = static_cast<BYTE>(s);
  p.m_abyMacroLoopMode[k] = nItems <= 1 ? 0 : choice.m_byLoopMode;
  p.m_abyMacroSlotIndex[s] = static_cast<BYTE>(choice.m_nSelMacro & 0xFF);
  p.m_abyMacroSlotIsGun[s] = 0;
  p.m_abyMacroSlotButton[s] = static_cast<BYTE>(k);
  p.m_abyButtonKind[k] = KIND_MACRO;
  ReleaseGunOfButton(k);
  StoreGunMacroLoad();
  return AssignOutcome::kBound;
}

vq::AssignOutcome vq::BindGunMacroToButton(int k, int g, const MacroChoice& choice) {
  if (choice.m_nSelMacro < 0) return AssignOutcome::kNothingChosen;
  ProfileSettings& p = g_Profile;
  const int s = kFirstGunMacroSlot + g;
  // The limit first, on what the other gun slots hold.
  const int nCost = GunMacroCost(choice.m_nSelMacro, choice.m_strSelMacro);
  const int nLoad = GunMacroLoad(s);
  if (nLoad + nCost > kGunMacroLoadLimit) return AssignOutcome::kOverLoad;
  // The button's ordinary macro and this gun's old macro go; other guns
  // bound to the button keep theirs.
  for (int t = 0; t < kOrdinaryMacroSlots; ++t)
    if (IsBoundTo(p.m_abyMacroSlotButton[t], k)) FreeMacroSlot(t);
  FreeMacroSlot(s);
  p.m_abyButtonKind[k] = KIND_GUN;
  p.m_aGunParam[g] = GunParamBlock{};
  g_strGunName[g] = choice.m_strSelMacro;
  p.m_abyGunSelector[g + 1] = choice.m_byLoopMode;
  p.m_abyGunEnabled[g] = 1;
  p.m_abyGunButton[g] = static_cast<BYTE>(k);
  p.m_abyMacroSlotIndex[s] = static_cast<BYTE>(choice.m_nSelMacro & 0xFF);
  p.m_abyMacroSlotIsGun[s] = 1;
  p.m_abyMacroSlotInUse[s] = 1;
  p.m_awMacroSlotSize[s] = static_cast<WORD>(nCost);
  p.m_abyMacroSlotButton[s] = static_cast<BYTE>(k);
  p.m_byGunMacroBudget = static_cast<BYTE>((nLoad + nCost) & 0xFF);
  return AssignOutcome::kBound;
}

// ---- the menu ----------------------------------------------------------------------

namespace {

// One popup of the tree: the menu and the texts of its items, whose width
// it takes when they need more than its own.
class AssignPopup {
 public:
  explicit AssignPopup(CFont* pFont) : menu_(pFont), pFont_(pFont) { menu_.CreatePopupMenu(); }
  CExMenu& menu() { return menu_; }
  HMENU handle() const { return menu_.m_hMenu; }

  void Item(UINT nID, const CString& strText) {
    menu_.AppendItem(nID, strText, nullptr, -1, 0);
    texts_.push_back(strText);
  }
  void Submenu(const AssignPopup& sub, const CString& strText) {
    // The system reports a popup item's id as its submenu's handle.
    menu_.AppendItem(static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub.handle())), strText, sub.handle(), -1, 0);
    texts_.push_back(strText);
  }
  // The width set after the items (0: the one the items gave).
  void SetWidth(int nWidth) {
    if (nWidth > 0) menu_.m_nMenuWidth = nWidth;
    menu_.m_nMenuWidth = std::max(menu_.m_nMenuWidth, vq::MenuWidthForTexts(pFont_, texts_));
  }

 private:
  CExMenu menu_;
  CFont* pFont_;
  std::vector<CString> texts_;
};

}  // namespace

void CMouseConfigurationDlg::ShowAssignMenu(int k) {
  if (k < 0 || k >= kAssignButtonCount) return;
  const ProfileSettings& p = g_Profile;
  // 1. The last Click button keeps its function.
  if (p.m_abyButtonKind[k] == KIND_CLICK &&
      std::count(std::begin(p.m_abyButtonKind), std::end(p.m_abyButtonKind), KIND_CLICK) == 1) {
    MessageBox(Text(UI_TEXT_CLICK_REQUIRED), Text(UI_TEXT_ATTENTION), MB_OK);
    if (m_btnAssign[k].m_bChecked) {
      m_btnAssign[k].m_bChecked = FALSE;
      m_btnAssign[k].Invalidate();
    }
    g_nSelectedButton = -1;
    InvalidateRect(&g_rcMousePicture, TRUE);
    return;
  }
  // 2. At the button's right.
  RECT rcButton;
  m_btnAssign[k].GetWindowRect(&rcButton);
  {
    // 3. The tree.
    const CString& strLanguage = AppState().m_strLanguage;
    AssignPopup main(&m_font), dpi(&m_font), media(&m_font), basic(&m_font), additional(&m_font), gun(&m_font);
    std::array<AssignPopup, kMenuGuns> guns{AssignPopup(&m_font), AssignPopup(&m_font), AssignPopup(&m_font)};
    for (int i = 0; i < kDpiFunctionCount; ++i) dpi.Item(ID_ASSIGN_DPI_BASE + i, DpiFunctionNames[i]);
    const LPCWSTR* mediaNames = MultimediaCommandNamesOf(strLanguage);
    for (int i = 0; i < kMultimediaCommandCount; ++i) media.Item(ID_ASSIGN_MULTIMEDIA_BASE + i, mediaNames[i]);
    const LPCWSTR* basicNames = BasicCommandNamesOf(strLanguage);
    for (int i = 0; i < kBasicCommandCount; ++i) basic.Item(ID_ASSIGN_BASIC_BASE + i, basicNames[i]);
    const LPCWSTR* additionalNames = AdditionalCommandNamesOf(strLanguage);
    for (int i = 0; i < kAdditionalCommandCount; ++i)
      additional.Item(ID_ASSIGN_ADDITIONAL_BASE + i, additionalNames[i]);
    // Gun 1's submenu starts from 30 pixels, the others from none.
    guns[0].menu().m_nMenuWidth = 30;
    for (int g = 0; g < kMenuGuns; ++g) {
      guns[g].Item(ID_ASSIGN_GUN_ASSIGN_BASE + 2 * g, Text(UI_TEXT_MENU_ASSIGN));
      guns[g].Item(ID_ASSIGN_GUN_ENABLE_BASE + g, Text(UI_TEXT_MENU_ENABLE));
      guns[g].Item(ID_ASSIGN_GUN_DISABLE_BASE + 2 * g, Text(UI_TEXT_MENU_DISABLE));
      guns[g].SetWidth(0);
      if (p.m_abyGunEnabled[g] != 1)
        gun.Submenu(guns[g], Text(UI_TEXT_MENU_GUN_1 + g));
      else if (IsBoundTo(p.m_abyGunButton[g], k))
        gun.Submenu(guns[g], g_strGunName[g]);
      else
        gun.Item(ID_ASSIGN_GUN_ELSEWHERE_BASE + g, g_strGunName[g]);
    }
    gun.Item(ID_ASSIGN_STANDARD_KEY_SWITCH, Text(UI_TEXT_MENU_STANDARD_KEY_SWITCH));

    main.Item(ID_ASSIGN_CLICK, Text(UI_TEXT_MENU_CLICK));
    main.Item(ID_ASSIGN_MENU, Text(UI_TEXT_MENU_MENU));
    main.Item(ID_ASSIGN_SCROLL, Text(UI_TEXT_MENU_SCROLL));
    main.Item(ID_ASSIGN_FORWARD, Text(UI_TEXT_MENU_FORWARD));
    main.Item(ID_ASSIGN_RUN, Text(UI_TEXT_MENU_RUN));
    main.Item(ID_ASSIGN_BACK, Text(UI_TEXT_MENU_BACK));
    main.Item(ID_ASSIGN_FIRE_MODE, Text(UI_TEXT_MENU_FIRE_MODE));
    main.Item(ID_ASSIGN_DOUBLE_CLICK, Text(UI_TEXT_MENU_DOUBLE_CLICK));
    main.Item(ID_ASSIGN_TILT_LEFT, Text(UI_TEXT_MENU_TILT_LEFT));
    main.Item(ID_ASSIGN_SKIP_LEFT, Text(UI_TEXT_MENU_SKIP_LEFT));
    main.Item(ID_ASSIGN_TILT_RIGHT, Text(UI_TEXT_MENU_TILT_RIGHT));
    main.Item(ID_ASSIGN_SKIP_RIGHT, Text(UI_TEXT_MENU_SKIP_RIGHT));
    main.Submenu(dpi, Text(UI_TEXT_MENU_DPI));
    main.Submenu(media, Text(UI_TEXT_MENU_MULTIMEDIA));
    main.Submenu(basic, Text(UI_TEXT_MENU_BASIC));
    main.Submenu(additional, Text(UI_TEXT_MENU_ADDITIONAL));
    main.Submenu(gun, Text(UI_TEXT_MENU_GUN_MANAGER));
    main.Item(ID_ASSIGN_KEY, Text(UI_TEXT_MENU_KEY));
    main.Item(ID_ASSIGN_MACRO, Text(UI_TEXT_MENU_MACRO));
    main.Item(ID_ASSIGN_DEACTIVATED, Text(UI_TEXT_MENU_DEACTIVATED));
    // The widths, after the items.
    main.SetWidth(120);
    dpi.SetWidth(50);
    media.SetWidth(100);
    basic.SetWidth(100);
    additional.SetWidth(120);
    gun.SetWidth(100);

    // 4. Tracked until it closes; the command chosen comes posted.
    main.menu().TrackPopupMenu(TPM_RIGHTBUTTON, rcButton.right + 5, rcButton.top, this);
    PostMessage(WM_NULL, 0, 0);
  }
  SetFocus();
  g_nSelectedButton = -1;
  InvalidateRect(&g_rcMousePicture, TRUE);
  if (m_btnAssign[k].m_bChecked) {
    m_btnAssign[k].m_bChecked = FALSE;
    m_btnAssign[k].Invalidate();
  }
  m_nMenuButton = k;
  g_byPrevButtonKind = p.m_abyButtonKind[k];
}

// ---- the commands ------------------------------------------------------------------

void CMouseConfigurationDlg::OnAssignCommand(UINT nID) {
  const int k = m_nMenuButton;
  if (k < 0 || k >= kAssignButtonCount) return;
  ProfileSettings& p = g_Profile;
  const CString& strLanguage = AppState().m_strLanguage;
  // Kind and caption written, then the button's guns and macro slots freed.
  auto assign = [&](BYTE byKind, const CString& strCaption) {
    p.m_abyButtonKind[k] = byKind;
    m_btnAssign[k].SetText(strCaption);
    ReleaseGunOfButton(k);
    ReleaseMacroSlotOfButton(k);
  };
  const auto plain = std::find_if(std::begin(kPlainCommands), std::end(kPlainCommands),
                                  [nID](const PlainCommand& c) { return c.nID == nID; });
  const auto in = [nID](UINT nFirst, int nCount, int nStep = 1) {
    return nID >= nFirst && nID < nFirst + static_cast<UINT>(nCount * nStep) && (nID - nFirst) % nStep == 0;
  };
  if (plain != std::end(kPlainCommands)) {
    assign(plain->byKind, Text(plain->nCaption));
  } else if (nID == ID_ASSIGN_FIRE_MODE) {
    p.m_abyKeyCode[k] = kFireModeKey;
    assign(KIND_KEY, Text(UI_TEXT_MENU_FIRE_MODE));
  } else if (in(ID_ASSIGN_DPI_BASE, kDpiFunctionCount)) {
    const int i = static_cast<int>(nID - ID_ASSIGN_DPI_BASE);
    p.m_abyDpiFunction[k] = static_cast<BYTE>(i + 1);
    assign(KIND_DPI, DpiFunctionNames[i]);
  } else if (in(ID_ASSIGN_MULTIMEDIA_BASE, kMultimediaCommandCount)) {
    const int i = static_cast<int>(nID - ID_ASSIGN_MULTIMEDIA_BASE);
    p.m_abyMediaUsage[k] = MultimediaUsage(i);
    assign(KIND_MULTIMEDIA, MultimediaCommandNamesOf(strLanguage)[i]);
  } else if (in(ID_ASSIGN_BASIC_BASE, kBasicCommandCount)) {
    const int i = static_cast<int>(nID - ID_ASSIGN_BASIC_BASE);
    p.m_abyBasicCommand[k] = BasicCommandKey(i);
    assign(KIND_BASIC_COMMAND, BasicCommandNamesOf(strLanguage)[i]);
  } else if (in(ID_ASSIGN_ADDITIONAL_BASE, kAdditionalCommandCount)) {
    const int i = static_cast<int>(nID - ID_ASSIGN_ADDITIONAL_BASE);
    p.m_abyExtraCommand[k] = static_cast<BYTE>(i);
    assign(KIND_ADDITIONAL_COMMAND, AdditionalCommandNamesOf(strLanguage)[i]);
  } else if (nID == ID_ASSIGN_KEY) {
    CString strName;
    {
      CSingleDialog dlg(this);
      if (p.m_abyKeyCode[k] != 0) dlg.m_strKey = UsageToKeyName(p.m_abyKeyCode[k]);
      if (dlg.DoModal() == IDOK) {
        // The table spells the App key "Application"; any other name
        // without a usage (an empty one included) changes nothing.
        strName = dlg.m_strKey == CString(L"App") ? CString(L"Application") : dlg.m_strKey;
        if (KeyNameToUsage(strName) == 0) return;
      }
    }
    if (!strName.IsEmpty()) {
      p.m_abyKeyCode[k] = KeyNameToUsage(strName);
      assign(KIND_KEY, Text(UI_TEXT_MENU_KEY) + L"-" + strName);
    }
  } else if (nID == ID_ASSIGN_MACRO) {
    vq::MacroChoice choice;
    if (RunMacroPicker(choice) == IDOK && !AssignChosenMacro(k, choice)) return;
  } else if (in(ID_ASSIGN_GUN_ASSIGN_BASE, kMenuGuns, 2)) {
    const int g = static_cast<int>(nID - ID_ASSIGN_GUN_ASSIGN_BASE) / 2;
    vq::MacroChoice choice;
    if (RunGunMacroPicker(choice) == IDOK && !AssignChosenGunMacro(k, g, choice)) return;
  } else if (in(ID_ASSIGN_GUN_DISABLE_BASE, kMenuGuns, 2)) {
    const int g = static_cast<int>(nID - ID_ASSIGN_GUN_DISABLE_BASE) / 2;
    p.m_abyGunEnabled[g] = 0;
    p.m_abyGunButton[g] = kFree;
    int j = 0;
    while (j < kGunSlotCount && !(p.m_abyGunEnabled[j] == 1 && IsBoundTo(p.m_abyGunButton[j], k))) ++j;
    if (j < kGunSlotCount) {
      // Another gun still switches from this button.
      p.m_abyButtonKind[k] = KIND_GUN;
      p.m_aGunParam[g] = GunParamBlock{};
      g_strGunName[g] = Text(UI_TEXT_MENU_GUN_1 + g);
      m_btnAssign[k].SetText(g_strGunName[j]);
    } else {
      p.m_abyButtonKind[k] = KIND_DEACTIVATED;
      m_btnAssign[k].SetText(Text(UI_TEXT_MENU_DEACTIVATED));
    }
  } else if (in(ID_ASSIGN_GUN_ENABLE_BASE, kMenuGuns)) {
    const int g = static_cast<int>(nID - ID_ASSIGN_GUN_ENABLE_BASE);
    const int s = kFirstGunMacroSlot + g;
    if (p.m_abyMacroSlotInUse[s] == 1) {
      // Its gun macro goes with it: a later command on the button it came
      // from must not free it.
      p.m_abyMacroSlotButton[s] = static_cast<BYTE>(k);
    } else {
      // A gun whose gun macro went (deleted, or freed with the button it
      // was on) plays nothing and is called by its default name.
      g_strGunName[g] = Text(UI_TEXT_MENU_GUN_1 + g);
    }
    m_btnAssign[k].SetText(g_strGunName[g]);
    p.m_abyGunEnabled[g] = 1;
    p.m_abyGunButton[g] = static_cast<BYTE>(k);
  }
  FinishAssignCommand(k);
}

BOOL CMouseConfigurationDlg::AssignChosenMacro(int k, const vq::MacroChoice& choice) {
  switch (vq::BindMacroToButton(k, choice)) {
    case vq::AssignOutcome::kBound:
      m_btnAssign[k].SetText(Text(UI_TEXT_MENU_MACRO) + L":" + choice.m_strSelMacro);
      return TRUE;
    case vq::AssignOutcome::kMacroSlotsFull:
      MessageBox(L"超出限制(Max. Macro)", Text(UI_TEXT_ATTENTION), MB_OK);
      return FALSE;
    default: return FALSE;
  }
}

BOOL CMouseConfigurationDlg::AssignChosenGunMacro(int k, int g, const vq::MacroChoice& choice) {
  switch (vq::BindGunMacroToButton(k, g, choice)) {
    case vq::AssignOutcome::kBound: m_btnAssign[k].SetText(g_strGunName[g]); return TRUE;
    case vq::AssignOutcome::kOverLoad: MessageBox(L"超出限制", Text(UI_TEXT_ATTENTION), MB_OK); return FALSE;
    default: return FALSE;
  }
}

void CMouseConfigurationDlg::FinishAssignCommand(int k) {
  if (k < 0 || k >= 12) return;  // no button's menu
  constexpr UINT kRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  // A Shift button that became something else leaves its partner without
  // a shift to pair with.
  const int nPartner = ShiftPartner(k);
  if (g_byPrevButtonKind == KIND_SHIFT && g_Profile.m_abyButtonKind[k] != KIND_SHIFT && nPartner >= 0) {
    g_Profile.m_abyButtonKind[nPartner] = KIND_DEACTIVATED;
    m_btnAssign[nPartner].SetText(Text(UI_TEXT_MENU_DEACTIVATED));
    CacheButtonCaption(nPartner);
    m_btnAssign[nPartner].RedrawWindow(nullptr, nullptr, kRedraw);
  }
  m_btnAssign[k].RedrawWindow(nullptr, nullptr, kRedraw);
  CacheButtonCaption(k);
}
