// The colour dialog and the file dialogs driven by clicks and keys on the
// headless display: palette, field, bar and typed values; Cancel, Esc and
// WM_CLOSE; listing, filters, folders up and down, typed relative and "~"
// paths, a missing folder, the overwrite question, a buffer too small; and
// the edit's context menu.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/commdlg.h"
#include "platform/base/unicode.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// The colour dialog's parts, as a user finds them on the screen.
constexpr int kPalette = 0x2C0, kField = 0x2C1, kBar = 0x2C2, kRed = 0x2C4, kGreen = 0x2C5, kHex = 0x2C7;
// The file dialog's controls.
constexpr int kUp = 0x2E0, kList = 0x2E2, kName = 0x2E3, kFilter = 0x2E4;

// Reads into a zeroed 1024-character buffer, so a window with no text gives an empty string and
// longer text comes back cut to 1023 characters.
std::wstring TextOf(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}

// The centre of basic colour `i` (8 to a row, 22x18 with 4 between, 3 in).
POINT CellCentre(HWND dlg, int i) {
  // Each cell takes 26 by 22 pixels, 22x18 plus the 4-pixel gap, and 11 and 9 are half a cell. For
  // cell 13 (row 1, column 5): x = 3 + 5*26 + 11 = 144 and y = 3 + 22 + 9 = 34 in the palette's
  // client coordinates.
  return ScreenPoint(GetDlgItem(dlg, kPalette), POINT{3 + (i % 8) * 26 + 11, 3 + (i / 8) * 22 + 9});
}

// A double click for the dialog's own loop to take (one that ends the
// dialog must not be run by a pump inside a step).
void DoubleClickLater(POINT p) {
  // Two clicks at one point with no Pump between them, so the pair can be taken as one double
  // click.
  vq::Headless().Click(p);
  vq::Headless().Click(p);
}

// Queues the user's doing as steps, each run when the dialog's loop waits
// again: "\t", "\r" and "\x1b" are keys for that loop (Tab, Enter, Esc),
// other text is typed into the focus window.
void Script(vq::HeadlessDisplay& d, const std::vector<std::wstring>& tokens) {
  // Each token becomes its own step, so a typed value and the key after it are handled in separate
  // waits of the loop. `t` is copied into the step because it runs later. `d` is held by reference
  // and must outlive the queued steps.
  for (const std::wstring& t : tokens)
    d.Then([&d, t] {
      // Only a token that is exactly one of these characters is a key; the same character inside
      // longer text is typed.
      if (t == L"\t")
        d.Key(VK_TAB);
      else if (t == L"\r")
        d.Key(VK_RETURN);
      else if (t == L"\x1b")
        d.Key(VK_ESCAPE);
      else
        Type(t);
    });
}

// Keeps the CHOOSECOLORW as a member so the tests can read rgbResult after Run returns.
class ColourDialog : public UserTest {
 protected:
  // Runs the dialog on `initial` (CC_RGBINIT) with `steps` as the user's
  // doing; returns what ChooseColorW returned.
  BOOL Run(COLORREF initial, const std::function<void(HWND)>& steps, HWND owner = nullptr) {
    // Reset on every call, so a test that runs the dialog several times starts each run from the
    // same structure.
    cc_ = CHOOSECOLORW{};
    cc_.lStructSize = sizeof(cc_);
    cc_.hwndOwner = owner;
    cc_.rgbResult = initial;
    // CC_RGBINIT starts the dialog on rgbResult. CC_FULLOPEN shows the field, the bar and the
    // edits from the start, which the tests click and type into.
    cc_.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Queued before ChooseColorW, which blocks until the dialog ends, so the step runs inside the
    // dialog's loop, where the active window is the dialog.
    display().Then([&] { steps(GetActiveWindow()); });
    // Nonzero when the user accepts, zero on cancel or error; the chosen colour is left in
    // cc_.rgbResult.
    return ChooseColorW(&cc_);
  }
  CHOOSECOLORW cc_{};
};

