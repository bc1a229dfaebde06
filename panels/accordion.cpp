/*
 * Builds and runs the settings accordion. LayoutSections creates the seven owner-drawn headers and
 * their panels, sizes each panel from its skin image and leaves every section closed.
 * ToggleSection opens or closes one section, updates the shared content measure and re-stacks
 * every header and open panel below it. RecalcScrollRange turns m_nContentHeight and the client
 * height into the vertical bar's range, page and position, and scrolls the window by any change.
 * OnVScroll and OnMouseWheel move within that range. The g_ globals, which LayoutSections seeds
 * and ToggleSection rewrites, hold the header rectangles, panel image sizes and content measure.
 */
#include "panels/accordion.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "controls/png_draw.h"
#include "controls/skin_scroll_wnd.h"
#include "controls/swallowed_keys.h"
#include "platform/gdi/image.h"
#include "platform/shell/spi.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

namespace {

// clang-format off
constexpr RECT kStartHeaders[SECTION_COUNT] = {
    {0, 2, 242, 22},   {0, 27, 242, 47},  {0, 52, 242, 72},  {0, 77, 242, 97},
    {0, 102, 242, 122}, {0, 127, 242, 147}, {0, 152, 242, 172}};
// clang-format on

}  // namespace

// Starts as kStartHeaders: 20-px headers 5 px apart. ToggleSection rewrites the tops and bottoms
// of the headers below the section it toggles.
RECT g_rcSectionHeader[SECTION_COUNT] = {kStartHeaders[0], kStartHeaders[1], kStartHeaders[2], kStartHeaders[3],
                                         kStartHeaders[4], kStartHeaders[5], kStartHeaders[6]};
SIZE g_anPanelImageSize[SECTION_COUNT];
int g_nPanelContentHeight = 0;

// Copies the start table back, zeroes every image size and the content measure, so each test lays
// out from the same state.
void vq::ResetAccordionForTesting() {
  std::copy(std::begin(kStartHeaders), std::end(kStartHeaders), g_rcSectionHeader);
  std::fill(std::begin(g_anPanelImageSize), std::end(g_anPanelImageSize), SIZE{0, 0});
  g_nPanelContentHeight = 0;
}

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kHeaderGap = 5;     // between an open panel, or a closed header, and the next header
constexpr int kPanelMargin = 10;  // what an open panel adds to the content measure beyond its height
constexpr int kMinContentHeight = 563;
constexpr int kLineStep = 60;

// The background image that sizes each section's panel (sections 4 and 5 share one).
const wchar_t* const kPanelImages[SECTION_COUNT] = {L"skins/DPISetting/BK_DPISetting.png",
                                                    L"skins/Lighting/BK_Lighting.png",
                                                    L"skins/USBReportRate/BK_USBReportRate.png",
                                                    L"skins/MouseAttribute/BK_MouseAttribute.png",
                                                    L"skins/MouseAttribute/BK_MouseAttribute.png",
                                                    L"skins/MouseAttribute/BK_ScrollSpeed.png",
                                                    L"skins/AngleSnap/BK_AngleSnap.png"};

