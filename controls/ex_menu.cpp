/*
 * Keeps the texts of an owner-drawn popup's items in a linked list and measures and paints each
 * item from it. AppendItem adds the menu entry and its text record together and widens
 * m_nMenuWidth. MeasureItem and DrawItem then look the text up by item id.
 */
#include "controls/ex_menu.h"

#include <algorithm>

// ---- CMenuItemList ----

CMenuItemList::~CMenuItemList() { RemoveAll(); }

void CMenuItemList::AddItem(const ExMenuItem& item) {
  // The list owns heap copies and deletes them in RemoveAll. m_pNext is reset, so a link in the
  // caller's record is never carried over.
  auto* copy = new ExMenuItem(item);
  copy->m_pNext = nullptr;
  if (m_pTail)
    m_pTail->m_pNext = copy;
  else
    m_pHead = copy;
  m_pTail = copy;
}

CString CMenuItemList::GetItemText(UINT nID) const {
  // A linear walk from the head, so among duplicate ids the first appended wins.
  for (ExMenuItem* p = m_pHead; p; p = p->m_pNext)
    if (p->m_nID == nID) return p->m_strText;
  return CString();
}

void CMenuItemList::RemoveAll() {
  while (m_pHead) {
    ExMenuItem* next = m_pHead->m_pNext;
    delete m_pHead;
    m_pHead = next;
  }
  // With the tail cleared, the next AddItem starts a new list at the head.
  m_pTail = nullptr;
}

// ---- CExMenu ----

CExMenu::CExMenu(CFont* pFont)
    : m_nItemHeight(18),
      m_pFont(pFont),
      m_clrBack(RGB(111, 41, 41)),
      m_clrBackSelected(RGB(143, 32, 32)),
      m_clrSeparator(RGB(111, 41, 41)),
      m_clrText(RGB(255, 255, 255)),
      m_clrTextSelected(RGB(255, 255, 255)),
      m_nMenuWidth(0) {}

CExMenu::~CExMenu() {
  // Frees the item records before the menu handle is destroyed; the list's own destructor then
  // finds it empty.
  m_ItemList.RemoveAll();
  DestroyMenu();
}

void CExMenu::AppendItem(UINT nID, LPCWSTR lpszText, HMENU hSubMenu, int nHighlight, int nMark) {
  if (hSubMenu)
    AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(hSubMenu), nullptr);
  else
    AppendMenu(MF_OWNERDRAW, nID, nullptr);
  ExMenuItem item;
  item.m_strText = lpszText;
  item.m_nID = nID;
  item.m_nHighlight = nHighlight;
  item.m_nMark = nMark;
  m_ItemList.AddItem(item);
  // An estimate of 8 pixels per character, kept as the widest so far. For example, "Delete" gives
  // 48.
  m_nMenuWidth = std::max(m_nMenuWidth, 8 * item.m_strText.GetLength());
}

int vq::MenuWidthForTexts(CFont* pFont, const std::vector<CString>& texts) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* pOldFont = pFont ? dc.SelectObject(pFont) : nullptr;
  int nWidth = 0;
  // Each text's measured width plus 12 pixels, which covers the 2-pixel left offset and a margin.
  // For example, a 70-pixel text gives 82, and the widest text decides.
  for (const CString& text : texts) nWidth = std::max(nWidth, static_cast<int>(dc.GetTextExtent(text).cx) + 12);
  if (pOldFont) dc.SelectObject(pOldFont);
  return nWidth;
}

void CExMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  UINT id = lpMeasureItemStruct->itemID;
  // Id 0 is a 5-pixel separator, id 1 has no height at all, and every other item is m_nItemHeight
  // plus 2, which is 20 by default. Every item gets the same width, m_nMenuWidth.
  lpMeasureItemStruct->itemHeight = id == 0 ? 5 : id == 1 ? 0 : static_cast<UINT>(m_nItemHeight + 2);
  lpMeasureItemStruct->itemWidth = static_cast<UINT>(m_nMenuWidth);
}

void CExMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC hDC = lpDrawItemStruct->hDC;
  RECT r = lpDrawItemStruct->rcItem;
  if (lpDrawItemStruct->itemID != 0) {
    bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(selected ? m_clrBackSelected : m_clrBack);
    FillRect(hDC, &r, back);
    DeleteObject(back);
    COLORREF text = selected ? m_clrTextSelected : m_clrText;
    SetBkMode(hDC, TRANSPARENT);
    CString strText = m_ItemList.GetItemText(lpDrawItemStruct->itemID);
    HGDIOBJ oldFont = m_pFont ? SelectObject(hDC, static_cast<HFONT>(*m_pFont)) : nullptr;
    COLORREF oldColor = SetTextColor(hDC, text);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(hDC, strText, strText.GetLength(), &extent);
    // The text sits 2 pixels from the left and is centred vertically by its measured height. For
    // example, a 20-pixel item with 16-pixel text starts 2 pixels below the top.
    TextOutW(hDC, r.left + 2, r.top + ((r.bottom - r.top) - extent.cy) / 2, strText, strText.GetLength());
    SetTextColor(hDC, oldColor);
    if (oldFont) SelectObject(hDC, oldFont);
  } else {
    HBRUSH back = CreateSolidBrush(m_clrBack);
    FillRect(hDC, &r, back);
    DeleteObject(back);
    // By default m_clrSeparator equals m_clrBack, so this line only shows once another colour is
    // set.
    int m = r.top + (r.bottom - r.top) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, m_clrSeparator);
    HGDIOBJ oldPen = SelectObject(hDC, pen);
    MoveToEx(hDC, r.left, m, nullptr);
    LineTo(hDC, r.right, m);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);
  }
  // Nothing of the system's (check mark, submenu arrow) over the item.
  ExcludeClipRect(hDC, r.left, r.top, r.right, r.bottom);
}
