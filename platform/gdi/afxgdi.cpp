// The MFC GDI classes: handle maps, object ownership, CDC.
#include "platform/gdi/afxgdi.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// The objects that own handles (permanent) and the wrappers FromHandle
// made for handles nobody owns (temporary).
struct HandleMaps {
  // One mutex guards all three maps; it is not recursive, so nothing may take it again while it is
  // held.
  std::mutex mutex;
  // Handle to owner object, a CGdiObject or a CDC, for every handle Attach registered.
  std::unordered_map<const void*, void*> permanent;
  std::unordered_map<const void*, std::unique_ptr<CGdiObject>> tempObjects;
  std::unordered_map<const void*, std::unique_ptr<CDC>> tempDcs;
};
HandleMaps& Maps() {
  // Allocated and never freed, so the maps outlive static destructors that still Detach handles at
  // exit.
  static auto* maps = new HandleMaps;
  return *maps;
}

void AddPermanent(const void* h, void* owner) {
  if (!h) return;
  HandleMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  // A second Attach of the same handle replaces the owner recorded.
  m.permanent[h] = owner;
}
void RemovePermanent(const void* h) {
  if (!h) return;
  HandleMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  m.permanent.erase(h);
}

// A temporary wrapper has the class of its object, whichever FromHandle asked.
std::unique_ptr<CGdiObject> MakeWrapper(const void* h) {
  // GetObjectType picks the wrapper's class from the handle, so a bitmap handle gets a CBitmap
  // even when a CGdiObject was asked for; unknown types get the base class.
  switch (::GetObjectType(const_cast<void*>(h))) {
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
  }
}

template <class T>
T* WrapperOf(const void* h) {
  if (!h) return nullptr;
  HandleMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  // An owner registered by Attach always wins over a temporary wrapper.
  if (auto it = m.permanent.find(h); it != m.permanent.end()) return static_cast<T*>(it->second);
  auto& slot = m.tempObjects[h];
  // One temporary wrapper per handle, reused by every FromHandle until AfxDeleteTempGdiObjects.
  if (!slot) {
    slot = MakeWrapper(h);
    slot->m_hObject = const_cast<void*>(h);
  }
  return static_cast<T*>(slot.get());
}

}  // namespace

// Destroys every temporary wrapper, leaving the GDI objects they wrapped alone.
void AfxDeleteTempGdiObjects() {
  HandleMaps& m = Maps();
  std::unordered_map<const void*, std::unique_ptr<CGdiObject>> objects;
  std::unordered_map<const void*, std::unique_ptr<CDC>> dcs;
  {
    std::lock_guard lock(m.mutex);
    // The maps are moved out under the lock and destroyed after it is released, since a wrapper's
    // destructor calls DeleteObject, which takes the same mutex through Detach.
    objects.swap(m.tempObjects);
    dcs.swap(m.tempDcs);
  }
  // Temporary wrappers never own their handles.
  for (auto& [h, o] : objects) o->m_hObject = nullptr;
  for (auto& [h, d] : dcs) d->m_hDC = d->m_hAttribDC = nullptr;
}

// ---------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// A null handle fails and leaves the current one; otherwise the handle held before is deleted
// first.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  if (m_hObject) DeleteObject();
  m_hObject = h;
  AddPermanent(h, this);
  return TRUE;
}

// The caller owns the returned handle; the object no longer deletes it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  RemovePermanent(h);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the handle leaves the map before GDI deletes it.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return (m_hObject = ::GetStockObject(index)) != nullptr; }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return WrapperOf<CGdiObject>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return WrapperOf<CBitmap>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return WrapperOf<CBrush>(h); }
CPen* CPen::FromHandle(HPEN h) { return WrapperOf<CPen>(h); }
CFont* CFont::FromHandle(HFONT h) { return WrapperOf<CFont>(h); }
CRgn* CRgn::FromHandle(HRGN h) { return WrapperOf<CRgn>(h); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  // A null dc passes a null HDC to GDI.
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}
BOOL CBitmap::CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(w, h, planes, bitsPerPixel, bits));
}
BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id))); }
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  // A bitmap whose details cannot be read gives a zero size.
  if (!GetBitmap(&bm)) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC*) {
  LOGFONTW lf{};
  // pointSize is in tenths of a point; at 96 pixels per inch 120 gives -(120*96/720) = -16, a
  // negative height asking for that character height.
  lf.lfHeight = -(pointSize * 96 / 720);
  lf.lfCharSet = DEFAULT_CHARSET;
  // The face name is cut to LF_FACESIZE - 1 characters; the zeroed LOGFONT keeps it terminated.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------------------

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  HandleMaps& m = Maps();
  std::lock_guard lock(m.mutex);
  // The permanent map holds CGdiObject owners too; a DC handle is expected to find a CDC there.
  if (auto it = m.permanent.find(h); it != m.permanent.end()) return static_cast<CDC*>(it->second);
  auto& slot = m.tempDcs[h];
  if (!slot) {
    slot = std::make_unique<CDC>();
    // A temporary DC uses the same handle for output and attributes.
    slot->m_hDC = slot->m_hAttribDC = h;
  }
  return slot.get();
}

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  AddPermanent(h, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  RemovePermanent(h);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectGdi(CGdiObject* obj) {
  if (!obj) return nullptr;
  HGDIOBJ old = ::SelectObject(m_hDC, obj->m_hObject);
  // The previously selected object comes back as a wrapper, possibly temporary, which stays valid
  // only until AfxDeleteTempGdiObjects.
  return old ? CGdiObject::FromHandle(old) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* obj) { return SelectGdi(obj); }

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ old = ::SelectObject(m_hDC, ::GetStockObject(index));
  return old ? CGdiObject::FromHandle(old) : nullptr;
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF c) {
  if (!rc) return;
  ::SetBkColor(m_hDC, c);
  // A brush is made and deleted on each call; the DC's background colour stays set to c
  // afterwards.
  HBRUSH brush = ::CreateSolidBrush(c);
  ::FillRect(m_hDC, rc, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  const RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, c);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  // For cx = 10, cy = 5: the top row takes 9 pixels and the left column 4, so the bottom-right
  // colour paints the top-right and bottom-left corners.
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx - 1, y, 1, cy, br);
  FillSolidRect(x, y + cy - 1, cx, 1, br);
}

void CDC::Draw3dRect(LPCRECT rc, COLORREF tl, COLORREF br) {
  Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, tl, br);
}
