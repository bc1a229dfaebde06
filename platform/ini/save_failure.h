// What a failed save of the user's data reports: the file that could not be
// written and why.  Lower code (the profile files, the macro store) returns
// it; the window that started the save shows it with vq::ShowSaveFailure
// (controls/save_failure.h), once per user action.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vq {

struct SaveFailure {
  std::wstring path;  // the file that could not be written, as the program names it
  DWORD error = 0;    // ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...; 0 when unknown
  bool operator==(const SaveFailure&) const = default;
};

}  // namespace vq
