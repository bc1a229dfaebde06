#include "panels/profile_list.h"

#include <cwchar>

#include "controls/dialog_skin.h"
#include "controls/list_editor.h"
#include "controls/png_draw.h"
#include "controls/save_failure.h"
#include "controls/skin_paint.h"
#include "controls/swallowed_keys.h"
#include "panels/profile_list_layout.h"
#include "platform/base/paths.h"
#include "platform/base/sysinfoapi.h"
#include "platform/ini/file_set.h"
#include "platform/ini/ini.h"
#include "platform/mfc/afxmenu.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "profile/profile_list_files.h"

namespace {

constexpr int kMaxProfiles = 6;

// The window's ten texts by language: CHS, CHT, EN, DE.
struct ConfigTexts {
  CString CConfigDialog::*pMember;
  const wchar_t* text[4];
};
// clang-format off
const ConfigTexts kConfigTexts[] = {
    {&CConfigDialog::m_strTitle,       {L"配置", L"配置", L"Configuration", L"Game Profil"}},
    {&CConfigDialog::m_strBaseName,    {L"Profile", L"設定檔", L"Profile", L"Profil"}},
    {&CConfigDialog::m_strNew,         {L"新建", L"新建", L"New", L"Neu"}},
    {&CConfigDialog::m_strDelete,      {L"删除", L"刪除", L"Delete", L"Löschen"}},
    {&CConfigDialog::m_strEdit,        {L"编辑", L"編輯", L"Edit", L"Bearbeiten"}},
    {&CConfigDialog::m_strCopy,        {L"复制", L"複製", L"Copy", L"Kopieren"}},
    {&CConfigDialog::m_strLoad,        {L"加载", L"載入", L"Load", L"Laden"}},
    {&CConfigDialog::m_strSave,        {L"保存", L"儲存", L"Save", L"Speichern"}},
    {&CConfigDialog::m_strWarnCaption, {L"警告", L"注意!", L"ATTENTION!", L"ACHTUNG!"}},
    {&CConfigDialog::m_strLimitMsg,    {L"最多可以存储6个配置。", L"支援最多六組設定檔。", L"Up to 6 Profiles Possible.", L"Maximal 6 Profile möglich."}},
};
// clang-format on
constexpr const wchar_t* kLanguageCodes[4] = {L"CHS", L"CHT", L"EN", L"DE"};

CString ReadValue(LPCWSTR key, const CString& strFile) {
  WCHAR buf[1024];
  GetPrivateProfileStringW(L"PROFILE", key, nullptr, buf, 1024, strFile);
  return CString(buf);
}

CString Numbered(LPCWSTR format, int n) {
  CString s;
  s.Format(format, n);
  return s;
}

// The folder part of a path, up to and including its last separator.
CString FolderOf(const CString& strPath) {
  const int back = strPath.ReverseFind(L'\\');
  const int slash = strPath.ReverseFind(L'/');
  return strPath.Left((back > slash ? back : slash) + 1);
}

bool IsNumber(const CString& s) {
  LPCWSTR p = s;
  while (*p == L' ' || *p == L'\t') ++p;
  if (*p == L'-' || *p == L'+') ++p;
  return *p >= L'0' && *p <= L'9';
}

}  // namespace

BEGIN_MESSAGE_MAP(CConfigDialog, CDialog)
ON_WM_CTLCOLOR()
ON_COMMAND(ID_PROFILE_DELETE, &CConfigDialog::OnDeleteProfile)
ON_COMMAND(ID_PROFILE_EDIT, &CConfigDialog::OnEditProfile)
ON_COMMAND(ID_PROFILE_COPY, &CConfigDialog::OnCopyProfile)
ON_COMMAND(ID_PROFILE_LOAD, &CConfigDialog::OnLoadProfile)
ON_COMMAND(ID_PROFILE_SAVE, &CConfigDialog::OnSaveProfile)
ON_LBN_SELCHANGE(IDC_PROFILE_LIST, &CConfigDialog::OnSelchangeProfileList)
ON_LBN_DBLCLK(IDC_PROFILE_LIST, &CConfigDialog::OnSelchangeProfileList)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CConfigDialog::CConfigDialog(const CString& strProgramFolder, vq::ProfileListView* pView, CWnd* pParent)
    : CDialog(IDD, pParent), m_strProgramFolder(strProgramFolder), m_pView(pView) {}

