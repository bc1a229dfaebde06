// The X11 display's text input: the locale, the input method (XIM: an IME
// such as fcitx or ibus where the user runs one, else Xlib's own method with
// the locale's dead keys and Compose sequences), one input context per
// top-level window, and the text a key or the method gives.
#include <langinfo.h>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/base/unicode.h"
#include "platform/display/x11_internal.h"

#include <X11/Xutil.h>

namespace vq {

namespace {

bool Utf8Locale() {
  const char* set = nl_langinfo(CODESET);
  return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Text from a key without an input method: Latin-1 from XLookupString, or
// the character of a Unicode keysym.
std::wstring Latin1Text(XKeyEvent& k) {
  char buf[32];
  KeySym sym = 0;
  const int n = XLookupString(&k, buf, sizeof buf, &sym, nullptr);
  std::wstring text;
  for (int i = 0; i < n; ++i) text += static_cast<wchar_t>(static_cast<unsigned char>(buf[i]));
  if (text.empty() && sym >= 0x01000100 && sym <= 0x0110FFFF) text += static_cast<wchar_t>(sym - 0x01000000);
  return text;
}

}  // namespace

void X11Display::Impl::OpenInputMethod() {
  // The input method works in the locale's encoding: a process that has not
  // chosen one gets the user's, or UTF-8 when that is not one X supports.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0) {
    if (!std::setlocale(LC_CTYPE, "") || !Utf8Locale() || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (!XSupportsLocale()) return;
  // XMODIFIERS names the user's IME; when it is not running, Xlib's own
  // method (@im=none) still gives dead keys and Compose.
  XSetLocaleModifiers("");
  im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  if (!im) {
    XSetLocaleModifiers("@im=none");
    im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  }
  if (!im) return;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) == nullptr && styles) {
    // The method shows its composition and status itself (its own window).
    for (const XIMStyle want :
         {XIMStyle(XIMPreeditNothing | XIMStatusNothing), XIMStyle(XIMPreeditNone | XIMStatusNone)})
      for (unsigned short i = 0; i < styles->count_styles && !imStyle; ++i)
        if (styles->supported_styles[i] == want) imStyle = want;
    XFree(styles);
  }
  if (!imStyle) {
    XCloseIM(im);
    im = nullptr;
    return;
  }
  // An IME that goes away takes its contexts with it; the keys then give
  // their layout's text without one.
  XIMCallback gone;
  gone.client_data = reinterpret_cast<XPointer>(this);
  gone.callback = [](XIM, XPointer self, XPointer) {
    Impl& m = *reinterpret_cast<Impl*>(self);
    m.im = nullptr;
    for (auto& [h, t] : m.tops) t.ic = nullptr;
  };
  XSetIMValues(im, XNDestroyCallback, &gone, nullptr);
}

void X11Display::Impl::CloseInputMethod() {
  for (auto& [h, t] : tops) DestroyInputContext(t);
  if (im) XCloseIM(im);
  im = nullptr;
}

void X11Display::Impl::CreateInputContext(Top& t) {
  if (!im || t.ic) return;
  t.ic = XCreateIC(im, XNInputStyle, imStyle, XNClientWindow, t.f.xwin, XNFocusWindow, t.f.xwin, nullptr);
  if (!t.ic) return;
  // The method may need more of the window's events than we ask for.
  long filter = 0;
  XWindowAttributes a;
  if (XGetICValues(t.ic, XNFilterEvents, &filter, nullptr) == nullptr && filter &&
      XGetWindowAttributes(dpy, t.f.xwin, &a))
    XSelectInput(dpy, t.f.xwin, a.your_event_mask | filter);
}

void X11Display::Impl::DestroyInputContext(Top& t) {
  if (t.ic && im) XDestroyIC(t.ic);
  t.ic = nullptr;
}

// The method has the keys of the window with the X focus, except while a
// low-level keyboard hook takes them: a key the hook swallows must not
// become part of a composition.
void X11Display::Impl::FocusInputContext() {
  for (auto& [h, t] : tops) {
    if (!t.ic) continue;
    if (t.f.xwin == xFocus && !hookInstalled)
      XSetICFocus(t.ic);
    else
      XUnsetICFocus(t.ic);
  }
}

bool X11Display::Impl::FilterForInputMethod(XEvent& e) {
  if ((e.type == KeyPress || e.type == KeyRelease) && (hookInstalled || e.xkey.keycode == 0)) return false;
  return XFilterEvent(&e, None) == True;
}

std::wstring X11Display::Impl::KeyText(XKeyEvent& k) {
  Top* t = TopOf(k.window);
  std::wstring text;
  if (t && t->ic) {
    std::string buf(64, '\0');
    KeySym sym = 0;
    Status status = 0;
    int n = Xutf8LookupString(t->ic, &k, buf.data(), static_cast<int>(buf.size()), &sym, &status);
    if (status == XBufferOverflow) {
      buf.resize(static_cast<size_t>(n) + 1);
      n = Xutf8LookupString(t->ic, &k, buf.data(), static_cast<int>(buf.size()), &sym, &status);
    }
    if ((status == XLookupChars || status == XLookupBoth) && n > 0)
      text = Utf8ToWide(buf.substr(0, static_cast<size_t>(n)));
  } else if (k.keycode != 0) {
    text = Latin1Text(k);
  }
  // Delete gives DEL in X, nothing on Windows.
  std::erase(text, L'\x7F');
  return text;
}

}  // namespace vq
