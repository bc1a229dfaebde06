/*
 * Runs a small modal picker in which the user chooses one macro name and one of three loop modes.
 * OnInitDialog clears the kind's shared state, then loads the background, font, brush, language
 * texts and the name display. A click on the box creates the drop-down list and fills it from
 * record.ini. Choosing a line copies its name and index into m_strSelMacro and m_nSelMacro and
 * destroys the list. A click on a mark sets m_byLoopMode, and OK, Cancel or close end the dialog.
 * Both kinds of picker run this code; a kind supplies the ids, the list section, the initial mode,
 * hint overrides and one MacroPickerState that its pickers share.
 */
#include "macro/macro_picker.h"

#include "controls/dialog_skin.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "controls/swallowed_keys.h"
#include "macro/macro_picker_layout.h"
#include "macro/macro_skin_paths.h"
#include "macro_store/macro_store.h"
#include "platform/base/paths.h"
#include "platform/gdi/image.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "texts/ui_text_table.h"

namespace {

// The drawn areas, in the order of m_areas.
enum DrawnArea { kCloseArea, kOkArea, kCancelArea };

// The window state every picker of one kind shares.
vq::MacroPickerState g_macroPickerState, g_gunPickerState;

// The picker's texts by language: EN, CHS, CHT, DE (UiLanguage order).
struct PickerTexts {
  // Each row's text array is indexed by the value UiLanguageOfCode returns, so the four columns
  // must stay in UiLanguage order.
  CString CMacroDialog::*pMember;
  int nMode;  // -1: pMember; 0..2: m_strMode[nMode]
  const wchar_t* text[UI_LANG_COUNT];
};
// clang-format off
const PickerTexts kPickerTexts[] = {
    {&CMacroDialog::m_strOk,     -1, {L"OK", L"确定", L"確定", L"OK"}},
    {&CMacroDialog::m_strCancel, -1, {L"Cancel", L"取消", L"取消", L"Abbrechen"}},
    {nullptr, 0, {L"Macro runs one-time after pressing the button.", L"重复指定次数或按任意键结束", L"按下按鍵後可重覆執行", L"Makro bei Tastendruck einmalig ausführen."}},
    {nullptr, 1, {L"Macro runs endless loop until any button is pressed. ", L"重复直到按任意键结束", L"重覆執行至再次按下任一鍵", L"Makro endlos ausführen, bis erneuter Tastendruck erfolgt."}},
    {nullptr, 2, {L"Macro runs endless loop until button is released. ", L"重复直到该按键松开结束", L"重覆執行至放開此鍵", L"Makro bei dauerhaft gedrückter Taste endlos ausführen."}},
    {&CMacroDialog::m_strHint,   -1, {L"Please select a macro!", L"请从列表框选择一个宏", L"請先選擇巨集", L"Bitte wählen Sie ein Makro aus!"}},
};
// clang-format on

}  // namespace

// Value-initialises both states, so every list-open and hover flag becomes false.
void vq::ResetMacroPickerForTesting() {
  g_macroPickerState = {};
  g_gunPickerState = {};
}

// It has no hint overrides, so the hint stays the table's "select a macro" row, and the first mode
// is MACRO_LOOP_ONCE.
const vq::MacroPickerKind vq::kMacroPickerKind{
    IDD_MACRODIALOG, kMacroListSection, IDC_MACRO_PICK_NAME, IDC_MACRO_PICK_LIST, MACRO_LOOP_ONCE,
    nullptr,         nullptr,           &g_macroPickerState};
// Its hints replace only the English and Simplified Chinese ones; in Traditional Chinese and
// German it shows the macro picker's hint.
const vq::MacroPickerKind vq::kGunPickerKind{IDD_GUNMACROSELECTOR,      kGunMacroListSection,  IDC_GUN_PICK_NAME,
                                             IDC_GUN_PICK_LIST,         MACRO_LOOP_WHILE_HELD, L"Please select a Gun!",
                                             L"请从列表框选择一个枪械", &g_gunPickerState};

