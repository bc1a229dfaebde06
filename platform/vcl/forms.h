// Forms and the application of the VCL veneer.
//
// A form is described as data (TFormResource: its settings and one row per
// component, as a form designer stores them) and made from it: the form's
// top-level window, then each component in table order, found afterwards
// by name (FindComponent).  The program binds its event handlers in its
// form's constructor.
//
// The form's window:
// - bsToolWindow: a thin frame and a tool-window caption strip drawn by the
//   veneer (the layer's windows carry no decorations of their own), with
//   no border icons, so no close box; dragging the strip moves the form.
// - fsStayOnTop: a topmost window.  poDesktopCenter: centred on the
//   screen when first shown.
// - OnActivate: each time the window becomes the active window.
// - Close(): OnClose with caHide (the handler may change the action); the
//   main form's close ends the application (Terminate); another form
//   stays (caNone), is minimised (caMinimize) or hides (caHide, and caFree
//   too: it stays with its owner until the owner goes).  WM_CLOSE closes
//   the same way.
//
// TApplication: Initialize, CreateForm (the first form made is the main
// form), Run (shows the main form, then runs the message loop until
// Terminate), ProcessMessages (runs what is queued, returns when nothing
// is), Terminate (posts the quit message), Title, and MessageBox: a box of
// the layer without an owner over every other window of the application,
// which are disabled meanwhile; stay-on-top forms step back from the
// topmost band while it is open (NormalizeTopMosts) so that it shows above
// them.  UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDesktopCenter, poScreenCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = TClosure<void(TObject* Sender, TCloseAction& Action)>;

// One component of a form, as the designer stores it.  Positions are in
// the form's client coordinates; alTop stacks below what is aligned above
// it, the full client width.
enum class TComponentKind { ProgressBar, StaticText, LabeledEdit, Button, Timer, HidDeviceController };
struct TComponentResource {
  TComponentKind kind;
  const wchar_t* name;
  const wchar_t* caption = L"";  // a labelled edit's label
  int left = 0, top = 0, width = 0, height = 0;
  TAlign align = alNone;
  bool enabled = true;
  bool readOnly = false;
  bool tabStop = true;
  int borderWidth = 0;
  bool smooth = false;
};
struct TFormResource {
  const wchar_t* className;  // the form's class, which names its window class
  const wchar_t* name;
  const wchar_t* caption;
  int clientWidth, clientHeight;
  TFormBorderStyle borderStyle;
  bool borderIcons;  // a close box on the caption
  TFormStyle formStyle;
  TPosition position;
  std::vector<TComponentResource> components;
};

class TForm : public TWinControl {
 public:
  TForm(TComponent* AOwner, const TFormResource& resource);
  ~TForm() override;

  int ClientWidth() const;
  int ClientHeight() const;
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  TFormStyle FormStyle() const { return formStyle_; }
  TPosition Position() const { return position_; }

  TNotifyEvent OnActivate;
  TCloseEvent OnClose;

  void Show();
  void Hide();
  void Close();

  // The component of that name, of that type; NULL when none is.
  template <typename T>
  T* Find(const std::wstring& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // The caption strip's height in pixels.
  static constexpr int kCaptionHeight = 20;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateComponents(const TFormResource& resource);
  void PaintFrame();
  TFormBorderStyle borderStyle_;
  TFormStyle formStyle_;
  TPosition position_;
  bool positioned_ = false;
  HFONT font_ = nullptr;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  // Makes a form of class T owned by the application; the first one is
  // the main form.
  template <typename T>
  void CreateForm(T*& form) {
    form = new T(this);
    if (!mainForm_) mainForm_ = form;
  }
  void Run();
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }
  TProperty<std::wstring> Title;

  int MessageBox(const wchar_t* Text, const wchar_t* Caption, int Flags);

  // Deletes the forms and starts over: for tests.
  void ResetForTesting();

 private:
  friend class TForm;
  bool HandleMessage();
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;
