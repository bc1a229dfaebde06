// Where the macro editors find their skin images: the folder "Skins\"
// below the program's folder (the folder of the program file), followed by
// the image's path as the windows spell it ("/MacroManagement/Pane.png").
// The backgrounds are loaded through "skins\" as their windows spell it.
#pragma once

#include "platform/base/cstring.h"

class CBitmap;

namespace vq {

CString MacroSkinPath(LPCWSTR pszFile, bool bLowerFolder = false);

// `bitmap` becomes the image at MacroSkinPath(pszFile, true); empty when
// the image is not there.
void LoadMacroSkinBitmap(CBitmap& bitmap, LPCWSTR pszFile);

}  // namespace vq
