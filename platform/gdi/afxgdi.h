// The MFC-shaped GDI classes: CPoint, CSize, CRect, the GDI objects (CBitmap,
// CBrush, CPen, CFont, CRgn) and CDC, plus CImage (image.h), over the GDI of
// gdi.h.  They follow MFC: an object owns the handle it created or attached
// and deletes it in its destructor; FromHandle gives the object that owns a
// handle, or a temporary wrapper (kept until AfxDeleteTempGdiObjects).
#pragma once

#include <cwchar>
#include <utility>

#include "platform/gdi/gdi.h"

// ---------------------------------------------------------------------------
// Geometry

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  // The implicit conversion from SIZE lets any SIZE stand in for a CSize, and lets a CSize go
  // wherever a SIZE is taken, so the operators here accept either.
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
};

// CPoint adds no data members to POINT, so a CPoint can be passed wherever a POINT or POINT* is
// taken. CRect::TopLeft and BottomRight depend on this layout.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}
  // Unpacks the x and y coordinates of a mouse message's LPARAM as signed values. The constructor
  // is explicit so that a plain integer never turns into a point by accident.
  explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void SetPoint(int x0, int y0) { x = x0, y = y0; }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  // The comma expressions do both additions first and then yield *this, so calls can be chained.
  CPoint& operator+=(SIZE s) { return x += s.cx, y += s.cy, *this; }
  CPoint& operator-=(SIZE s) { return x -= s.cx, y -= s.cy, *this; }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // Subtracting a point gives the displacement as a CSize, while subtracting a SIZE gives a point.
  // For example, (5,7) minus the point (2,3) is the size (3,4).
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

// CRect adds no members to RECT. Width and Height are right minus left and bottom minus top, so
// {0,0,10,5} is 10 wide and 5 high.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  // The pointer is dereferenced directly, so it must point at a RECT.
  CRect(const RECT* r) : RECT(*r) {}
  // The size is added to the point to give the bottom-right corner. For example, (2,3) with size
  // (10,5) gives {2,3,12,8}.
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

  // Width and Height come out negative for a rectangle whose edges are swapped; NormalizeRect puts
  // the edges in order first.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views left/top (and right/bottom below) as a CPoint, because a RECT's fields lie in the same
  // order as two POINTs. The returned reference writes straight into the rectangle.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division truncates, so the centre of left 0, right 5 has x 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // These conversions let a CRect be passed directly to GDI functions that take LPRECT or LPCRECT.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // Tests all four coordinates for zero, which is stricter than being empty: {5,5,5,5} has zero
  // width but is not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT r) { ::CopyRect(this, r); }
  BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
  void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
  // Width() is read before left is overwritten; the comma operator fixes that order. For example,
  // {10,0,30,0} moved to x 5 gets right 20+5=25 and left 5.
  void MoveToX(int x) { right = Width() + x, left = x; }
  void MoveToY(int y) { bottom = Height() + y, top = y; }
  void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(SIZE s) { ::InflateRect(this, s.cx, s.cy); }
  // Each edge moves outward by its own amount. The LPCRECT form below reads the rectangle's four
  // fields as those amounts, not as coordinates.
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  // Deflating is inflating by the negated amounts.
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(SIZE s) { ::InflateRect(this, -s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
  void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
  // Afterwards Width and Height are never negative. For example, {10,0,2,5} becomes {2,0,10,5}.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The result is stored into this rectangle, and a or b may be this rectangle itself; operator&=
  // and operator|= pass this for both.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
  BOOL SubtractRect(LPCRECT a, LPCRECT b) { return ::SubtractRect(this, a, b); }

  // EqualRect's BOOL result is turned into bool by comparing it with zero.
  bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  CRect& operator=(const RECT& r) { return ::CopyRect(this, &r), *this; }
  CRect& operator+=(POINT p) { return OffsetRect(p), *this; }
  // Moving by minus a point is done as an offset by the negated coordinates.
  CRect& operator-=(POINT p) { return OffsetRect(-p.x, -p.y), *this; }
  CRect& operator&=(const RECT& r) { return ::IntersectRect(this, this, &r), *this; }
  CRect& operator|=(const RECT& r) { return ::UnionRect(this, this, &r), *this; }
  // The binary operators work on a copy through the compound form, so *this is left unchanged.
  CRect operator+(POINT p) const {
    CRect c(*this);
    return c += p;
  }
  CRect operator-(POINT p) const {
    CRect c(*this);
    return c -= p;
  }
  CRect operator&(const RECT& r) const {
    CRect c(*this);
    return c &= r;
  }
  CRect operator|(const RECT& r) const {
    CRect c(*this);
    return c |= r;
  }
};

// ---------------------------------------------------------------------------
// GDI objects

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // Copying is deleted because two copies would hold, and each delete, the same handle.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // The wrapped GDI handle, null while the object is empty. Every member and conversion reads it
  // directly.
  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();  // deletes the handle and forgets it
  // Forwards the stored handle to GetObjectW. GetBitmap and GetLogFont call it with the size of
  // their own structure.
  int GetObject(int size, LPVOID out) const { return ::GetObjectW(m_hObject, size, out); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  BOOL CreateStockObject(int index);

  // Each derived class declares its own FromHandle that returns its own type, which hides this
  // one.
  static CGdiObject* FromHandle(HGDIOBJ h);
};

class CBitmap : public CGdiObject {
 public:
  // The stored generic handle is cast without any check that it really is a bitmap; the other
  // typed conversions below work the same way.
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h);
  // CDC is named with a forward declaration here because it is defined further down.
  BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL LoadBitmap(UINT id);
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  CSize GetBitmapDimension() const;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // The brush is created during construction, and the BOOL result of creating it is not passed on.
  explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h);
  // Each Create method hands the new handle to Attach, so the object holds it from then on.
  BOOL CreateSolidBrush(COLORREF c) { return Attach(::CreateSolidBrush(c)); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF c) { CreatePen(style, width, c); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN h);
  BOOL CreatePen(int style, int width, COLORREF c) { return Attach(::CreatePen(style, width, c)); }
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR face) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
  // Height in tenths of a point at 96 dots per inch.
  BOOL CreatePointFont(int pointSize, LPCTSTR face, class CDC* dc = nullptr);
  int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof(LOGFONTW), lf); }
};