// A double-click sends the same handler as a selection change, so either one picks the line.
BEGIN_MESSAGE_MAP(CMacroDialog, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEHOVER()
ON_WM_CLOSE()
ON_LBN_SELCHANGE(IDC_MACRO_PICK_LIST, &CMacroDialog::OnSelchangeMacroList)
ON_LBN_DBLCLK(IDC_MACRO_PICK_LIST, &CMacroDialog::OnSelchangeMacroList)
END_MESSAGE_MAP()

CMacroDialog::CMacroDialog(CWnd* pParent) : CMacroDialog(vq::kMacroPickerKind, pParent) {}

// The areas are listed in DrawnArea order, so m_areas.At returns kCloseArea, kOkArea or
// kCancelArea. Each area points at its hover flag in the kind's shared state, and OK and Cancel
// also point at each other's flag.
CMacroDialog::CMacroDialog(const vq::MacroPickerKind& kind, CWnd* pParent)
    : CDialog(static_cast<UINT>(kind.idd), pParent),
      m_byLoopMode(kind.initialMode),
      m_kind(kind),
      m_areas(*this,
              {{&g_rcPickClose, &kind.pState->bHoverClose},
               {&g_rcPickOk, &kind.pState->bHoverOk, &kind.pState->bHoverCancel},
               {&g_rcPickCancel, &kind.pState->bHoverCancel, &kind.pState->bHoverOk}},
              10, vq::DrawnAreas::Repaint::kWindowNow) {}

// The bitmap is the one OnInitDialog loaded; it stays null when that load failed.
CMacroDialog::~CMacroDialog() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CMacroDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  *m_kind.pState = {};
  // 2.
  m_hBackground = vq::LoadDialogSkin(*this, vq::MacroSkinPath(L"/macro-key.png", true),
                                     L"Macro Key Dialog Load background image failed!!!");
  // Returning here skips the font, brush, texts and name display, so none of them exist after a
  // failed load.
  if (!m_hBackground) return FALSE;
  // 3.
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  // The font is 13 pixels high at normal weight; the Chinese languages get a Chinese face.
  m_font.CreateFont(13, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS,
                    nLanguage == UI_LANG_CHS || nLanguage == UI_LANG_CHT ? L"黑体" : L"Arial");
  // This dark brush is what OnCtlColor returns behind the name display and the drop-down list.
  m_brush.CreateSolidBrush(RGB(40, 40, 40));
  // 4.
  LoadLanguageTexts();
  // 5.
  m_staticName.Create(m_strSelMacro, WS_CHILD | WS_VISIBLE, g_rcPickName, this, m_kind.nameId);
  // The name display starts with m_strSelMacro, which is empty until a line is chosen.
  m_staticName.SetFont(&m_font);
  return TRUE;
}

// For an unknown language code (negative index) it returns at once, and every text keeps its
// previous, empty value. Rows with nMode 0..2 fill m_strMode; the others fill their member through
// the pointer. In German, for example, m_strOk becomes "OK" and m_strCancel becomes "Abbrechen".
void CMacroDialog::LoadLanguageTexts() {
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  if (nLanguage < 0) return;
  for (const PickerTexts& row : kPickerTexts) {
    if (row.nMode >= 0)
      m_strMode[row.nMode] = row.text[nLanguage];
    else
      this->*row.pMember = row.text[nLanguage];
  }
  // These run after the table, so a kind's hint replaces the table's hint row.
  if (nLanguage == UI_LANG_EN && m_kind.hintEn) m_strHint = m_kind.hintEn;
  if (nLanguage == UI_LANG_CHS && m_kind.hintChs) m_strHint = m_kind.hintChs;
}

