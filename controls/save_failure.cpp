#include "controls/save_failure.h"

#include "platform/base/cstring.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "texts/ui_text_table.h"

namespace vq {

namespace {

// The box's texts by language (UiLanguage order: EN, CHS, CHT, DE): the
// caption, the text around the file name and reason, and the reasons of
// the errors a save meets.
struct SaveFailureTexts {
  const wchar_t* caption;
  const wchar_t* text;  // %s: the file, %s: the reason
  const wchar_t* accessDenied;
  const wchar_t* diskFull;
  const wchar_t* pathNotFound;
  const wchar_t* notText;
  const wchar_t* other;  // %u: the error code
};
// clang-format off
constexpr SaveFailureTexts kTexts[UI_LANG_COUNT] = {
    {L"ATTENTION!!", L"The settings could not be saved to\n%s\n\n%s\n\nThey are kept until the program ends; the next save tries again.",
     L"Access is denied.", L"The disk is full.", L"The folder does not exist.", L"The file is not readable as text.", L"Error %u."},
    {L"注意!", L"无法保存设置到\n%s\n\n%s\n\n设置会保留到程序结束, 下次保存时将重试。",
     L"拒绝访问。", L"磁盘已满。", L"文件夹不存在。", L"文件无法作为文本读取。", L"错误 %u。"},
    {L"警告!!", L"無法儲存設定到\n%s\n\n%s\n\n設定會保留到程式結束, 下次儲存時將重試。",
     L"拒絕存取。", L"磁碟已滿。", L"資料夾不存在。", L"檔案無法作為文字讀取。", L"錯誤 %u。"},
    {L"ACHTUNG!!", L"Die Einstellungen konnten nicht gespeichert werden in\n%s\n\n%s\n\nSie bleiben bis zum Programmende erhalten; das nächste Speichern versucht es erneut.",
     L"Zugriff verweigert.", L"Der Datenträger ist voll.", L"Der Ordner existiert nicht.", L"Die Datei ist nicht als Text lesbar.", L"Fehler %u."},
};
// clang-format on

const SaveFailureTexts& Texts() {
  const int language = UiLanguageOfCode(AppState().m_strLanguage);
  return kTexts[language < 0 ? UI_LANG_EN : language];
}

// The failed file's path as the user's file system has it.
std::wstring SaveFailurePath(const SaveFailure& failure) { return MapPath(failure.path); }

}  // namespace

std::wstring SaveFailureReason(DWORD error) {
  const SaveFailureTexts& texts = Texts();
  switch (error) {
    case 5: return texts.accessDenied;   // ERROR_ACCESS_DENIED
    case 19: return texts.accessDenied;  // ERROR_WRITE_PROTECT
    case 39:                             // ERROR_HANDLE_DISK_FULL
    case 112: return texts.diskFull;     // ERROR_DISK_FULL
    case 2:                              // ERROR_FILE_NOT_FOUND (of the folder)
    case 3: return texts.pathNotFound;   // ERROR_PATH_NOT_FOUND
    case 13: return texts.notText;       // ERROR_INVALID_DATA
    default: {
      CString other;
      other.Format(texts.other, static_cast<unsigned>(error));
      return std::wstring(static_cast<LPCWSTR>(other));
    }
  }
}

std::wstring SaveFailureText(const SaveFailure& failure) {
  CString text;
  text.Format(Texts().text, SaveFailurePath(failure).c_str(), SaveFailureReason(failure.error).c_str());
  return std::wstring(static_cast<LPCWSTR>(text));
}

std::wstring SaveFailureCaption() { return Texts().caption; }

void ShowSaveFailure(HWND owner, const SaveFailure& failure) {
  CString debug;
  debug.Format(L"Save failed: %s (error %u)\n", SaveFailurePath(failure).c_str(), static_cast<unsigned>(failure.error));
  OutputDebugStringW(debug);
  MessageBoxW(owner, SaveFailureText(failure).c_str(), SaveFailureCaption().c_str(), MB_OK);
}

}  // namespace vq