class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN h);
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rc) { return Attach(::CreateRectRgnIndirect(rc)); }
  // A null CRgn pointer becomes a null HRGN. The result goes into this region, whose handle is
  // passed as the destination.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  // *this reaches the API through operator HRGN.
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  int GetRgnBox(LPRECT rc) const { return ::GetRgnBox(*this, rc); }
  BOOL SetRectRgn(int l, int t, int r, int b) { return ::SetRectRgn(*this, l, t, r, b); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
};

// ---------------------------------------------------------------------------
// Device contexts

class CDC {
 public:
  CDC() = default;
  virtual ~CDC();  // deletes a DC it owns
  // Copying is deleted so that one DC handle is never held by two wrappers.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // The DC handle that every drawing member here passes to the API.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC h);
  BOOL Attach(HDC h);
  HDC Detach();

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // In dc.cpp, SaveDC returns the new save depth, starting at 1. RestoreDC accepts that number, or
  // a negative value counted back from the newest save.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }

  CGdiObject* SelectObject(CGdiObject* obj);
  // The typed overloads go through SelectGdi and cast the previously selected object back to the
  // matching wrapper type.
  CBitmap* SelectObject(CBitmap* bmp) { return static_cast<CBitmap*>(SelectGdi(bmp)); }
  CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectGdi(font)); }
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectGdi(pen)); }
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectGdi(brush)); }
  // Selecting a region sets the clip rather than replacing an object. It returns the clip's
  // complexity code, and a null region clears the clip.
  int SelectObject(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
  // The raw-handle form skips the wrappers and returns the previous raw handle.
  HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
  CGdiObject* SelectStockObject(int index);
  // FromHandle may return a temporary wrapper here, which lasts only until
  // AfxDeleteTempGdiObjects.
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }

  // The setters return the previous colour. In dc.cpp, the stored colour keeps only its low 24
  // bits, and an unknown DC gives CLR_INVALID.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  // dc.cpp accepts only TRANSPARENT or OPAQUE and returns 0 for any other mode.
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }

  // The rectangles are logical coordinates; dc.cpp shifts them by the viewport origin and puts the
  // edges in order.
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT rc) { return ::ExcludeClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT rc) { return ::IntersectClipRect(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
  int SelectClipRgn(CRgn* rgn) { return SelectObject(rgn); }
  int GetClipBox(LPRECT rc) const { return ::GetClipBox(m_hDC, rc); }
  // If the call fails, the returned point stays (0,0) from CPoint's default constructor.
  CPoint SetViewportOrg(int x, int y) {
    CPoint old;
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const {
    CPoint p;
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  CPoint OffsetViewportOrg(int dx, int dy) {
    CPoint old;
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
  }

  // A null source DC becomes a null HDC. That is enough for raster operations that read no source,
  // because blit.cpp sends those to PatBlt.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  // blit.cpp rejects negative widths or heights here, so AlphaBlend cannot mirror.
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION fn) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, fn);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }

  // A null brush pointer is passed on as a null HBRUSH.
  void FillRect(LPCRECT rc, CBrush* brush) { ::FillRect(m_hDC, rc, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(LPCRECT rc, CBrush* brush) { ::FrameRect(m_hDC, rc, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  // Fills with a colour through the background colour, as MFC does (the
  // background colour is left changed).
  void FillSolidRect(LPCRECT rc, COLORREF c);
  // This form takes an origin plus a width and a height.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT rc) { return ::Rectangle(m_hDC, rc->left, rc->top, rc->right, rc->bottom); }
  // Returns the previous current position.
  CPoint MoveTo(int x, int y) {
    CPoint old;
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  CPoint GetCurrentPosition() const {
    CPoint p;
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
  }

  BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
  // Len counts a null string as zero characters, so nothing is drawn for it.
  BOOL TextOut(int x, int y, LPCTSTR text) { return ::TextOutW(m_hDC, x, y, text, Len(text)); }
  int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format) { return ::DrawTextW(m_hDC, text, count, rc, format); }
  // A count of -1 makes DrawTextW measure the string up to its terminating null.
  int DrawText(LPCTSTR text, LPRECT rc, UINT format) { return ::DrawTextW(m_hDC, text, -1, rc, format); }
  CSize GetTextExtent(LPCTSTR text, int count) const {
    CSize s;
    ::GetTextExtentPoint32W(m_hDC, text, count, &s);
    return s;
  }
  CSize GetTextExtent(LPCTSTR text) const { return GetTextExtent(text, Len(text)); }
  // Here this gives exactly the same result as GetTextExtent.
  CSize GetOutputTextExtent(LPCTSTR text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hDC, tm); }

 private:
  CGdiObject* SelectGdi(CGdiObject* obj);
  // wcslen, with 0 for a null pointer. The text is wide, since it goes to wcslen and to the W
  // functions.
  static int Len(LPCTSTR text) { return text ? static_cast<int>(std::wcslen(text)) : 0; }
};

// Drops the temporary wrappers that FromHandle made (MFC does it at idle).
void AfxDeleteTempGdiObjects();
// Drops the temporary wrapper of one DC that is being released or ended;
// pointers to it are invalid afterwards.
void AfxForgetTempDC(HDC dc);

#include "platform/gdi/image.h"
