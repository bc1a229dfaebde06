/*
 * Builds the paths of skin images below the running program's folder and loads one skin image into
 * a CBitmap.
 */
#include "macro/macro_skin_paths.h"

#include "platform/base/paths.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/image.h"

CString vq::MacroSkinPath(LPCWSTR pszFile, bool bLowerFolder) {
  WCHAR szModule[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, szModule, MAX_PATH);
  CString strFolder(szModule);
  const int back = strFolder.ReverseFind(L'\\');
  const int slash = strFolder.ReverseFind(L'/');
  // The folder is cut after the later of the last backslash and the last slash. With neither
  // present both are -1, and Left(0) leaves an empty folder.
  strFolder = strFolder.Left((back > slash ? back : slash) + 1);
  return strFolder + (bLowerFolder ? L"skins\\" : L"Skins\\") + pszFile;
}

void vq::LoadMacroSkinBitmap(CBitmap& bitmap, LPCWSTR pszFile) {
  CImage image;
  image.Load(MacroSkinPath(pszFile, true));
  // The bitmap is emptied first, so a failed load leaves it empty rather than holding the old
  // image.
  bitmap.DeleteObject();
  if (!image.IsNull()) bitmap.Attach(image.Detach());
}
