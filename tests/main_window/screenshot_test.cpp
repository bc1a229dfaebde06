// The main window in each of the four languages, in both views, with both
// left sections unfolded and a button selected: screenshots for the eye,
// and the texts the window draws taken from the language's table; the
// captions of the skinned buttons as the screen shows them.
#include "tests/main_window/main_window_fixture.h"

#include <algorithm>
#include <vector>

#include "platform/base/unicode.h"
#include "tests/support/mem_dc.h"

using namespace vq::test;

namespace {

class Languages : public MainWindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(Languages, BothViewsUnfolded) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  EXPECT_EQ(AppState().m_strLanguage, CString(GetParam()));
  EXPECT_EQ(dlg_->m_btnApply.m_strText, g_UiTextTable[UI_TEXT_BTN_APPLY]);
  EXPECT_FALSE(dlg_->m_btnApply.m_strText.IsEmpty());
  SaveScreenshot(std::string(GetParam()) + "-start");
  ClickButton(dlg_->m_btnHdrAssign);
  ClickButton(dlg_->m_btnHdrAxis);
  // A button selected, with its menu open.
  ClickAssignButton(2, [&] {
    SaveScreenshot(std::string(GetParam()) + "-front");
    EXPECT_TRUE(EveryImageLoaded());
  });
  ClickButton(dlg_->m_btnViewSide);
  ClickAssignButton(8, [&] {
    SaveScreenshot(std::string(GetParam()) + "-side");
    EXPECT_TRUE(EveryImageLoaded());
  });
}

// How much of the caption colour a pixel holds over the colour beneath it:
// 0 none, 1 all.
double CaptionCoverage(COLORREF shown, COLORREF beneath) {
  const int c[3] = {GetRValue(shown), GetGValue(shown), GetBValue(shown)};
  const int b[3] = {GetRValue(beneath), GetGValue(beneath), GetBValue(beneath)};
  int ink = 0, room = 0;
  for (int i = 0; i < 3; ++i) {
    ink += c[i] - b[i];
    room += 253 - b[i];
  }
  return room > 0 ? static_cast<double>(ink) / room : 0.0;
}

// A caption's coverage, pixel by pixel, over a w x h button.
struct Coverage {
  int w = 0, h = 0;
  std::vector<double> at;
  double operator()(int x, int y) const { return at[static_cast<size_t>(y) * w + x]; }
  bool Ink(int x, int y) const { return (*this)(x, y) > 0.5; }
  RECT InkBox() const {
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Ink(x, y))
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    return box;
  }
  // The last `n` runs of inked columns, from the right: each as its box.
  std::vector<RECT> LastColumnRuns(size_t n) const {
    std::vector<RECT> runs;
    RECT run{};
    bool in = false;
    for (int x = w - 1; x >= 0 && runs.size() < n; --x) {
      int top = h, bottom = 0;
      for (int y = 0; y < h; ++y)
        if (Ink(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1);
      if (top < bottom) {
        if (!in) run = {x, top, x + 1, bottom};
        run = {x, std::min<LONG>(run.top, top), run.right, std::max<LONG>(run.bottom, bottom)};
        in = true;
      } else if (in) {
        runs.push_back(run);
        in = false;
      }
    }
    if (in && runs.size() < n) runs.push_back(run);
    return runs;
  }
};

