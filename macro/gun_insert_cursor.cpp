/*
 * Lets the user pick a cursor displacement, from -127 to 127 on each axis, either by dragging a
 * marker over a pad or by typing into the X and Y edits. m_ptMarker is in client coordinates, and
 * kGunCursorZero is the zero point of both axes: X grows to the right and Y grows upward. The drag
 * handlers write the marker's offset into the edits, and the edits' change handler moves the
 * marker back, so the two stay in step. OK copies the edit texts into m_strX and m_strY before the
 * dialog ends.
 */
#include "macro/gun_insert_cursor.h"

#include <algorithm>

#include "controls/drawn_areas.h"
#include "controls/png_draw.h"
#include "controls/swallowed_keys.h"
#include "macro/gun_insert_common.h"
#include "macro/macro_skin_paths.h"
#include "platform/user/winuser.h"

using namespace vq::gun_insert_cursor_layout;

BEGIN_MESSAGE_MAP(CDlgMacroGunMInsertCoor, CDialog)
ON_WM_ERASEBKGND()
ON_WM_HELPINFO()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_EN_CHANGE(IDC_GUN_CURSOR_X, &CDlgMacroGunMInsertCoor::OnChangeX)
ON_EN_CHANGE(IDC_GUN_CURSOR_Y, &CDlgMacroGunMInsertCoor::OnChangeY)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMacroGunMInsertCoor::CDlgMacroGunMInsertCoor(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgMacroGunMInsertCoor::~CDlgMacroGunMInsertCoor() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

void CDlgMacroGunMInsertCoor::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GUN_CURSOR_X, m_editX);
  DDX_Control(pDX, IDC_GUN_CURSOR_Y, m_editY);
}

BOOL CDlgMacroGunMInsertCoor::OnInitDialog() {
  CDialog::OnInitDialog();
  // When the background is missing, every later step of the setup is skipped.
  if (!vq::LoadInsertDialogBackground(*this, m_hBackground, L"MacroGunMan/Insert Cursor/main.png",
                                      L"Dialog Load background image failed!!!"))
    return FALSE;
  // Starts the marker at the zero point to match the two "0" texts.
  m_ptMarker = kGunCursorZero;
  m_editX.SetWindowText(L"0");
  m_editY.SetWindowText(L"0");
  vq::CreateInsertDialogFont(m_font);
  const bool bChinese = vq::IsLanguage(L"CHS") || vq::IsLanguage(L"CHT"),
             bLatin = vq::IsLanguage(L"DE") || vq::IsLanguage(L"EN");
  // Languages other than CHS, CHT, DE and EN get empty title and button texts.
  m_strTitle = bChinese ? L"插入光标位移" : bLatin ? L"Insert Cursor Displacements" : L"";
  m_strOk = bChinese ? L"确定" : bLatin ? L"OK" : L"";
  m_strCancel = bChinese ? L"取消" : bLatin ? L"Cancel" : L"";
  // The grey brush is made only once; OnCtlColor hands it out for the edits and statics.
  if (!m_brush.m_hObject) m_brush.CreateSolidBrush(RGB(109, 109, 109));
  vq::CreateInsertDialogButtons(this, m_btnOk, m_btnCancel, kCursorOk, kCursorCancel, m_bmpNormal, m_bmpDown,
                                m_strOk, m_strCancel);
  m_editX.MoveWindow(&kCursorEditX);
  m_editY.MoveWindow(&kCursorEditY);
  m_editX.SetFont(&m_font);
  m_editY.SetFont(&m_font);
  return TRUE;
}

