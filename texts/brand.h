// The brand's web address: the help menu's item text and the page that it
// opens.  One value for every interface language (text slot 526).
#pragma once

#include "platform/base/types.h"

inline constexpr WCHAR kBrandWebAddress[] = L"https://vq318.example.org/";
