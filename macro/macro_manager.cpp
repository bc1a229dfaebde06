// The macro manager: opening, texts, painting, hover, colours and the
// clicks on the drawn areas.  Its macros and steps are in
// macro_manager_edit.cpp, its recording in macro_manager_record.cpp.
#include "macro/macro_manager.h"

#include <cstring>

#include "controls/dialog_skin.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager_layout.h"
#include "macro/macro_skin_paths.h"
#include "platform/base/debug.h"
#include "platform/gdi/image.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "texts/ui_text_table.h"

// Loop-count tick state. The loop tick in OnLButtonDown flips it, OnPaint draws it, and the
// constructor hands it to m_editor. It starts FALSE and is set back to FALSE by
// ResetMacroManagerForTesting.
BOOL g_bMacroLoopCountOn = FALSE;
// The value -1 means that no macro position has been loaded yet. WriteEditedMacroToIni returns
// without writing while the index is outside the name list.
int g_nMacroLoadedIndex = -1;
std::vector<CString> LoadedMacroArray;

// Sets the three globals back to their initial values, then resets the recorder's state as well.
void vq::ResetMacroManagerForTesting() {
  g_bMacroLoopCountOn = FALSE;
  g_nMacroLoadedIndex = -1;
  LoadedMacroArray.clear();
  vq::ResetKeystrokeRecorderForTesting();
}

namespace {

using namespace vq::macro_manager_layout;

// The window's texts by language: EN, CHS, CHT, DE (UiLanguage order).
struct ManagerTexts {
  // Member pointer into the dialog. LoadLanguageTexts assigns through it with this->*, so one
  // table row sets one CString member.
  CString CMacroProgramDialog::*pMember;
  // One text per language, indexed by the value from UiLanguageOfCode. Each row needs exactly
  // UI_LANG_COUNT entries in the column order given above.
  const wchar_t* text[UI_LANG_COUNT];
};
// clang-format off
const ManagerTexts kManagerTexts[] = {
    {&CMacroProgramDialog::m_strOk,           {L"OK", L"确定", L"確定", L"OK"}},
    {&CMacroProgramDialog::m_strCancel,       {L"Cancel", L"取消", L"取消", L"Abbrechen"}},
    {&CMacroProgramDialog::m_strRecordIdle,   {L"Start Recording", L"开始录制", L"開始記錄", L"Aufzeichnung starten"}},
    {&CMacroProgramDialog::m_strRecordStop,   {L"Stop Recording", L"停止录制", L"停止紀錄", L"Aufzeichnung beenden"}},
    {&CMacroProgramDialog::m_strInsertLeft,   {L"Insert Left Button", L"插入鼠标左键", L"插入左鍵", L"Linke Maustaste einfügen"}},
    {&CMacroProgramDialog::m_strInsertMiddle, {L"Insert Middle Button", L"插入鼠标中键", L"插入中鍵", L"Mittlere Maustaste einfügen"}},
    {&CMacroProgramDialog::m_strInsertRight,  {L"Inset Right Button", L"插入鼠标右键", L"插入右鍵", L"Rechte Maustaste einfügen"}},
    {&CMacroProgramDialog::m_strInsertDelay,  {L"Inset Delay", L"插入延时", L"插入延遲", L"Verzögerung einfügen"}},
    {&CMacroProgramDialog::m_strLimitCaption, {L"ATTENTION!", L"警告", L"注意！", L"ACHTUNG!"}},
    {&CMacroProgramDialog::m_strLimitText,    {L"Up to 12 Macros Possible.", L"最多可以新建12个宏。", L"支援最多12 組巨集", L"Maximal 12 Makros möglich."}},
    {&CMacroProgramDialog::m_strTitle,        {L"Macro Manager", L"宏管理器", L"巨集編輯器", L"Makro-Manager"}},
    {&CMacroProgramDialog::m_strHeadNames,    {L"Select Macro", L"选择宏", L"選擇巨集", L"Auswahl Makro"}},
    {&CMacroProgramDialog::m_strHeadSteps,    {L"Keystroke Sequence", L"按鍵序列", L"按鍵輸入順序", L"Tastensequenz"}},
    {&CMacroProgramDialog::m_strHeadOptions,  {L"Options", L"录制选项", L"選項", L"Optionen"}},
    {&CMacroProgramDialog::m_strDelayLabel,   {L"Record delay between keystrokes", L"记录按键动作间的延迟", L"按鍵指令間插入記錄延遲", L"Verzögerungen zwischen Tastenbefehlen aufzeichnen"}},
    {&CMacroProgramDialog::m_strLoopLabel,    {L"Number of Loops", L"循环次数", L"迴圈數", L"Wiederholungen"}},
    {&CMacroProgramDialog::m_strNew,          {L"New", L"新建", L"新建", L"Neu"}},
    {&CMacroProgramDialog::m_strDelete,       {L"Delete", L"刪除", L"刪除", L"Löschen"}},
    {&CMacroProgramDialog::m_strNameWord,     {L"Macro", L"宏", L"巨集", L"Makro"}},
};
// clang-format on

// The drawn areas, in the order of m_areas.
enum DrawnArea { kCloseArea, kOkArea, kCancelArea, kNewArea, kDeleteArea };

// Decides which font face is used, both for m_font and for the Record button's caption font.
bool ChineseInterface() {
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  return nLanguage == UI_LANG_CHS || nLanguage == UI_LANG_CHT;
}

}  // namespace