// The skinned buttons all have id 0, so a click is recognised by the sender's handle in lParam.
// The texts are read before OnOK, while the edits still exist.
BOOL CDlgMacroGunMInsertCoor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  if (lParam != 0 && hFrom == m_btnOk.m_hWnd) {
    m_editX.GetWindowText(m_strX);
    m_editY.GetWindowText(m_strY);
    OnOK();
  }
  if (lParam != 0 && hFrom == m_btnCancel.m_hWnd) OnCancel();
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMacroGunMInsertCoor::PreTranslateMessage(MSG* pMsg) {
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgMacroGunMInsertCoor::OnEraseBkgnd(CDC*) { return FALSE; }
BOOL CDlgMacroGunMInsertCoor::OnHelpInfo(HELPINFO*) { return FALSE; }

// The area is grown by 3 pixels right and down so that a marker drawn at the pad's edge is
// repainted too. FALSE skips erasing, which this dialog never does anyway.
void CDlgMacroGunMInsertCoor::InvalidatePad() {
  RECT rc = kGunCursorPad;
  rc.right += 3;
  rc.bottom += 3;
  InvalidateRect(&rc, FALSE);
}

// Example: a marker 10 pixels right of and 5 above kGunCursorZero gives X "10" and Y "5". Each
// SetWindowText fires OnChangeAxis, which sets the marker to the same point.
void CDlgMacroGunMInsertCoor::UpdateEdits() {
  CString s;
  s.Format(L"%d", static_cast<int>(m_ptMarker.x - kGunCursorZero.x));
  m_editX.SetWindowText(s);
  s.Format(L"%d", static_cast<int>(kGunCursorZero.y - m_ptMarker.y));
  m_editY.SetWindowText(s);
}

// The capture keeps the mouse messages coming while the button is held, and m_bDragging tells
// OnMouseMove that the drag began on the pad.
void CDlgMacroGunMInsertCoor::OnLButtonDown(UINT nFlags, CPoint point) {
  if (::PtInRect(&kGunCursorPad, point)) {
    SetCapture();
    m_ptMarker = point;
    m_bDragging = 1;
    InvalidatePad();
  } else {
    // Outside the pad the press drags the window; inside it drags the
    // marker (a window move would take the capture from it).
    vq::DragByAnyPoint(*this, point);
  }
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunMInsertCoor::OnMouseMove(UINT nFlags, CPoint point) {
  // Moves that leave the pad are ignored, so the marker stays at the last point inside it.
  if (::GetCapture() == m_hWnd && m_bDragging && ::PtInRect(&kGunCursorPad, point)) {
    m_ptMarker = point;
    UpdateEdits();
    InvalidatePad();
  }
  CDialog::OnMouseMove(nFlags, point);
}

void CDlgMacroGunMInsertCoor::OnLButtonUp(UINT nFlags, CPoint point) {
  // Only a drag that began on the pad holds the capture, so only that drag is ended here.
  if (::GetCapture() == m_hWnd) {
    UpdateEdits();
    ::ReleaseCapture();
    m_bDragging = 0;
  }
  CDialog::OnLButtonUp(nFlags, point);
}

void CDlgMacroGunMInsertCoor::OnChangeX() { OnChangeAxis(m_editX, true); }
void CDlgMacroGunMInsertCoor::OnChangeY() { OnChangeAxis(m_editY, false); }

void CDlgMacroGunMInsertCoor::OnChangeAxis(CEdit& edit, bool bX) {
  // EN_CHANGE can come before the member edit is attached to its window.
  if (!edit.m_hWnd) return;
  CString text;
  edit.GetWindowText(text);
  // An empty field or a lone minus sign is left alone, so the user can type a sign before the
  // digits.
  if (text.IsEmpty() || text == CString(L"-")) return;
  // Example: "300" clamps to 127 and "007" reads as 7; text that is not a number reads as 0.
  const int value = std::clamp(_wtoi(text), -127, 127);
  CString formatted;
  formatted.Format(L"%d", value);
  if (bX)
    m_ptMarker.x = value + kGunCursorZero.x;
  else
    m_ptMarker.y = kGunCursorZero.y - value;
  // The second pass finds the text already formatted and goes no further.
  if (text != formatted) edit.SetWindowText(formatted);  // runs this again
  CString now;
  edit.GetWindowText(now);
  // Puts the caret at the end, since replacing the text moves it.
  edit.SetSel(now.GetLength(), now.GetLength());
  InvalidatePad();
}

void CDlgMacroGunMInsertCoor::OnPaint() {
  // Paints the title, the axis labels and the marker image with its top-left corner at m_ptMarker.
  vq::PaintInsertDialog(*this, m_hBackground, L"MacroGunMan\\Insert Cursor\\main.png", m_font, [&](CDC& dc) {
    dc.TextOut(kCursorTitleAt.x, kCursorTitleAt.y, m_strTitle);
    dc.TextOut(kCursorXLabelAt.x, kCursorXLabelAt.y, L"X");
    dc.TextOut(kCursorYLabelAt.x, kCursorYLabelAt.y, L"Y");
    DrawPng(&dc, vq::MacroSkinPath(L"MacroGunMan\\Insert Cursor\\Select.png"), m_ptMarker.x, m_ptMarker.y);
  });
}

HBRUSH CDlgMacroGunMInsertCoor::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only edits and statics get white, transparent text on the grey brush; all other controls keep
  // the default colours.
  if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC) return hbr;
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(&m_font);
  return m_brush;
}

void CDlgMacroGunMInsertCoor::OnClose() {
  // CreateInsertDialogFont deletes the font again before it makes a new one, so a later init
  // starts from an empty font.
  m_font.DeleteObject();
  CDialog::OnClose();
}