TEST_F(ColourDialog, PaletteColourPickedByMouseIsTheColourShown) {
  COLORREF shown = 0;
  BOOL ok = Run(RGB(0, 0, 0), [&](HWND dlg) {
    POINT p = CellCentre(dlg, 13);
    // Read from the screen before the click, so the expectation is the colour the user saw.
    shown = PixelAt(p);
    Click(p);
    Pump();
    SaveScreenshot("colour_dialog");
    // Seven characters, the length of a '#' and six hex digits as the hex edit takes them in
    // TypedHexAndRgbValues.
    EXPECT_EQ(TextOf(GetDlgItem(dlg, kHex)).size(), 7u);
    // Enter accepts, which ends the dialog and lets ChooseColorW return.
    display().Key(VK_RETURN);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(cc_.rgbResult, shown);
  EXPECT_NE(shown, RGB(0, 0, 0));
}

TEST_F(ColourDialog, ArrowsMoveThroughThePalette) {
  // Black is the first grey (row 6, column 1); the focus starts on the palette.
  COLORREF expected = 0;
  BOOL ok = Run(RGB(0, 0, 0), [&](HWND dlg) {
    // 5*8 - 8 + 2 = 34. Black is cell 40 (row 6, column 1, counted from one); two Rights give 42
    // and Up one row gives 42 - 8 = 34.
    expected = PixelAt(CellCentre(dlg, 5 * 8 - 8 + 2));  // up one row, right two
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Press(VK_UP);
    display().Key(VK_RETURN);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(cc_.rgbResult, expected);
}

TEST_F(ColourDialog, FieldAndBarPickByMouse) {
  COLORREF fieldColour = 0;
  BOOL ok = Run(RGB(0, 0, 0), [&](HWND dlg) {
    // Any point inside the field serves, since the expected colour is read back from the same
    // pixel.
    POINT p = ScreenPoint(GetDlgItem(dlg, kField), POINT{60, 30});
    fieldColour = PixelAt(p);
    Click(p);
    Pump();
    // Checked before Enter, while the dialog is still open.
    EXPECT_EQ(PixelOf(GetDlgItem(dlg, 0x2C3), POINT{10, 10}), fieldColour) << "the preview shows it";
    display().Key(VK_RETURN);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(cc_.rgbResult, fieldColour);

  // The second run starts from a coloured, non-grey value, so reaching white shows the bar's top
  // sets full luminance whatever the hue.
  ok = Run(RGB(10, 120, 30), [&](HWND dlg) {
    Click(ScreenPoint(GetDlgItem(dlg, kBar), POINT{8, 0}));  // the top of the bar: full luminance
    display().Key(VK_RETURN);
  });
  EXPECT_TRUE(ok);
  // At full luminance every hue and saturation gives white.
  EXPECT_EQ(cc_.rgbResult, RGB(255, 255, 255));
}

TEST_F(ColourDialog, TypedHexAndRgbValues) {
  // From the palette: three Tabs reach the red edit, six the hex edit.
  const std::vector<std::wstring> toHex(6, L"\t"), toRed(3, L"\t");
  struct Case {
    std::vector<std::wstring> keys;
    COLORREF result;
  };
  auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // "12345" has only five digits, so the start colour stays. "999" is clamped to 255 with green
  // and blue unchanged. The last case tabs once past red and types into green.
  const Case cases[] = {
      {join(toHex, {L"#1A2B3C"}), RGB(0x1A, 0x2B, 0x3C)},
      {join(toHex, {L"c0ffee"}), RGB(0xC0, 0xFF, 0xEE)},
      {join(toHex, {L"12345"}), RGB(10, 20, 30)},  // not a colour yet: the start stays
      {join(toRed, {L"200", L"\t", L"100", L"\t", L"50"}), RGB(200, 100, 50)},
      {join(toRed, {L"999"}), RGB(255, 20, 30)},  // clamped
      {join(toRed, {L"\t", L"7"}), RGB(10, 7, 30)},
  };
  // Each case runs a fresh dialog; Run resets cc_ between them.
  for (const Case& c : cases) {
    std::wstring red;
    BOOL ok = Run(RGB(10, 20, 30), [&](HWND dlg) {
      // Script queues its steps after this one, and the read below is queued after them all, so it
      // sees every typed value.
      Script(display(), c.keys);
      display().Then([&, dlg] {
        red = TextOf(GetDlgItem(dlg, kRed));
        display().Key(VK_RETURN);
      });
    });
    // The last token names the case in failures; for the three-field case that is "50".
    std::string label = vq::WideToUtf8(c.keys.back());
    EXPECT_TRUE(ok) << label;
    EXPECT_EQ(cc_.rgbResult, c.result) << label;
    // Compared as text, e.g. "255" for the clamped case: the red edit was updated from the typed
    // hex or green value.
    EXPECT_EQ(red, std::to_wstring(GetRValue(c.result))) << label << ": the other edits follow";
  }
}

TEST_F(ColourDialog, CancelEscAndCloseLeaveTheColour) {
  enum Act { kEsc, kCancel, kClose };
  // An owner is needed to check that the dialog disables it and re-enables it.
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 100, 100, 900, 700);
  for (Act act : {kEsc, kCancel, kClose}) {
    BOOL ok = Run(
        RGB(10, 20, 30),
        [&](HWND dlg) {
          EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner is disabled while the dialog is open";
          // A palette click first changes the selection, so each way out is shown to discard a
          // real change.
          Click(CellCentre(dlg, 3));
          switch (act) {
            case kEsc: display().Key(VK_ESCAPE); break;
            case kCancel: display().Click(CentreOf(GetDlgItem(dlg, IDCANCEL))); break;
            case kClose: PostMessageW(dlg, WM_CLOSE, 0, 0); break;
          }
        },
        owner);
    // Prints the enum's number to name the failing case.
    EXPECT_FALSE(ok) << act;
    // A user cancel leaves CommDlgExtendedError at zero; only a failure sets a code.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
    EXPECT_EQ(cc_.rgbResult, RGB(10, 20, 30)) << act;
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

TEST_F(ColourDialog, WrongStructureSizeFails) {
  CHOOSECOLORW cc{};
  // 12 is not sizeof(CHOOSECOLORW), so the call fails without showing a dialog.
  cc.lStructSize = 12;
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

// ---- the file dialogs ----

void WriteFile(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

class FileDialogs : public UserTest {
 protected:
  // Builds two folders whose names differ in case, files with upper- and lower-case extensions, a
  // non-ASCII name, a dot-name and one file inside Alpha.
  void SetUp() override {
    UserTest::SetUp();
    root_ = std::filesystem::path(dir_.path());
    std::filesystem::create_directories(root_ / "Alpha");
    std::filesystem::create_directories(root_ / "beta");
    for (const char* name : {"zeta.bin", "Apple.BIN", "b.txt", "\xE9\x85\x8D\xE7\xBD\xAE.bin", ".hidden.bin"})
      WriteFile(root_ / name);
    WriteFile(root_ / "Alpha" / "inner.bin");
    // Kept so TearDown can restore it; an unset HOME comes back as an empty value, not unset.
    const char* home = std::getenv("HOME");
    home_ = home ? home : "";
    // Makes "~" in typed paths resolve to root_/beta.
    setenv("HOME", (root_ / "beta").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", home_.c_str(), 1);
    UserTest::TearDown();
  }

  // Runs an open (or save) dialog in the test folder.
  BOOL Run(bool save, DWORD flags, const std::function<void(HWND)>& steps, DWORD size = 1024,
           const wchar_t* initial = L"") {
    // The buffer is eight characters longer than nMaxFile and filled with '#', so any write past
    // nMaxFile shows. The initial name is copied with its terminator and must fit in size + 8.
    buffer_.assign(size + 8, L'#');
    std::copy(initial, initial + std::wcslen(initial) + 1, buffer_.begin());
    ofn_ = OPENFILENAMEW{};
    ofn_.lStructSize = sizeof(ofn_);
    // Pairs of display text and pattern, ended by an empty string; filter_ replaces them when a
    // test sets it.
    ofn_.lpstrFilter = filter_ ? filter_ : L"Profiles (*.bin)\0*.bin\0All files (*.*)\0*.*\0";
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = buffer_.data();
    ofn_.nMaxFile = size;
    // Held in a member so the string stays alive while the dialog reads lpstrInitialDir.
    initialDir_ = vq::Utf8ToWide(root_.string());
    ofn_.lpstrInitialDir = initialDir_.c_str();
    ofn_.Flags = flags;
    // Queued before the blocking call, as in ColourDialog::Run.
    display().Then([&] { steps(GetActiveWindow()); });
    return save ? GetSaveFileNameW(&ofn_) : GetOpenFileNameW(&ofn_);
  }

  static std::vector<std::wstring> Lines(HWND dlg) {
    HWND list = GetDlgItem(dlg, kList);
    std::vector<std::wstring> out;
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      wchar_t line[512] = {};
      // Each line is read into a 512-character buffer, so longer entries would overrun it.
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      out.push_back(line);
    }
    return out;
  }
  static POINT LinePoint(HWND dlg, int ctl, int line) {
    RECT r{};
    // If the index is out of range the call fails and r stays zero, giving the point (20, 0) of
    // the control.
    SendMessageW(GetDlgItem(dlg, ctl), LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    return ScreenPoint(GetDlgItem(dlg, ctl), POINT{r.left + 20, (r.top + r.bottom) / 2});
  }
  static int LineOf(HWND dlg, const std::wstring& text) {
    auto lines = Lines(dlg);
    auto it = std::find(lines.begin(), lines.end(), text);
    // A missing line records a failure and returns the list's size, an index past the last line.
    EXPECT_NE(it, lines.end()) << vq::WideToUtf8(text);
    return static_cast<int>(it - lines.begin());
  }
  // The path as the dialog returns it: the program's form, '\' separated.
  std::wstring Returned(const std::filesystem::path& p) const {
    // lexically_normal folds ".." and "." segments, e.g. Alpha\..\zeta.bin becomes zeta.bin.
    std::wstring w = vq::Utf8ToWide(p.lexically_normal().string());
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
  }

  TempFolder dir_;
  std::filesystem::path root_;
  std::string home_;
  std::vector<wchar_t> buffer_;
  std::wstring initialDir_;
  const wchar_t* filter_ = nullptr;  // the filters, when not the usual two
  OPENFILENAMEW ofn_{};
};

const std::wstring kCjkName = L"\u914D\u7F6E.bin";

TEST_F(FileDialogs, ListsFoldersFirstThenMatchingFilesSortedWithoutCase) {
  std::vector<std::wstring> bins, all;
  BOOL ok = Run(false, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, [&](HWND dlg) {
    bins = Lines(dlg);
    SaveScreenshot("open_dialog");
    Click(LinePoint(dlg, kFilter, 1));
    Pump();
    all = Lines(dlg);
    display().Key(VK_ESCAPE);
  });
  EXPECT_FALSE(ok);
  // Folders come first with a trailing '/'. Apple.BIN matches *.bin without regard to case. b.txt
  // is left out by the pattern and .hidden.bin by its leading dot.
  EXPECT_EQ(bins, (std::vector<std::wstring>{L"Alpha/", L"beta/", L"Apple.BIN", L"zeta.bin", kCjkName}));
  EXPECT_EQ(all, (std::vector<std::wstring>{L"Alpha/", L"beta/", L"Apple.BIN", L"b.txt", L"zeta.bin", kCjkName}));
}

TEST_F(FileDialogs, AFilterTextWithoutPatternsEndsTheListAndShowsAllFiles) {
  // "Everything||" in the program's form: the text's pattern is missing and
  // its terminator is the list's.  Held in a buffer of exactly that size.
  const wchar_t kEverything[] = L"Everything\0";
  // Exactly 12 characters, "Everything", its terminator and the literal's own, so reading one past
  // the empty pattern would leave the buffer.
  std::vector<wchar_t> filter(kEverything, kEverything + std::size(kEverything));
  filter_ = filter.data();
  std::vector<std::wstring> lines;
  wchar_t shown[64] = {};
  LRESULT filters = 0;
  BOOL ok = Run(false, 0, [&](HWND dlg) {
    lines = Lines(dlg);
    filters = SendDlgItemMessageW(dlg, kFilter, LB_GETCOUNT, 0, 0);
    SendDlgItemMessageW(dlg, kFilter, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(shown));
    display().Key(VK_ESCAPE);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(filters, 1);
  EXPECT_STREQ(shown, L"Everything");
  // Six lines: Alpha/, beta/, Apple.BIN, b.txt, zeta.bin and the non-ASCII file; the dot-name is
  // left out here too.
  EXPECT_EQ(lines.size(), 6u) << "every file";
}

TEST_F(FileDialogs, IntoAFolderAndUpThenAFileChosen) {
  std::vector<std::wstring> inside, back;
  BOOL ok = Run(false, OFN_FILEMUSTEXIST, [&](HWND dlg) {
    DoubleClick(LinePoint(dlg, kList, LineOf(dlg, L"Alpha/")));
    Pump();
    inside = Lines(dlg);
    ClickControl(dlg, kUp);
    Pump();
    back = Lines(dlg);
    // Enter on a folder selected in the list opens it too.
    Click(LinePoint(dlg, kList, LineOf(dlg, L"Alpha/")));
    // Enter on the selected folder line; its effect is checked in the next step, after the loop
    // has handled the key.
    display().Key(VK_RETURN);
    display().Then([&, dlg] {
      EXPECT_EQ(Lines(dlg), inside);
      ClickControl(dlg, kUp);
      // This double click ends the dialog, so it is left for the dialog's loop, not pumped inside
      // the step.
      DoubleClickLater(LinePoint(dlg, kList, LineOf(dlg, kCjkName)));
    });
  });
  EXPECT_EQ(inside, (std::vector<std::wstring>{L"inner.bin"}));
  // Back in the root, the five lines of the *.bin listing.
  EXPECT_EQ(back.size(), 5u);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::wstring(buffer_.data()), Returned(root_ / vq::WideToUtf8(kCjkName)));
  // nFileOffset indexes the name: the root's length plus one for the '\'.
  EXPECT_EQ(ofn_.nFileOffset, Returned(root_).size() + 1);
  // nFileExtension indexes past the dot, so the text from there is "bin".
  EXPECT_EQ(std::wstring(buffer_.data() + ofn_.nFileExtension), L"bin");
  EXPECT_EQ(ofn_.nFilterIndex, 1u);
}

TEST_F(FileDialogs, TypedPaths) {
  struct Case {
    bool save;
    std::vector<std::wstring> keys;
    std::filesystem::path result;
  };
  const Case cases[] = {
      {false, {L"Alpha/inner.bin", L"\r"}, root_ / "Alpha" / "inner.bin"},
      {false, {L"Alpha\\..\\zeta.bin", L"\r"}, root_ / "zeta.bin"},
      {false, {L"Alpha", L"\r", L"\r", L"inner.bin", L"\r"}, root_ / "Alpha" / "inner.bin"},  // a folder typed opens
      {true, {L"~/new.bin", L"\r"}, root_ / "beta" / "new.bin"},
      {true, {L"~", L"\r", L"mine.bin", L"\r"}, root_ / "beta" / "mine.bin"},
      {true, {L"fresh.bin", L"\r"}, root_ / "fresh.bin"},
  };
  for (const Case& c : cases) {
    // Every save target is a new file, so OFN_OVERWRITEPROMPT never asks here. OFN_FILEMUSTEXIST
    // is set only for opening.
    const DWORD flags = (c.save ? 0u : OFN_FILEMUSTEXIST) | OFN_OVERWRITEPROMPT;
    BOOL ok = Run(c.save, flags, [&](HWND) { Script(display(), c.keys); });
    EXPECT_TRUE(ok) << vq::WideToUtf8(c.keys.front());
    EXPECT_EQ(std::wstring(buffer_.data()), Returned(c.result)) << vq::WideToUtf8(c.keys.front());
  }
}

TEST_F(FileDialogs, MissingFolderAndMissingFileAreToldAndTheDialogStays) {
  struct Case {
    bool save;
    const wchar_t* typed;
    const char* label;
  };
  const Case cases[] = {
      {false, L"nope/x.bin", "missing_folder"},
      {true, L"~/nope/deeper/x.bin", "missing_home_folder"},
      {false, L"missing.bin", "missing_file"},
  };
  for (const Case& c : cases) {
    bool boxShown = false, stillOpen = false;
    BOOL ok = Run(c.save, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, [&](HWND dlg) {
      Script(display(), {c.typed, L"\r"});
      display()
          .Then([&, dlg] {
            // After Enter on a missing path, the active window should be a message box owned by
            // the dialog.
            HWND box = GetActiveWindow();
            boxShown = box != dlg && GetWindow(box, GW_OWNER) == dlg;
            SaveScreenshot(c.label);
            // Enter dismisses the box; the next step checks that the dialog is still up and
            // active.
            display().Key(VK_RETURN);
          })
          .Then([&, dlg] {
            stillOpen = IsWindowVisible(dlg) && GetActiveWindow() == dlg;
            display().Key(VK_ESCAPE);
          });
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(boxShown) << c.label;
    EXPECT_TRUE(stillOpen) << c.label;
  }
}

TEST_F(FileDialogs, OverwriteQuestionOnSave) {
  struct Case {
    bool yes;
    BOOL result;
  };
  // Yes accepts the overwrite and returns TRUE; No returns to the dialog, which is then cancelled.
  for (Case c : {Case{true, TRUE}, Case{false, FALSE}}) {
    std::wstring caption;
    BOOL ok = Run(true, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, [&](HWND dlg) {
      // Clicking a file line fills the name edit, checked just below.
      Click(LinePoint(dlg, kList, LineOf(dlg, L"zeta.bin")));
      Pump();
      EXPECT_EQ(TextOf(GetDlgItem(dlg, kName)), L"zeta.bin");
      SaveScreenshot("save_dialog");
      display().Key(VK_RETURN);
      display().Then([&] {
        HWND box = GetActiveWindow();
        caption = TextOf(box);
        SaveScreenshot("overwrite_question");
        display().Click(CentreOf(GetDlgItem(box, c.yes ? IDYES : IDNO)));
      });
      // Only after No is the dialog still open, so only then is Escape queued.
      if (!c.yes) {
        display().Then([&, dlg] {
          EXPECT_EQ(GetActiveWindow(), dlg) << "No goes back to the dialog";
          display().Key(VK_ESCAPE);
        });
      }
    });
    EXPECT_EQ(ok, c.result);
    EXPECT_EQ(caption, L"Save As");
    if (c.yes) {
      EXPECT_EQ(std::wstring(buffer_.data()), Returned(root_ / "zeta.bin"));
    }
  }
}

TEST_F(FileDialogs, BufferTooSmallFailsWithoutOverrun) {
  BOOL ok = Run(
      false, OFN_FILEMUSTEXIST, [&](HWND dlg) { DoubleClickLater(LinePoint(dlg, kList, LineOf(dlg, L"zeta.bin"))); },
      8);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // On FNERR_BUFFERTOOSMALL the first character holds the size needed in characters, terminator
  // included.
  EXPECT_EQ(static_cast<size_t>(buffer_[0]), Returned(root_ / "zeta.bin").size() + 1) << "the size needed";
  // Checks from index 8 onward, the '#' fill past nMaxFile.
  for (size_t i = 8; i < buffer_.size(); ++i) EXPECT_EQ(buffer_[i], L'#') << "nothing written beyond nMaxFile";
}

TEST_F(FileDialogs, StartsInTheFolderOfTheNameGivenWithItsName) {
  std::wstring name;
  std::vector<std::wstring> lines;
  std::wstring given = Returned(root_ / "Alpha" / "inner.bin");
  BOOL ok = Run(
      true, OFN_OVERWRITEPROMPT,
      [&](HWND dlg) {
        name = TextOf(GetDlgItem(dlg, kName));
        lines = Lines(dlg);
        display().Key(VK_ESCAPE);
      },
      1024, given.c_str());
  EXPECT_FALSE(ok);
  EXPECT_EQ(name, L"inner.bin");
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"inner.bin"}));
  EXPECT_EQ(std::wstring(buffer_.data()), given) << "a cancel leaves the buffer";
}

// While either dialog is open its owner is disabled, yet timers run and
// what another thread sends to the owner is answered.
TEST_F(UserTest, CommonDialogsServeTimersAndSentMessages) {
  int timers = 0;
  // Counts WM_TIMER and returns false so every message still goes on to the default handling.
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 100, 100, 900, 700, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_TIMER) ++timers;
    return false;
  });
  const std::function<BOOL()> dialogs[] = {
      [&] {
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = owner;
        return ChooseColorW(&cc);
      },
      [&] {
        wchar_t file[260] = {};
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 260;
        return GetOpenFileNameW(&ofn);
      },
  };
  for (const auto& run : dialogs) {
    timers = 0;
    // Timer id 3 every 100 ms; the Escape step waits for at least three ticks.
    SetTimer(owner, 3, 100, nullptr);
    std::atomic<LRESULT> answer{0};
    bool disabled = false;
    std::thread reader;
    display()
        .Then([&] {
          disabled = !IsWindowEnabled(owner);
          // SendMessageW blocks the reader thread until the owner's thread answers inside the
          // dialog's loop. The + 1 makes the stored answer nonzero even when the reply is 0.
          reader = std::thread([&] { answer = SendMessageW(owner, WM_USER + 9, 0, 0) + 1; });
        })
        .ThenWhen([&] { return answer != 0 && timers >= 3; }, [&] { display().Key(VK_ESCAPE); });
    EXPECT_FALSE(run());
    // Joined after the dialog returns; the reader has already been answered by then.
    reader.join();
    KillTimer(owner, 3);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_GE(timers, 3);
  }
}

// ---- the edit's context menu ----

HWND OpenMenu() {
  const std::vector<HWND> menus = MenuWindows();
  // The first menu window found, or null when none is open.
  return menus.empty() ? nullptr : menus.front();
}

// A one-line edit on `top`, a window of its own.
HWND EditOn(HWND top, const wchar_t* text = L"") {
  return CreateWindowExW(0, L"Edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 300, 24, top,
                         reinterpret_cast<HMENU>(7), nullptr, nullptr);
}

// The item's centre: 3 pixels of border, items 20 high, separators 9.
POINT MenuItem(HWND menu, int index) {
  // Cut at index 2 has top 29 (20 for Undo plus 9 for the separator), so its centre y is r.top + 3
  // + 29 + 10 = r.top + 42.
  static const int kTops[] = {0, 20, 29, 49, 69, 89, 109, 118};  // Undo, -, Cut, Copy, Paste, Delete, -, Select All
  RECT r;
  GetWindowRect(menu, &r);
  return POINT{r.left + 30, r.top + 3 + kTops[index] + 10};
}

TEST_F(UserTest, EditContextMenuCommands) {
  HWND edit = EditOn(Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 200));
  Click(edit);
  Type(L"hello");
  Pump();
  enum { kUndo = 0, kCut = 2, kCopy = 3, kPaste = 4, kDelete = 5, kSelectAll = 7 };
  struct Step {
    int item;
    const wchar_t* text;  // afterwards
  };
  // The second Undo undoes the first and brings "hello" back.
  const Step steps[] = {
      {kSelectAll, L"hello"}, {kCut, L""},    {kPaste, L"hello"}, {kUndo, L""}, {kUndo, L"hello"},
      {kSelectAll, L"hello"}, {kDelete, L""},
  };
  for (const Step& s : steps) {
    // Queued so it runs inside the menu's loop once the click below has opened the menu.
    display().Then([&] {
      HWND menu = OpenMenu();
      ASSERT_NE(menu, nullptr);
      if (s.item == kCut) SaveScreenshot("edit_context_menu");
      display().Click(MenuItem(menu, s.item));
    });
    Click(CentreOf(edit), 1);
    Pump();
    EXPECT_EQ(TextOf(edit), s.text) << s.item;
  }
  // A disabled item chooses nothing: with no selection, Cut is grey.
  SetWindowTextW(edit, L"abc");
  // Caret at the end with nothing selected, so Cut is disabled.
  SendMessageW(edit, EM_SETSEL, 3, 3);
  bool stayed = false;
  // The second step runs after the click on the grey item, while the menu is still open.
  display().Then([&] { display().Click(MenuItem(OpenMenu(), kCut)); }).Then([&] {
    stayed = OpenMenu() != nullptr;
    display().Key(VK_ESCAPE);
  });
  Click(CentreOf(edit), 1);
  Pump();
  EXPECT_EQ(TextOf(edit), L"abc");
  EXPECT_TRUE(stayed) << "a disabled item keeps the menu open";
  // Escape closed the menu.
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(UserTest, EditContextMenuOpensFromTheKeyboard) {
  // The menu key and Shift+F10 open it under the edit, with the focus kept;
  // the keyboard chooses in it.
  HWND edit = EditOn(Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 200));
  Click(edit);
  Type(L"abc");
  Pump();
  const std::function<void()> opens[] = {
      [&] { display().Key(VK_APPS); },
      [&] {
        display().KeyEvent(VK_SHIFT, true);
        display().Key(VK_F10);
        display().KeyEvent(VK_SHIFT, false);
      },
  };
  for (const auto& open : opens) {
    // Caret at the end with no selection; Select All then shows as 0 to 3.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    HWND seen = nullptr;
    RECT menu{};
    display().Then([&] {
      seen = OpenMenu();
      GetWindowRect(seen, &menu);
      // Up from no highlighted item wraps to the last one.
      display().Key(VK_UP);  // the last item, Select All
      display().Key(VK_RETURN);
    });
    open();
    Pump();
    ASSERT_NE(seen, nullptr);
    RECT field;
    GetWindowRect(edit, &field);
    // Only the menu's top-left corner is checked to lie inside the edit's rectangle.
    EXPECT_TRUE(PtInRect(&field, POINT{menu.left, menu.top})) << "placed at the edit";
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u) << "Select All was chosen";
    EXPECT_EQ(GetFocus(), edit);
  }
}

TEST_F(UserTest, EditContextMenuGoesThroughASubclass) {
  // A window procedure put in front of the edit that answers WM_CONTEXTMENU
  // keeps the standard menu away.
  HWND edit = EditOn(Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 200), L"x");
  // Static because the procedure is a capture-free lambda turned into a function pointer with '+',
  // so it can reach these only as statics.
  static WNDPROC original;
  static int asked;
  // Reset each run, since statics keep their value across runs of the test.
  asked = 0;
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CONTEXTMENU) {
          ++asked;
          // Answered here without calling the edit's procedure, so the standard menu never opens.
          return 0;
        }
        return CallWindowProcW(original, h, m, w, l);
      })));
  bool menuSeen = false;
  // Runs while the click's handling waits, to see whether any menu opened.
  display().Then([&] { menuSeen = OpenMenu() != nullptr; });
  Click(CentreOf(edit), 1);
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(menuSeen);
}

}  // namespace
