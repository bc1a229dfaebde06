// The windows whose images the generator draws.  A window lists its images
// in its own <window>_skins.cpp, in a function declared and listed here.
#include "tools/skingen/skins.h"

namespace skingen {

std::vector<SkinImage> SharedSkins();
std::vector<SkinImage> SplashSkins();
std::vector<SkinImage> MainWindowSkins();
// The profile list window.
std::vector<SkinImage> ProfileListSkins();
// The macro manager and the macro picker.
std::vector<SkinImage> MacroSkins();
// The setting accordion and its panels.
std::vector<SkinImage> AccordionSkins();
// The key-capture dialog.
std::vector<SkinImage> KeyCaptureSkins();

std::vector<SkinImage> AllSkins() {
  std::vector<SkinImage> all;
  for (auto* window :
       {SharedSkins, SplashSkins, MainWindowSkins, ProfileListSkins, MacroSkins, AccordionSkins, KeyCaptureSkins}) {
    std::vector<SkinImage> images = window();
    all.insert(all.end(), std::make_move_iterator(images.begin()), std::make_move_iterator(images.end()));
  }
  return all;
}

}  // namespace skingen