std::string BoxText(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Every caption of the window's skinned buttons is drawn in the 13-pixel
// font of its language, 4 pixels in from the left (more where a left one
// has its indent) and 5 from the right; one too long for that room is cut
// with "..." and stays whole inside it.
TEST_P(Languages, CaptionsKeepTheirFontAndAreCutWithAnEllipsis) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  const std::string lan = GetParam();
  const wchar_t* face = lan == "CHS" || lan == "CHT" ? L"黑体" : L"Arial";
  struct Caption {
    const char* name;
    CBitmapBtn CMouseConfigurationDlg::*button;
    bool centred;
    int indent;
  } captions[] = {
      {"Reset", &CMouseConfigurationDlg::m_btnReset, true, 0},
      {"Cancel", &CMouseConfigurationDlg::m_btnCancel, true, 0},
      {"Apply", &CMouseConfigurationDlg::m_btnApply, true, 0},
      {"Config", &CMouseConfigurationDlg::m_btnConfig, false, 20},
      {"Top View", &CMouseConfigurationDlg::m_btnViewFront, true, 0},
      {"Side View", &CMouseConfigurationDlg::m_btnViewSide, true, 0},
      {"Button Assignment", &CMouseConfigurationDlg::m_btnHdrAssign, false, 0},
      {"Macro Manager", &CMouseConfigurationDlg::m_btnHdrMacro, false, 0},
      {"Gun Manager", &CMouseConfigurationDlg::m_btnHdrGun, false, 0},
      {"Axis Sensitivity", &CMouseConfigurationDlg::m_btnHdrAxis, false, 0},
  };
  const vq::Surface shot = Screen();
  HFONT font = CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_MODERN, face);
  int cut = 0;
  for (const Caption& c : captions) {
    CBitmapBtn& btn = (*dlg_).*c.button;
    const std::wstring text(btn.m_strText);
    SCOPED_TRACE(std::string(c.name) + " \"" + vq::WideToUtf8(text) + "\"");
    RECT rc;
    GetWindowRect(btn.m_hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const RECT room{4 + c.indent, 0, w - 5, h};

    // What the screen shows over the button's state image.
    const auto image = vq::SurfaceOfBitmap(btn.m_bChecked ? btn.m_bmpPressed : btn.m_bmpNormal);
    ASSERT_TRUE(image && image->width >= w && image->height >= h);
    Coverage shown{w, h, std::vector<double>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = image->Row(y)[x];
        const COLORREF beneath = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        shown.at[static_cast<size_t>(y) * w + x] = CaptionCoverage(PixelAt(shot, {rc.left + x, rc.top + y}), beneath);
      }

    // The caption in the 13-pixel font, cut with an ellipsis, on black.
    MemDc ref(w, h);
    ref.FillAll(0xFF000000u);
    HGDIOBJ old = SelectObject(ref.dc, font);
    SetTextColor(ref.dc, RGB(253, 253, 253));
    SetBkMode(ref.dc, TRANSPARENT);
    SIZE extent{};
    GetTextExtentPoint32W(ref.dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT box = room;
    DrawTextW(ref.dc, text.c_str(), -1, &box,
              (c.centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(ref.dc, old);
    Coverage expected{w, h, std::vector<double>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) expected.at[static_cast<size_t>(y) * w + x] = (ref.At(x, y) & 0xFF) / 253.0;

    // The same glyphs at the same places: a pixel well inked in one is
    // inked in the other (anti-aliased edges may round either way).
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((shown(x, y) > 0.65 && expected(x, y) < 0.35) || (expected(x, y) > 0.65 && shown(x, y) < 0.35)) ++differing;
    const RECT ink = shown.InkBox();
    EXPECT_EQ(differing, 0) << "ink " << BoxText(ink) << ", 13-pixel caption " << BoxText(expected.InkBox());
    EXPECT_GE(ink.left, room.left);
    EXPECT_LE(ink.right, room.right);

    // A caption too long ends in three dots: small blobs side by side.
    if (extent.cx > room.right - room.left) {
      ++cut;
      const std::vector<RECT> dots = shown.LastColumnRuns(3);
      ASSERT_EQ(dots.size(), 3u);
      for (const RECT& dot : dots) {
        EXPECT_LE(dot.right - dot.left, 3) << BoxText(dot);
        EXPECT_LE(dot.bottom - dot.top, 3) << BoxText(dot);
        EXPECT_EQ(dot.bottom, dots[0].bottom) << BoxText(dot) << " on one line";
      }
    }
  }
  DeleteObject(font);
  if (lan == "DE" || lan == "CHT") {
    EXPECT_GT(cut, 0) << "the long captions of the language";
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Languages, testing::Values("EN", "CHS", "CHT", "DE"));

}  // namespace