// The flag is cleared even when no list window exists.
void CMacroDialog::CloseMacroList() {
  if (m_listMacros.m_hWnd) m_listMacros.DestroyWindow();
  m_kind.pState->bListOpen = false;
}

// Either the flag or a live window counts as open. A list left alive after an empty selection
// therefore closes on the next click on the box.
void CMacroDialog::ToggleMacroList() {
  if (m_kind.pState->bListOpen || m_listMacros.m_hWnd) {
    CloseMacroList();
    return;
  }
  // LBS_NOTIFY lets the selection messages reach the message map; without LBS_SORT the lines keep
  // the order of the store.
  m_listMacros.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, g_rcPickList, this, m_kind.listId);
  m_listMacros.SetFont(&m_font);
  FillMacroList();
  m_kind.pState->bListOpen = true;
}

// AddString appends in the order of the section, so a line's index is the macro's position.
// OnSelchangeMacroList stores that index as m_nSelMacro. A missing record.ini leaves the list
// empty.
void CMacroDialog::FillMacroList() {
  const CString& strPath = AppState().m_strRecordIni;
  if (!PathFileExistsW(strPath)) return;
  for (const std::wstring& name : ReadMacroList(std::wstring(strPath), m_kind.listSection))
    m_listMacros.AddString(name.c_str());
}

void CMacroDialog::OnSelchangeMacroList() {
  m_kind.pState->bListOpen = false;
  const int sel = m_listMacros.GetCurSel();
  // With no selection the earlier choice stays and the list window stays open.
  if (sel < 0) return;
  m_listMacros.GetText(sel, m_strSelMacro);
  m_nSelMacro = sel;
  m_staticName.SetWindowText(m_strSelMacro);
  m_staticName.Invalidate();
  m_listMacros.DestroyWindow();
}

// The order matters. A click outside both the box and the list first closes an open list. The
// buttons are checked before the box, and a click on the box is not closed by step 1, so it
// toggles the list.
void CMacroDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  // 1.
  if (!::PtInRect(&g_rcPickBox, point) && !::PtInRect(&g_rcPickList, point) && m_listMacros.m_hWnd) CloseMacroList();
  // 2.
  const int nArea = m_areas.At(point);
  // m_nSelMacro keeps -1 when no line was chosen. The font is deleted before the dialog ends, as
  // it also is in OnClose.
  if (nArea == kOkArea) {
    m_font.DeleteObject();
    OnOK();
    return;
  }
  if (nArea == kCancelArea || nArea == kCloseArea) {
    m_font.DeleteObject();
    OnCancel();
    return;
  }
  // 3.
  if (::PtInRect(&g_rcPickBox, point)) ToggleMacroList();
  // 4.
  for (int k = 0; k < 3; ++k) {
    // The three marks do not overlap, so one click matches at most one of them. The mode k is the
    // MacroLoopMode value with the same number.
    if (!::PtInRect(&g_rcPickMark[k], point)) continue;
    m_byLoopMode = static_cast<BYTE>(k);
    Invalidate(FALSE);
  }
  // 5.
  CDialog::OnLButtonDown(nFlags, point);
}

void CMacroDialog::OnMouseMove(UINT nFlags, CPoint point) {
  // m_areas keeps the hover flags in the shared state up to date, and OnPaint reads them.
  m_areas.OnMouseMove(point);
  CDialog::OnMouseMove(nFlags, point);
}

void CMacroDialog::OnMouseHover(UINT, CPoint point) { m_areas.OnMouseHover(point); }

void CMacroDialog::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}