// The same file spelled with other separators or letter case (skin paths
// are looked up without regard to case).
bool SameSkinPath(const CString& a, const CString& b) {
  // Different lengths can never match once separators are only swapped one for one, so this skips
  // the character loop.
  if (a.GetLength() != b.GetLength()) return false;
  for (int i = 0; i < a.GetLength(); ++i) {
    // Backslash and slash compare equal and letters compare lower-cased, so
    // "Skins\\AngleSnap\\BK_AngleSnap.png" matches "skins/AngleSnap/BK_AngleSnap.png".
    const wchar_t x = a[i] == L'\\' ? L'/' : towlower(a[i]);
    const wchar_t y = b[i] == L'\\' ? L'/' : towlower(b[i]);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgadvance, CDialog)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_SIZE()
ON_WM_MOUSEACTIVATE()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgadvance::CDlgadvance() = default;

CDlgadvance::~CDlgadvance() {
  // Both bitmaps were detached or loaded into raw handles, so the accordion must delete them
  // itself.
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  if (m_hScrollBarBitmap) ::DeleteObject(m_hScrollBarBitmap);
}

BOOL CDlgadvance::CreateAccordion(const CString& strProgramFolder, CWnd* pParent) {
  m_strProgramFolder = strProgramFolder;
  return Create(IDD, pParent);
}

// k must be in 0..SECTION_COUNT-1, because the array is indexed without a check. The order follows
// SettingsSection.
vq::SettingPanel& CDlgadvance::Panel(int k) {
  vq::SettingPanel* panels[SECTION_COUNT] = {&m_dlgDPISetting, &m_dlgLighting,    &m_dlgUSBReportRate,
                                             &m_dlgMouseSpeed, &m_dlgDoubleClick, &m_dlgMouseWheelSpeed,
                                             &m_dlgAngleSnap};
  return *panels[k];
}

BOOL CDlgadvance::OnInitDialog() {
  CDialog::OnInitDialog();
  CImage image;
  image.Load(m_strProgramFolder + L"/skins/BK_MainRight.png");
  // Detach hands the bitmap to m_hBkBitmap so it outlives the local CImage. The destructor deletes
  // it.
  m_hBkBitmap = image.IsNull() ? nullptr : image.Detach();
  LayoutSections();
  // Every section starts closed, which matches the content measure LayoutSections leaves: the
  // closed headers only.
  std::fill(std::begin(m_abCollapsed), std::end(m_abCollapsed), 1);
  return TRUE;
}

void CDlgadvance::LayoutSections() {
  // 1..2. The headers' font and their one picture.
  const wchar_t* face = vq::PanelFontFace();
  {
    CImage image;
    // The single image is attached only on a successful load. The same bitmap serves all four
    // button states of every header.
    if (image.Load(m_strProgramFolder + L"\\skins\\ItemBK.png") == S_OK) m_bmpHeader.Attach(image.Detach());
  }
  // 3. The headers, with the section captions; Angle Snapping's hidden.
  for (int k = 0; k < SECTION_COUNT; ++k) {
    const RECT& rc = g_rcSectionHeader[k];
    m_btnHeader[k].Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, this, 0);
    m_btnHeader[k].SetBitmaps(CRect(0, 0, rc.right - rc.left, rc.bottom - rc.top), &m_bmpHeader, &m_bmpHeader,
                              &m_bmpHeader, &m_bmpHeader);
    // Caption slots run consecutively from UI_TEXT_SECTION_DPI in section order.
    m_btnHeader[k].m_strText = g_UiTextTable[static_cast<UiTextSlot>(UI_TEXT_SECTION_DPI + k)];
    m_btnHeader[k].m_nFontHeight = 13;
    m_btnHeader[k].m_strFontName = face;
  }
  // The hidden header still takes its place in the stacking and in the content measure.
  m_btnHeader[SECTION_ANGLE_SNAP].ShowWindow(SW_HIDE);
  // 4. The panels' sizes, from their background images; an image that is
  // the panel's own background is handed to the panel, which need not load
  // it again.
  HBITMAP backgrounds[SECTION_COUNT] = {};
  for (int k = 0; k < SECTION_COUNT; ++k) {
    const CString path = m_strProgramFolder + kPanelImages[k];
    CImage image;
    image.Load(path);
    g_anPanelImageSize[k] = SIZE{image.GetWidth(), image.GetHeight()};
    // The decoded image is handed over only when it is the panel's own background. For section 4,
    // which borrows section 3's image, the panel loads its own.
    if (!image.IsNull() && SameSkinPath(path, Panel(k).BackgroundPath(m_strProgramFolder)))
      backgrounds[k] = image.Detach();
  }
  // 5. The panels, each under its header, hidden.
  for (int k = 0; k < SECTION_COUNT; ++k) {
    vq::SettingPanel& panel = Panel(k);
    panel.CreatePanel(this, m_strProgramFolder, backgrounds[k]);
    // Each panel is placed directly under its header at its image's size, ready for the first
    // open.
    panel.MoveWindow(g_rcSectionHeader[k].left, g_rcSectionHeader[k].bottom, g_anPanelImageSize[k].cx,
                     g_anPanelImageSize[k].cy);
    panel.ShowWindow(SW_HIDE);
  }
  // 6. The closed headers' heights, without the Lighting header's.
  g_nPanelContentHeight = 0;
  for (int k = 0; k < SECTION_COUNT; ++k)
    if (k != SECTION_LIGHTING) g_nPanelContentHeight += g_rcSectionHeader[k].bottom - g_rcSectionHeader[k].top;
}

void CDlgadvance::AttachSkinScrollBar() {
  // The bitmap is kept in a member because the skinned frame uses it for the accordion's lifetime.
  // The destructor frees it.
  m_hScrollBarBitmap = LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_SKINSCROLLBAR));
  auto* pFrame = new CSkinScrollWnd;
  pFrame->AttachToWindow(this, m_hScrollBarBitmap);
}

CRect CDlgadvance::ClientRectOf(const CWnd& child) const {
  CRect rc;
  child.GetWindowRect(&rc);
  ScreenToClient(&rc);
  return rc;
}

