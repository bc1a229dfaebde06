// vq::SkinPaint: one WM_PAINT of a skinned window, drawn off screen and
// copied to the window in one step.  Constructed in OnPaint with the
// window and its surface bitmap (the skin image it took over), it begins
// the paint and selects the surface into a memory DC; the window draws on
// Dc(), puts back whatever else it selected there, and the object's end
// copies the client area to the window (SRCCOPY) and lets the surface go.
// What is drawn stays on the surface, as the skinned windows expect.
// UI thread, inside WM_PAINT only.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxwin.h"

namespace vq {

class SkinPaint {
 public:
  SkinPaint(CWnd* pWnd, HBITMAP hSurface) : paint_(pWnd) {
    pWnd->GetClientRect(&client_);
    memory_.CreateCompatibleDC(&paint_);
    oldBitmap_ = ::SelectObject(memory_.m_hDC, hSurface);
  }
  ~SkinPaint() {
    paint_.BitBlt(0, 0, client_.Width(), client_.Height(), &memory_, 0, 0, SRCCOPY);
    ::SelectObject(memory_.m_hDC, oldBitmap_);
  }
  SkinPaint(const SkinPaint&) = delete;
  SkinPaint& operator=(const SkinPaint&) = delete;

  CDC& Dc() { return memory_; }

 private:
  CPaintDC paint_;
  CRect client_;
  CDC memory_;
  HGDIOBJ oldBitmap_ = nullptr;
};

}  // namespace vq