CConfigDialog::~CConfigDialog() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CConfigDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  m_strIniPath = AppState().m_strStrIni;
  // 2..3. The skin image gives the window its size and its surface.
  m_hBackground = vq::LoadDialogSkin(*this, m_strProgramFolder + L"skins\\" + L"/Config/Config.png",
                                     L"Config Dialog Load background image failed!!!");
  if (!m_hBackground) {
    // Ended as its close box ends it, the list neither read nor written:
    // the main window closes it and takes back its buttons.
    m_nLastSel = AppState().m_nCurProfile;
    PostProfileAction(PROFILE_ACTION_SWITCH, m_nLastSel);
    return FALSE;
  }
  // 4. The font.
  const CString& strLanguage = AppState().m_strLanguage;
  const wchar_t* face = L"Arial";
  if (strLanguage == CString(L"CHS")) {
    const DWORD dwVersion = GetVersion();
    face = LOBYTE(LOWORD(dwVersion)) == 6 && HIBYTE(LOWORD(dwVersion)) == 2 ? L"黑体" : L"宋体";
  } else if (strLanguage == CString(L"CHT")) {
    face = L"黑体";
  }
  m_font.CreateFont(13, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_SWISS, face);
  m_brushList.CreateSolidBrush(RGB(40, 40, 40));
  // 5.
  LoadLanguageTexts();
  // 6. The list box.
  m_list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, g_rcConfigList, this, IDC_PROFILE_LIST);
  // 7.
  LoadProfileList();
  return TRUE;
}

void CConfigDialog::LoadLanguageTexts() {
  for (int nLanguage = 0; nLanguage < 4; ++nLanguage) {
    if (AppState().m_strLanguage != CString(kLanguageCodes[nLanguage])) continue;
    for (const ConfigTexts& row : kConfigTexts) this->*row.pMember = row.text[nLanguage];
    return;
  }
}

void CConfigDialog::LoadProfileList() {
  if (!PathFileExistsW(m_strIniPath)) return;
  // 1..2. A count that is no number of 1..6 leaves the list empty and
  //       unread: closing writes nothing back.
  const CString strCount = ReadValue(L"ItemCount", m_strIniPath);
  const int n = _wtoi(strCount);
  if (!IsNumber(strCount) || n < 1 || n > kMaxProfiles) return;
  // 3. The names, each with its own files.
  for (int i = 0; i < n; ++i) {
    m_list.AddString(ReadValue(Numbered(L"Item%d", i), m_strIniPath));
    m_nameSources.push_back({i, true});
  }
  m_bListRead = true;
  m_nOpenCount = n;
  // 4. The current profile, by its index (a name may begin another, or
  //    differ from it only in case).
  const int nCur = AppState().m_nCurProfile;
  if (nCur >= 0 && nCur < n) {
    m_list.SetCurSel(nCur);
    m_nLastSel = nCur;
  }
}

std::optional<vq::SaveFailure> CConfigDialog::SaveProfileList() {
  if (!PathFileExistsW(m_strIniPath)) return std::nullopt;
  const int nCount = m_list.GetCount();
  // A section that could not be read is written only to repair it with
  // the names the user gave it; they keep the files at their indexes.
  const bool bRepair = !m_bListRead && nCount > 0;
  if (!m_bListRead && !bRepair) return std::nullopt;
  // Every name's files follow it, and the list and those files are one set
  // of files: after a crash all of them are as before or all as after.
  std::vector<int> sources;
  for (const NameSource& source : m_nameSources) sources.push_back(source.nFrom);
  if (bRepair)
    for (int i = 0; i < nCount; ++i) sources[static_cast<size_t>(i)] = i;
  const CString strFolder = FolderOf(m_strIniPath);
  vq::FileSetWrite files{std::wstring(static_cast<LPCWSTR>(strFolder))};
  vq::WriteProfileFilesFollowing(sources, bRepair ? nCount : m_nOpenCount, strFolder, files);
  // 1..4, one rewrite of str.ini.
  int sel = m_list.GetCurSel();
  if (sel < 0) sel = 0;
  WritePrivateProfileStringW(L"Profile", nullptr, nullptr, m_strIniPath);
  CString strName;
  if (nCount > 0) m_list.GetText(sel, strName);
  // An empty list has no name to be current.
  if (nCount > 0) WritePrivateProfileStringW(L"Profile", L"CurProfileName", strName, m_strIniPath);
  if (nCount > 0) {
    WritePrivateProfileStringW(L"Profile", L"ItemCount", Numbered(L"%d", nCount), m_strIniPath);
    for (int i = 0; i < nCount; ++i) {
      m_list.GetText(i, strName);
      WritePrivateProfileStringW(L"Profile", Numbered(L"Item%d", i), strName, m_strIniPath);
    }
  }
  if (!files.Commit()) {
    // The old list stays, with every file of its names.
    return vq::SaveFailure{files.FailedPath(), files.FailedError()};
  }
  AppState().m_nCurProfile = sel;
  m_bListRead = true;
  if (bRepair) return std::nullopt;  // no profile moved
  // Where each profile of the opening went.
  std::vector<int> nNewIndexOfOld(static_cast<size_t>(m_nOpenCount), -1);
  for (size_t j = 0; j < m_nameSources.size(); ++j) {
    const NameSource& source = m_nameSources[j];
    if (source.bOriginal && source.nFrom >= 0 && source.nFrom < m_nOpenCount)
      nNewIndexOfOld[static_cast<size_t>(source.nFrom)] = static_cast<int>(j);
  }
  if (m_pView) m_pView->ProfilesMoved(nNewIndexOfOld);
  return std::nullopt;
}