void CDlgadvance::ToggleSection(int k, BOOL bCollapse) {
  // 1..2. The flag, the content measure and the scroll range.
  m_abCollapsed[k] = bCollapse;
  const int h = g_anPanelImageSize[k].cy;
  // The measure grows or shrinks by the panel height plus kPanelMargin. A 200-px panel adds 210
  // when opened and removes 210 when closed.
  g_nPanelContentHeight += bCollapse ? -(h + kPanelMargin) : h + kPanelMargin;
  // The scroll extent never drops below 563, even with every section closed.
  m_nContentHeight = std::max(kMinContentHeight, g_nPanelContentHeight);
  RecalcScrollRange();
  // 3. The panel under its header, or hidden.
  vq::SettingPanel& panel = Panel(k);
  if (bCollapse) {
    panel.ShowWindow(SW_HIDE);
  } else {
    // Section 0's header is never re-stacked, because the loop below starts past k. Its panel
    // therefore stays where LayoutSections put it.
    if (k != SECTION_DPI) {
      const CRect rcHeader = ClientRectOf(m_btnHeader[k]);
      panel.MoveWindow(rcHeader.left, rcHeader.bottom, g_anPanelImageSize[k].cx, h);
    }
    panel.ShowWindow(SW_SHOW);
  }
  // 4. The sections below, each under the one above it.
  for (int j = k + 1; j < SECTION_COUNT; ++j) {
    const bool bAboveOpen = m_abCollapsed[j - 1] == 0;
    const CRect rcAbove = bAboveOpen ? ClientRectOf(Panel(j - 1)) : ClientRectOf(m_btnHeader[j - 1]);
    // A closed header above whose bottom is 47 gives this header 52..72. An open Lighting panel
    // above gives no gap.
    const int top = rcAbove.bottom + (bAboveOpen && j - 1 == SECTION_LIGHTING ? 0 : kHeaderGap);
    RECT& rc = g_rcSectionHeader[j];
    rc.top = top;
    rc.bottom = top + kHeaderHeight;
    m_btnHeader[j].MoveWindow(&rc, TRUE);
    // An open panel follows its header down. A closed panel stays hidden wherever it is.
    if (m_abCollapsed[j] == 0)
      Panel(j).MoveWindow(rc.left, rc.bottom, g_anPanelImageSize[j].cx, g_anPanelImageSize[j].cy);
  }
  // 5.
  Invalidate();
}

void CDlgadvance::CollapseAllSections() {
  // Each call re-stacks only the sections below k. Going last-first means every lower section is
  // already closed when the upper ones are re-stacked.
  for (int k = SECTION_COUNT - 1; k >= 0; --k)
    if (m_abCollapsed[k] == 0) ToggleSection(k, TRUE);
}

void CDlgadvance::RefreshPanels() {
  m_dlgDPISetting.SyncSliders();
  m_dlgLighting.SelectMode(g_Profile.m_byLightMode);
  m_dlgUSBReportRate.Repaint();
  m_dlgMouseSpeed.Repaint();
  m_dlgDoubleClick.Repaint();
  m_dlgMouseWheelSpeed.UpdateFromSettings();
  m_dlgAngleSnap.Repaint();
}

void CDlgadvance::CommitPendingEdits() { m_dlgDPISetting.CommitPendingEdit(); }

void CDlgadvance::RecalcScrollRange() {
  // 1. The page: the client height (with the horizontal bar's when the
  //    window reaches that far below the client area).
  CRect rcWindow, rcClient;
  GetWindowRect(&rcWindow);
  ScreenToClient(&rcWindow);
  GetClientRect(&rcClient);
  int page = rcClient.Height();
  const int cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
  // The horizontal bar's height counts as page when the window rectangle extends that far below
  // the client area.
  if (rcWindow.bottom >= page + cyHScroll) page += cyHScroll;
  const int content = m_nContentHeight;
  // 2. Range, page and position.
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  if (page < content) {
    si.nMax = content - 1;
    // This keeps the position proportional to a changed page. For example, position 150 with old
    // page 300 becomes 200 at page 400, then is clamped to 563 - 400 = 163.
    if (m_nScrollPage > 0 && m_nScrollPos > 0) m_nScrollPos = m_nScrollPos * page / m_nScrollPage;
    m_nScrollPage = page;
    m_nScrollPos = std::min(m_nScrollPos, content - page);
  } else {
    // When the content fits, range, page and position all go to 0. OnVScroll then refuses to
    // scroll.
    si.nMax = 0;
    m_nScrollPage = 0;
    m_nScrollPos = 0;
  }
  si.nPage = static_cast<UINT>(m_nScrollPage);
  si.nPos = m_nScrollPos;
  // 3..4. The bar, and the contents moved by the change of position.
  const int nOldPos = GetScrollPos(SB_VERT);
  SetScrollInfo(SB_VERT, &si, TRUE);
  // The contents move by the difference between the bar's old position and the new clamped one, so
  // children stay aligned with the bar.
  const int dy = nOldPos - m_nScrollPos;
  if (dy != 0) ::ScrollWindow(m_hWnd, 0, dy, nullptr, nullptr);
}