// Both the selection change and the double click on the step list go to OnSelchangeStepList. The
// ID_MACRO_* commands are the items of the step popup built in ShowStepMenu.
BEGIN_MESSAGE_MAP(CMacroProgramDialog, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEHOVER()
ON_WM_CLOSE()
ON_MESSAGE(WM_MACRO_KEYEVENT, &CMacroProgramDialog::OnRecordedKey)
ON_EN_CHANGE(IDC_MACRO_LOOP_EDIT, &CMacroProgramDialog::OnChangeLoopCount)
ON_LBN_SELCHANGE(IDC_MACRO_NAME_LIST, &CMacroProgramDialog::OnMacroNameListSelchange)
ON_LBN_DBLCLK(IDC_MACRO_NAME_LIST, &CMacroProgramDialog::OnDblclkMacroNameList)
ON_LBN_SELCHANGE(IDC_MACRO_STEP_LIST, &CMacroProgramDialog::OnSelchangeStepList)
ON_LBN_DBLCLK(IDC_MACRO_STEP_LIST, &CMacroProgramDialog::OnSelchangeStepList)
ON_COMMAND(ID_MACRO_DELETE_STEP, &CMacroProgramDialog::OnDeleteStep)
ON_COMMAND(ID_MACRO_INSERT_LBUTTON, &CMacroProgramDialog::OnInsertLButton)
ON_COMMAND(ID_MACRO_INSERT_MBUTTON, &CMacroProgramDialog::OnInsertMButton)
ON_COMMAND(ID_MACRO_INSERT_RBUTTON, &CMacroProgramDialog::OnInsertRButton)
ON_COMMAND(ID_MACRO_INSERT_DELAY, &CMacroProgramDialog::OnInsertDelay)
END_MESSAGE_MAP()

CMacroProgramDialog::CMacroProgramDialog(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_areas(*this,
              {{&g_rcMacroClose, &m_bHoverClose},
               {&g_rcMacroOk, &m_bHoverOk, &m_bHoverCancel},
               {&g_rcMacroCancel, &m_bHoverCancel, &m_bHoverOk},
               {&g_rcMacroNew, &m_bHoverNew, &m_bHoverDelete},
               {&g_rcMacroDelete, &m_bHoverDelete, &m_bHoverNew}},
              10, vq::DrawnAreas::Repaint::kAreas),
      m_editor(*this, {kMacroListSection, kGunMacroListSection, vq::MacroKeystrokeRecorder(), g_bMacroLoopCountOn},
               [this] { OnMacroNameListSelchange(); }) {
  // Zeroes every block. OnChangeLoopCount writes only bytes 0 and 1 of the selected position, so
  // every other byte, and every position never given a count, stays zero when the main window
  // copies the blocks.
  std::memset(m_MacroLoopBlocks, 0, sizeof m_MacroLoopBlocks);
}

// Releases the keyboard hook only if this dialog installed it and it is still set. Clearing the
// globals keeps a later opening from reusing a dead handle.
CMacroProgramDialog::~CMacroProgramDialog() {
  // The recorder's hook never outlives its manager.
  if (m_bHookInstalled && g_hMacroRecordHook) {
    UnhookWindowsHookEx(g_hMacroRecordHook);
    g_hMacroRecordHook = nullptr;
    g_bMacroRecording = FALSE;
  }
  // The background bitmap comes from LoadDialogSkin in OnInitDialog and is owned here.
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

// Only the step list is bound to a template control. The name list and the loop edit are created
// at run time in OnInitDialog.
void CMacroProgramDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MACRO_STEP_LIST, m_listSteps);
}

CString CMacroProgramDialog::SkinPath(LPCWSTR pszFile) const { return vq::MacroSkinPath(pszFile); }

BOOL CMacroProgramDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  m_editor.Open();  // the ticks, the recorder's state, the record.ini path
  // The same dialog object is reopened with DoModal, so hover flags left over from the last
  // opening would draw buttons highlighted. The same reason explains the DeleteObject calls before
  // the background, font and Record bitmaps are recreated.
  m_areas.ClearHover();
  // 2. The skin image gives the window its size and its surface; without
  //    it the window ends as Cancel does.
  if (m_hBackground) ::DeleteObject(m_hBackground);
  m_hBackground = vq::LoadDialogSkin(*this, vq::MacroSkinPath(L"/MacroManagement/MacroManagement.png", true),
                                     L"Macro Manager Dialog Load background image failed!!!");
  if (!m_hBackground) return FALSE;
  // 3.
  m_font.DeleteObject();
  // Height 12 with weight 400 (normal). The face is chosen by language.
  m_font.CreateFont(12, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, ChineseInterface() ? L"黑体" : L"Arial");
  // 4.
  m_bHookInstalled = FALSE;
  // This must run before the Record button is set up, because SetText below uses m_strRecordIdle.
  LoadLanguageTexts();
  // 5. The lists and the loop edit.
  m_listNames.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, kNameList, this, IDC_MACRO_NAME_LIST);
  m_listNames.SetFont(&m_font);
  // Moves the template step list onto the layout rectangle kStepList.
  m_listSteps.MoveWindow(&kStepList);
  m_listSteps.SetFont(&m_font);
  // ES_NUMBER restricts typed input to digits, and OnChangeLoopCount reads the count from this
  // text.
  m_editLoop.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, kLoopEdit, this, IDC_MACRO_LOOP_EDIT);
  m_editLoop.SetFont(&m_font);
  // 6. The Record button.
  CImage normal, over;
  // If an image fails to load, its CImage stays null. The matching bitmap then stays empty after
  // the DeleteObject calls below.
  normal.Load(SkinPath(L"/MacroManagement/Record-normal.png"));
  over.Load(SkinPath(L"/MacroManagement/Record-over.png"));
  m_bmpRecordNormal.DeleteObject();
  m_bmpRecordOver.DeleteObject();
  // Detach passes the HBITMAP to the CBitmap, so the CImage destructor does not delete a bitmap
  // the button still uses.
  if (!normal.IsNull()) m_bmpRecordNormal.Attach(normal.Detach());
  if (!over.IsNull()) m_bmpRecordOver.Attach(over.Detach());
  // The button gets control ID 0. OnCommand therefore recognises it by its HWND in lParam, not by
  // its ID.
  m_btnRecord.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kRecordButton, this, 0);
  // The over image is passed for the second and third states and the normal image for the fourth.
  m_btnRecord.SetBitmaps(CRect(0, 0, 122, 24), &m_bmpRecordNormal, &m_bmpRecordOver, &m_bmpRecordOver,
                         &m_bmpRecordNormal);
  m_btnRecord.m_nAlign = 0;
  m_btnRecord.SetText(m_strRecordIdle);
  m_btnRecord.m_strFontName = ChineseInterface() ? L"黑体" : L"Arial";
  // 12 px in every language: the button's 89 pixels do not hold "Stop
  // Recording" in a 14 px Arial.
  m_btnRecord.m_nFontHeight = 12;
  // 7.
  g_hMacroRecordWnd = m_hWnd;
  // 8.
  LoadMacrosFromIni();
  // 9.
  if (m_listNames.GetCount() <= 0) m_editLoop.EnableWindow(FALSE);
  // OnCommand reads this flag to choose between starting and stopping a recording, so the first
  // click on Record starts one.
  g_bMacroRecording = FALSE;
  m_listNames.Invalidate();
  m_listSteps.Invalidate();
  return TRUE;
}