void CConfigDialog::PostProfileAction(WPARAM wAction, int nIndex) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_PROFILE_ACTION, wAction, nIndex);
}

void CConfigDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  if (::PtInRect(&g_rcConfigClose, point)) {
    // 1. The list written (when it was read or repaired), the switch
    //    request posted.  A list that could not be written stays open,
    //    with the reason shown: the main window switches to nothing.
    if (const std::optional<vq::SaveFailure> failure = SaveProfileList()) {
      vq::ShowSaveFailure(m_hWnd, *failure);
      return;
    }
    const int sel = m_list.GetCurSel();
    m_nLastSel = !m_bListRead ? AppState().m_nCurProfile : sel < 0 ? 0 : sel;
    PostProfileAction(PROFILE_ACTION_SWITCH, m_nLastSel);
    m_font.DeleteObject();
    OnCancel();
    return;
  }
  if (::PtInRect(&g_rcConfigNew, point)) {
    OnNewProfile();
  } else if (::PtInRect(&g_rcConfigDelete, point)) {
    OnDeleteProfile();
  }
  CDialog::OnLButtonDown(nFlags, point);
}

bool CConfigDialog::HoldsName(const CString& strName) const {
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString strLine;
    m_list.GetText(i, strLine);
    if (strLine == strName) return true;
  }
  return false;
}

CString CConfigDialog::FreeName(const CString& strName) const {
  CString strFree = strName;
  for (int n = 2; HoldsName(strFree); ++n) strFree.Format(L"%s (%d)", static_cast<LPCWSTR>(strName), n);
  return strFree;
}

void CConfigDialog::OnNewProfile() {
  // 1..2.
  const int count = m_list.GetCount();
  if (count == LB_ERR) return;
  if (count >= kMaxProfiles) {
    MessageBox(m_strLimitMsg, m_strWarnCaption, MB_OK);
    return;
  }
  // 3..4. The number after the last name's first blank, plus one; past
  //       the numbers the list already holds.
  int n = 0;
  if (count > 0) {
    CString strLast;
    m_list.GetText(count - 1, strLast);
    const int blank = strLast.Find(L' ');
    const CString strRest = blank >= 0 ? strLast.Mid(blank + 1) : strLast;
    n = static_cast<int>(std::wcstol(static_cast<LPCWSTR>(strRest), nullptr, 10));
  }
  CString strName;
  do {
    ++n;
    strName.Format(L"%s %d", static_cast<LPCWSTR>(m_strBaseName), n);
  } while (HoldsName(strName));
  const int index = m_list.AddString(strName);
  m_nameSources.push_back({vq::kFactoryProfileSource, true});
  m_list.SetCurSel(index);
}

void CConfigDialog::OnDeleteProfile() {
  const int count = m_list.GetCount();
  const int sel = m_list.GetCurSel();
  if (count < 2 || sel < 2) return;
  m_list.DeleteString(static_cast<UINT>(sel));
  m_nameSources.erase(m_nameSources.begin() + sel);
  m_list.SetCurSel(sel < count - 1 ? sel : count - 2);
}

void CConfigDialog::OnCopyProfile() {
  const int count = m_list.GetCount();
  const int sel = m_list.GetCurSel();
  if (count <= 0 || count >= kMaxProfiles || sel < 0) return;
  CString strName;
  m_list.GetText(sel, strName);
  m_list.AddString(FreeName(m_strCopy + L" " + strName));
  m_nameSources.push_back({m_nameSources[static_cast<size_t>(sel)].nFrom, false});
}

