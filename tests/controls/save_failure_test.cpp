// The save-failure box names the file (as the file system names it) and the
// reason in the profile's language, and unknown codes fall back to English
// and to the error number.
#include "controls/save_failure.h"

#include <gtest/gtest.h>

#include "profile/app_state.h"

namespace {

struct Case {
  const wchar_t* language;
  DWORD error;
  const wchar_t* reason;
  const wchar_t* caption;
};

// clang-format off
const Case kCases[] = {
    {L"EN",  5,   L"Access is denied.",           L"ATTENTION!!"},
    {L"EN",  112, L"The disk is full.",           L"ATTENTION!!"},
    {L"EN",  13,  L"The file is not readable as text.", L"ATTENTION!!"},
    {L"DE",  5,   L"Zugriff verweigert.",         L"ACHTUNG!!"},
    {L"DE",  112, L"Der Datenträger ist voll.",   L"ACHTUNG!!"},
    {L"CHS", 112, L"磁盘已满。",                  L"注意!"},
    {L"CHT", 5,   L"拒絕存取。",                  L"警告!!"},
    {L"xx",  31,  L"Error 31.",                   L"ATTENTION!!"},
    {L"",    0,   L"Error 0.",                    L"ATTENTION!!"},
};
// clang-format on

TEST(SaveFailure, TextNamesTheFileAndTheReasonInTheProfilesLanguage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(c.language[0]) << " error " << c.error);
    AppState().m_strLanguage = c.language;
    EXPECT_EQ(vq::SaveFailureReason(c.error), c.reason);
    EXPECT_EQ(vq::SaveFailureCaption(), c.caption);
    // The file as the file system names it, whichever form the program
    // gave it in.
    for (const wchar_t* path : {L"/opt/vq318/Profile/config0.bin", L"\\opt\\vq318\\Profile\\config0.bin"}) {
      const std::wstring text = vq::SaveFailureText({path, c.error});
      EXPECT_NE(text.find(L"\n/opt/vq318/Profile/config0.bin\n"), std::wstring::npos);
      EXPECT_EQ(text.find(L'\\'), std::wstring::npos);
      EXPECT_NE(text.find(c.reason), std::wstring::npos);
    }
  }
  AppState().m_strLanguage = L"";
}

}  // namespace
