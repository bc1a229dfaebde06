// The key-capture dialog's layout: the client rectangles (left, top,
// right, bottom) of its close, OK and Cancel areas, its prompt line and
// its key field.  The dialog draws, places and hit-tests by them, and the
// skin generator draws single-key.png round them (the line under the
// prompt, the frame round the key field, the bar behind OK and Cancel), so
// moving one here moves its drawing with it.  Constants only.
#pragma once

#include "platform/base/types.h"

inline constexpr RECT g_rcSingleKeyClose{352, 6, 370, 24};
inline constexpr RECT g_rcSingleKeyOk{244, 250, 298, 275};
inline constexpr RECT g_rcSingleKeyCancel{314, 250, 368, 275};
inline constexpr RECT g_rcSingleKeyPrompt{34, 103, 220, 123};
inline constexpr RECT g_rcSingleKeyField{74, 129, 150, 143};