BOOL CMacroDialog::PreTranslateMessage(MSG* pMsg) {
  // Enter, Esc, Space and F1 never reach the dialog, so only the drawn buttons and the close box
  // end it.
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Not erasing avoids a flash, since OnPaint draws the background over the whole client area.
BOOL CMacroDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void CMacroDialog::OnPaint() {
  vq::SkinPaint paint(this, m_hBackground);
  CDC& dcMem = paint.Dc();
  auto skin = [](LPCWSTR pszFile) { return vq::MacroSkinPath(pszFile); };
  DrawPng(&dcMem, skin(L"/macro-key.png"), 0, 0);
  dcMem.SetBkMode(TRANSPARENT);
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  for (int k = 0; k < 3; ++k)
    DrawPng(&dcMem, skin(m_byLoopMode == k ? L"/PaneMakingTick.png" : L"/Pane.png"), g_rcPickMark[k].left,
            g_rcPickMark[k].top);
  DrawPng(&dcMem, skin(m_kind.pState->bHoverClose ? L"/button-close-over.png" : L"/button-close-normal.png"),
          g_rcPickClose.left, g_rcPickClose.top);
  const UINT nOneLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Only a button that is not hovered sets white text; a hovered one draws in the DC's current
  // colour.
  auto button = [&](const RECT& rc, bool bHover, const CString& strCaption) {
    if (bHover) {
      DrawPng(&dcMem, skin(L"/MacroManagement/button-new-over.png"), rc.left, rc.top);
    } else {
      DrawPng(&dcMem, skin(L"/MacroManagement/button-new-normal.png"), rc.left, rc.top);
      dcMem.SetTextColor(RGB(255, 255, 255));
    }
    RECT rcText = rc;
    dcMem.DrawText(strCaption, &rcText, nOneLine);
  };
  // A hovered OK keeps the surface's first colour, black.
  dcMem.SetTextColor(RGB(0, 0, 0));
  button(g_rcPickOk, m_kind.pState->bHoverOk, m_strOk);
  // If OK is not hovered it has set white, so a hovered Cancel draws its caption in white, not
  // black.
  button(g_rcPickCancel, m_kind.pState->bHoverCancel, m_strCancel);
  dcMem.SetTextColor(RGB(255, 255, 255));
  RECT rc = g_rcPickHint;
  dcMem.DrawText(m_strHint, &rc, DT_CENTER | DT_WORDBREAK);
  // Each mode text is measured with DT_CALCRECT on a copy of its rectangle, then centred
  // vertically inside it. For the first rectangle, 70..102, the middle is 86, so a 16-pixel line
  // spans 78..94, level with its mark.
  for (int k = 0; k < 3; ++k) {
    RECT rcMeasure = g_rcPickModeText[k];
    dcMem.DrawText(m_strMode[k], &rcMeasure, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
    const int height = rcMeasure.bottom - rcMeasure.top;
    RECT rcText = g_rcPickModeText[k];
    const int middle = (rcText.top + rcText.bottom) / 2;
    rcText.top = middle - height / 2;
    rcText.bottom = rcText.top + height;
    dcMem.DrawText(m_strMode[k], &rcText, DT_LEFT | DT_WORDBREAK);
  }
  dcMem.SelectObject(pOldFont);
}

// The name display and the drop-down list get white text on the dark brush in the picker's font;
// any other control keeps the default.
HBRUSH CMacroDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (!pWnd) return hbr;
  if (pWnd->m_hWnd == m_staticName.m_hWnd || pWnd->m_hWnd == m_listMacros.m_hWnd) {
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&m_font);
    return m_brush;
  }
  return hbr;
}

// This map routes only the gun list's id; every other message falls through to CMacroDialog's map.
BEGIN_MESSAGE_MAP(CDlgGunMacroSelector, CMacroDialog)
ON_LBN_SELCHANGE(IDC_GUN_PICK_LIST, &CDlgGunMacroSelector::OnSelchangeMacroList)
ON_LBN_DBLCLK(IDC_GUN_PICK_LIST, &CDlgGunMacroSelector::OnSelchangeMacroList)
END_MESSAGE_MAP()

CDlgGunMacroSelector::CDlgGunMacroSelector(CWnd* pParent) : CMacroDialog(vq::kGunPickerKind, pParent) {}
