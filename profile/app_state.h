// The fields of the application object that the other subsystems read and
// write: the language code, the paths of record.ini and str.ini, the current
// profile index and the list editor's mode.
//
// CMouseConfigurationApp derives from this, so theApp.m_nCurProfile is the
// same field everywhere.  Libraries below the application (profile, device,
// macro) reach it through AppState(), which works without a window: until an
// application object exists it is a plain static object (tests use it so).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class MouseConfigurationAppState {
 public:
  MouseConfigurationAppState();
  virtual ~MouseConfigurationAppState();

  CString m_strLanguage;   // "CHS", "CHT", "EN" or "DE": "Lan" of the strings file, "EN" when it names none
  CString m_strRecordIni;  // full path of record.ini beside the program
  CString m_strStrIni;     // full path of str.ini beside the program
  int m_nCurProfile = 0;   // index of the current profile in the profile list
  BYTE m_byListEditMode = 0;
};

// The application object's state (the last one constructed that still lives).
MouseConfigurationAppState& AppState();