void CConfigDialog::OnEditProfile() {
  const int sel = m_list.GetCurSel();
  if (m_list.GetCount() <= 0 || sel < 2) return;
  OnSelchangeProfileList();
}

void CConfigDialog::OnSelchangeProfileList() {
  const int sel = m_list.GetCurSel();
  if (sel < 2) return;
  AppState().m_byListEditMode = LIST_EDIT_PROFILE_NAME;
  if (sel == m_nLastSel) {
    auto* pEditor = new CLBEditorWnd(&m_list);
    pEditor->BeginEdit(sel, false);
  } else {
    m_nLastSel = sel;
  }
}

// The current profile stays the one whose record the main window holds:
// an import that reads a file makes the selected profile current there,
// one that reads nothing and an export leave it as it is.
//
// The import goes into the files the selected name has now, those of its
// index at the list's opening (names may have moved up since; the files
// follow them when the list is saved).  A name that has no files of its
// own until then (a new name, a copy) takes no import.
void CConfigDialog::OnLoadProfile() {
  const int sel = m_list.GetCurSel();
  if (m_list.GetCount() <= 0 || sel < 0 || sel >= static_cast<int>(m_nameSources.size())) return;
  const NameSource& source = m_nameSources[static_cast<size_t>(sel)];
  if (!source.bOriginal || source.nFrom < 0) return;
  PostProfileAction(PROFILE_ACTION_IMPORT, source.nFrom);
}

void CConfigDialog::OnSaveProfile() {
  const int sel = m_list.GetCurSel();
  if (m_list.GetCount() <= 0 || sel < 0) return;
  PostProfileAction(PROFILE_ACTION_EXPORT, sel);
}

BOOL CConfigDialog::PreTranslateMessage(MSG* pMsg) {
  // 1. Enter, Esc, Space and F1.
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  // 2. The context menu over the list; the message goes on.
  if (pMsg->message == WM_RBUTTONUP) {
    POINT pt;
    GetCursorPos(&pt);
    if (::WindowFromPoint(pt) == m_list.m_hWnd) ShowContextMenu(pt);
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CConfigDialog::ShowContextMenu(POINT pt) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_PROFILELIST)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (!pPopup) return;
  const struct {
    UINT nID;
    const CString* pText;
  } items[] = {{ID_PROFILE_DELETE, &m_strDelete},
               {ID_PROFILE_EDIT, &m_strEdit},
               {ID_PROFILE_COPY, &m_strCopy},
               {ID_PROFILE_LOAD, &m_strLoad},
               {ID_PROFILE_SAVE, &m_strSave}};
  for (const auto& item : items)
    pPopup->ModifyMenu(item.nID, MF_BYCOMMAND | MF_STRING, item.nID, static_cast<LPCWSTR>(*item.pText));
  pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
  menu.DestroyMenu();
}

BOOL CConfigDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void CConfigDialog::OnPaint() {
  vq::SkinPaint paint(this, m_hBackground);
  CDC& dcMem = paint.Dc();
  const CString strSkins = m_strProgramFolder + L"Skins\\";
  DrawPng(&dcMem, strSkins + L"/Config/Config.png", 0, 0);
  dcMem.SetBkMode(TRANSPARENT);
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  dcMem.SetTextColor(RGB(255, 255, 255));
  const UINT nFormat = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
  using namespace vq::profile_list_layout;
  DrawPng(&dcMem, strSkins + L"/button-close-normal.png", g_rcConfigClose.left, g_rcConfigClose.top);
  RECT rcTitle = kTitle;
  dcMem.DrawText(m_strTitle, &rcTitle, nFormat);
  DrawPng(&dcMem, strSkins + L"/Config/New-Config.png", kNewSignAt.x, kNewSignAt.y);
  RECT rcNew = kNewCaption;
  dcMem.DrawText(m_strNew, &rcNew, nFormat);
  DrawPng(&dcMem, strSkins + L"/Config/Del-Config.png", kDeleteSignAt.x, kDeleteSignAt.y);
  RECT rcDelete = kDeleteCaption;
  dcMem.DrawText(m_strDelete, &rcDelete, nFormat);
  dcMem.SelectObject(pOldFont);
}

HBRUSH CConfigDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->m_hWnd == m_list.m_hWnd) {
    pDC->SetTextColor(RGB(250, 250, 250));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&m_font);
    return m_brushList;
  }
  return hbr;
}
