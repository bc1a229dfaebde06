// GetSystemMetrics: the sizes the layer itself draws and hit-tests with.
#include "platform/display/display.h"
#include "platform/user/internal.h"

// Answers system-metric queries from the current display's screen size and from the layer's own
// fixed sizes. The screen, full-screen, virtual-screen and maximum tracking sizes all equal the
// screen's width or height. The virtual screen's origin is 0,0, and the counts report one monitor
// and a three-button mouse with a wheel. All scroll-bar parts share one size, and every border or
// frame kind reports the same border width. An index that no case names returns 0.
int GetSystemMetrics(int index) {
  using namespace vq::user;
  const SIZE screen = vq::CurrentDisplay().ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXTRACK: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXTRACK: return screen.cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_SWAPBUTTON: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kBorder;  // the layer draws every frame one pixel wide
    case SM_CXFRAME:
    case SM_CYFRAME: return kBorder;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
    case SM_CXSIZE:
    case SM_CYSIZE: return 19;
    case SM_CXMIN:
    case SM_CYMIN:
    case SM_CXMINTRACK:
    case SM_CYMINTRACK: return 0;  // no window here has a sizing frame that would need a minimum
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return kDoubleClickRect;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
  }
  return 0;
}
