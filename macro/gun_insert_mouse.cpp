/*
 * Runs the mouse-button insert dialog: OnInitDialog loads the skin, picks the texts by language
 * and creates the two skinned buttons. A click inside a tile sets m_nChoice and repaints, and
 * OnPaint draws the selector over that tile beneath the labels. The background bitmap belongs to
 * the dialog until its destructor, and the font lives from OnInitDialog to OnClose.
 */
#include "macro/gun_insert_mouse.h"

#include "controls/drawn_areas.h"
#include "controls/png_draw.h"
#include "controls/swallowed_keys.h"
#include "macro/gun_insert_common.h"
#include "macro/gun_insert_mouse_layout.h"
#include "macro/macro_skin_paths.h"
#include "platform/user/winuser.h"

using namespace vq::gun_insert_mouse_layout;

BEGIN_MESSAGE_MAP(CDlgMacroGunInsertMouseEvent, CDialog)
ON_WM_HELPINFO()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMacroGunInsertMouseEvent::CDlgMacroGunInsertMouseEvent(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgMacroGunInsertMouseEvent::~CDlgMacroGunInsertMouseEvent() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CDlgMacroGunInsertMouseEvent::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!vq::LoadInsertDialogBackground(*this, m_hBackground, L"MacroGunMan/Insert Mouse/main.png",
                                      L"Dialog Load background image failed!!!"))
    return FALSE;
  // Left is selected on each opening, so OK without a click inserts the left button.
  m_nChoice = 0;
  vq::CreateInsertDialogFont(m_font);
  const bool bChinese = vq::IsLanguage(L"CHS") || vq::IsLanguage(L"CHT"), bDe = vq::IsLanguage(L"DE"),
             bEn = vq::IsLanguage(L"EN");
  static const wchar_t* const kChinese[5] = {L"左键", L"右键", L"中键", L"前进方向键", L"后退方向键"};
  static const wchar_t* const kEnglish[5] = {L"Left", L"Right", L"Middle", L"Forward", L"Back"};
  m_strTitle = bChinese ? L"插入鼠标动作" : bDe ? L"枪械管理器" : bEn ? L"Insert Mouse Event" : L"";
  m_strOk = bChinese || bDe ? L"确定" : bEn ? L"OK" : L"";
  m_strCancel = bChinese || bDe ? L"取消" : bEn ? L"Cancel" : L"";
  // Any language other than CHS, CHT, DE or EN leaves every label empty.
  for (int i = 0; i < 5; ++i) m_strChoiceName[i] = bChinese || bDe ? kChinese[i] : bEn ? kEnglish[i] : L"";
  vq::CreateInsertDialogButtons(this, m_btnOk, m_btnCancel, kMouseOk, kMouseCancel, m_bmpNormal, m_bmpDown, m_strOk,
                                m_strCancel);
  return TRUE;
}

BOOL CDlgMacroGunInsertMouseEvent::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  // lParam is zero for menu and accelerator commands, so those never match a button whose handle
  // is null; the base handler still runs after OnOK or OnCancel.
  if (lParam != 0 && hFrom == m_btnOk.m_hWnd) OnOK();
  if (lParam != 0 && hFrom == m_btnCancel.m_hWnd) OnCancel();
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMacroGunInsertMouseEvent::PreTranslateMessage(MSG* pMsg) {
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgMacroGunInsertMouseEvent::OnHelpInfo(HELPINFO*) { return FALSE; }
BOOL CDlgMacroGunInsertMouseEvent::OnEraseBkgnd(CDC*) { return FALSE; }

void CDlgMacroGunInsertMouseEvent::OnLButtonDown(UINT nFlags, CPoint point) {
  // The tiles do not overlap, so one click selects at most one: (200, 100) lies only in tile 1,
  // which is Right. The drag below runs for any click, inside a tile or not.
  for (int i = 0; i < 5; ++i)
    if (::PtInRect(&kChoiceAreas[i], point)) {
      m_nChoice = i;
      Invalidate(FALSE);
    }
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunInsertMouseEvent::OnPaint() {
  vq::PaintInsertDialog(*this, m_hBackground, L"MacroGunMan\\Insert Mouse\\main.png", m_font, [&](CDC& dc) {
    dc.TextOut(kMouseTitleAt.x, kMouseTitleAt.y, m_strTitle);
    // The range check guards the array index, and the selector is drawn before the labels so they
    // stay on top of it.
    if (m_nChoice >= 0 && m_nChoice < 5)
      DrawPng(&dc, vq::MacroSkinPath(L"MacroGunMan\\Insert Mouse\\Selector.png"), kChoiceAreas[m_nChoice].left,
              kChoiceAreas[m_nChoice].top);
    for (int i = 0; i < 5; ++i) {
      RECT rc = kChoiceLabels[i];
      dc.DrawText(m_strChoiceName[i], &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  });
}

void CDlgMacroGunInsertMouseEvent::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}
