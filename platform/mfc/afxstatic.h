// CStatic over the layer's "Static" class (text only; see
// platform/user/static.h).  UI thread only.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/user/static.h"

class CStatic : public CWnd {
 public:
  CStatic() = default;
  // A child with id nID (0xFFFF when none is needed); WS_CHILD is added.
  using CWnd::Create;  // the window form stays callable beside this one
  virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
};