void CDlgadvance::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int d;
  switch (nSBCode) {
    case SB_LINEUP: d = -kLineStep; break;
    case SB_LINEDOWN: d = kLineStep; break;
    case SB_PAGEUP: d = -m_nScrollPage; break;
    case SB_PAGEDOWN: d = m_nScrollPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: d = static_cast<int>(nPos) - m_nScrollPos; break;
    default: return;
  }
  // Nothing scrolls while the content fits.
  if (m_nScrollPage == 0) return;
  // For example, with content 563, page 400 and position 150, a line down gives s = 210. That is
  // cut back to d = 13, so the position stops at 163.
  const int s = m_nScrollPos + d;
  if (s < 0) d = -m_nScrollPos;
  if (s > m_nContentHeight - m_nScrollPage) d = m_nContentHeight - m_nScrollPage - m_nScrollPos;
  if (d == 0) return;
  m_nScrollPos += d;
  // The bar and the contents move together by the same clamped d.
  SetScrollPos(SB_VERT, m_nScrollPos, TRUE);
  ::ScrollWindow(m_hWnd, 0, -d, nullptr, nullptr);
  UpdateWindow();
}

BOOL CDlgadvance::OnMouseWheel(UINT, short zDelta, CPoint) {
  int nMin = 0, nMax = 0;
  GetScrollRange(SB_VERT, &nMin, &nMax);
  // An empty range means nothing to scroll. FALSE lets the message go on.
  if (nMin == nMax) return FALSE;
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == WHEEL_PAGESCROLL) {
    OnVScroll(zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0, nullptr);
    return TRUE;
  }
  // Notches times wheel lines. For example, 120 units at 3 lines gives n = 3 and one step, while 9
  // lines gives n = 9 and three steps.
  const int n = std::abs(zDelta) / WHEEL_DELTA * static_cast<int>(lines);
  const int steps = n < 6 ? 1 : n / 3;
  for (int i = 0; i < steps; ++i) OnVScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  return TRUE;
}

void CDlgadvance::OnSize(UINT nType, int cx, int cy) {
  // The scroll range follows the new client height before the base class handles the size.
  RecalcScrollRange();
  CDialog::OnSize(nType, cx, cy);
}

int CDlgadvance::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // The focus, so that the wheel's messages come here.
  SetFocus();
  return CDialog::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CDlgadvance::OnLButtonDown(UINT nFlags, CPoint point) {
  // A click on the background notifies the parent just as a header click does.
  NotifyHeaderClicked();
  CDialog::OnLButtonDown(nFlags, point);
}

BOOL CDlgadvance::OnCommand(WPARAM wParam, LPARAM lParam) {
  for (int k = 0; k < SECTION_COUNT; ++k) {
    // Only a command from one of the header buttons toggles anything. Other commands pass straight
    // to the base class.
    if (reinterpret_cast<HWND>(lParam) != m_btnHeader[k].m_hWnd) continue;
    NotifyHeaderClicked();
    // The flag is inverted, so a closed section opens and an open one closes.
    ToggleSection(k, !m_abCollapsed[k]);
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgadvance::NotifyHeaderClicked() {
  // The notification is posted, not sent. It goes to whatever window is the parent at the time.
  if (HWND hParent = ::GetParent(m_hWnd)) ::PostMessageW(hParent, WM_PANEL_HEADER_CLICKED, 0, 0);
}

BOOL CDlgadvance::PreTranslateMessage(MSG* pMsg) {
  // A key that vq::IsSwallowedDialogKey matches is consumed here and never reaches dialog
  // handling.
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Erasing is skipped. OnPaint covers the client with the background bitmap instead.
BOOL CDlgadvance::OnEraseBkgnd(CDC*) { return TRUE; }

void CDlgadvance::OnPaint() {
  CPaintDC dc(this);
  CRect rcClient;
  GetClientRect(&rcClient);
  CDC dcMem;
  dcMem.CreateCompatibleDC(&dc);
  // The PNG is drawn onto m_hBkBitmap through the memory DC before the result is copied to the
  // screen.
  HGDIOBJ hOldBitmap = ::SelectObject(dcMem.m_hDC, m_hBkBitmap);
  DrawPng(&dcMem, m_strProgramFolder + L"Skins\\BK_MainRight.png", 0, 0);
  // The background stays at the client origin whatever the scroll position.
  dc.BitBlt(0, 0, rcClient.Width(), m_nContentHeight, &dcMem, 0, 0, SRCCOPY);
  ::SelectObject(dcMem.m_hDC, hOldBitmap);
}