// An unknown language (index below 0) leaves every text as it was. That is empty on a first
// opening, or the previous opening's texts. For example, the German column turns m_strCancel into
// "Abbrechen".
void CMacroProgramDialog::LoadLanguageTexts() {
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  if (nLanguage < 0) return;
  for (const ManagerTexts& row : kManagerTexts) this->*row.pMember = row.text[nLanguage];
}

// Reports the background as erased and leaves all drawing to OnPaint, which lays the full skin
// image down first.
BOOL CMacroProgramDialog::OnEraseBkgnd(CDC*) { return TRUE; }

// Everything is drawn into the SkinPaint device context in a fixed order: skin, close button, the
// four buttons, the two ticks, the title, the headings and the labels. Each later item draws over
// the earlier ones.
void CMacroProgramDialog::OnPaint() {
  vq::SkinPaint paint(this, m_hBackground);
  CDC& dcMem = paint.Dc();
  DrawPng(&dcMem, SkinPath(L"/MacroManagement/MacroManagement.png"), 0, 0);
  dcMem.SetBkMode(TRANSPARENT);
  dcMem.SetTextColor(RGB(255, 255, 255));
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  DrawPng(&dcMem, SkinPath(m_bHoverClose ? L"/macro-button-close-over.png" : L"/macro-button-close-normal.png"),
          g_rcMacroClose.left, g_rcMacroClose.top);
  const UINT nOneLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Draws the hover or normal image at the rectangle's corner, then centres the caption on one
  // line inside the same rectangle.
  auto button = [&](const RECT& rc, BOOL bHover, LPCWSTR pszNormal, LPCWSTR pszOver, const CString& strCaption) {
    DrawPng(&dcMem, SkinPath(bHover ? pszOver : pszNormal), rc.left, rc.top);
    RECT rcText = rc;
    dcMem.DrawText(strCaption, &rcText, nOneLine);
  };
  button(g_rcMacroOk, m_bHoverOk, L"/MacroManagement/button-cancel-normal.png",
         L"/MacroManagement/button-cancel-over.png", m_strOk);
  button(g_rcMacroCancel, m_bHoverCancel, L"/MacroManagement/button-cancel-normal.png",
         L"/MacroManagement/button-cancel-over.png", m_strCancel);
  button(g_rcMacroNew, m_bHoverNew, L"/MacroManagement/button-new-normal.png", L"/MacroManagement/button-new-over.png",
         m_strNew);
  button(g_rcMacroDelete, m_bHoverDelete, L"/MacroManagement/button-new-normal.png",
         L"/MacroManagement/button-new-over.png", m_strDelete);
  // A set flag draws the ticked pane; a clear flag draws the empty pane.
  auto tick = [&](const RECT& rc, BOOL bOn) {
    DrawPng(&dcMem, SkinPath(bOn ? L"/MacroManagement/PaneMakingTick.png" : L"/MacroManagement/Pane.png"), rc.left,
            rc.top);
  };
  tick(g_rcMacroDelayTick, g_bMacroRecordDelay);
  tick(g_rcMacroLoopTick, g_bMacroLoopCountOn);
  RECT rc = kTitle;
  dcMem.DrawText(m_strTitle, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The headings are taken in the order of kHeadings: names, steps, options.
  const CString* headings[3] = {&m_strHeadNames, &m_strHeadSteps, &m_strHeadOptions};
  for (int i = 0; i < 3; ++i) {
    rc = kHeadings[i];
    dcMem.DrawText(*headings[i], &rc, nOneLine);
  }
  rc = kDelayLabel;
  // DT_WORDBREAK lets the longer translated labels, such as the German delay label, wrap inside
  // their rectangle.
  dcMem.DrawText(m_strDelayLabel, &rc, DT_LEFT | DT_WORDBREAK);
  rc = kLoopLabel;
  dcMem.DrawText(m_strLoopLabel, &rc, DT_LEFT | DT_VCENTER | DT_WORDBREAK);
  // Puts back the font that was selected before this paint, so m_font is not left selected in the
  // SkinPaint device context when it ends.
  dcMem.SelectObject(pOldFont);
}

HBRUSH CMacroProgramDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The default brush from CDialog is passed on, and the editor either returns it or returns its
  // own brush for the controls it colours.
  return m_editor.ControlColours(pDC, pWnd, CDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CMacroProgramDialog::OnMouseMove(UINT nFlags, CPoint point) {
  m_areas.OnMouseMove(point);
  CDialog::OnMouseMove(nFlags, point);
}

void CMacroProgramDialog::OnMouseHover(UINT, CPoint point) { m_areas.OnMouseHover(point); }

// OK, Cancel and Close return at once. The ticks, New and Delete are tested one after another, not
// as alternatives, and each click that gets past the early returns ends in the drag call.
void CMacroProgramDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  m_listSteps.SetFocus();
  OutputDebugStringW(L"OnLButtonDown\n");
  const int nArea = m_areas.At(point);
  if (nArea == kOkArea) {
    // Recording stops first, so no key arrives between the final write and the end of the dialog.
    StopRecording();
    OnWriteMacroToIni();
    // The font is deleted before the dialog ends; OnInitDialog creates it again on the next
    // opening.
    m_font.DeleteObject();
    OnOK();
    return;
  }
  if (nArea == kCancelArea || nArea == kCloseArea) {
    StopRecording();
    m_font.DeleteObject();
    OnCancel();
    return;
  }
  // Toggling the delay tick leaves a running recording going, unlike the loop tick below.
  if (::PtInRect(&g_rcMacroDelayTick, point)) {
    g_bMacroRecordDelay = !g_bMacroRecordDelay;
    InvalidateRect(&g_rcMacroDelayTick, FALSE);
  }
  if (::PtInRect(&g_rcMacroLoopTick, point)) {
    // Recording stops before the flag flips and EnableLoopEdit runs.
    StopRecording();
    g_bMacroLoopCountOn = !g_bMacroLoopCountOn;
    m_editor.EnableLoopEdit();
    InvalidateRect(&g_rcMacroLoopTick, FALSE);
  }
  if (nArea == kNewArea) {
    vq::ManagerStoreAction action(m_hWnd);  // the current macro, the new one and the list: one rewrite
    StopRecording();
    // Writes the current macro before NewMacro adds and selects the new one.
    OnWriteMacroToIni();
    NewMacro();
  }
  if (nArea == kDeleteArea) {
    StopRecording();
    DeleteMacro();
  }
  // The window is dragged from any point.
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

void CMacroProgramDialog::OnClose() {
  // Closing with the title-bar close or Alt+F4 also stops recording and frees the font, the same
  // as Cancel.
  StopRecording();
  m_font.DeleteObject();
  CDialog::OnClose();
}

BOOL CMacroProgramDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A nonzero lParam marks a control notification. Matching the Record button by HWND is needed
  // because it was created with ID 0.
  if (lParam != 0 && reinterpret_cast<HWND>(lParam) == m_btnRecord.m_hWnd) {
    if (g_bMacroRecording)
      StopRecording();
    else
      StartRecording();
  }
  // The command still goes on to CDialog, so other controls' commands are handled as usual.
  return CDialog::OnCommand(wParam, lParam);
}
