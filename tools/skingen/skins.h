// Every image the generator draws: its path below the program folder's
// "Skins", its exact size, whether it must be fully opaque (copied raw by the
// program) and how it is drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/skingen/skin_canvas.h"

namespace skingen {

struct SkinImage {
  std::string path;  // below Skins/, '/' separated, spelled as the program spells it
  int width;
  int height;
  bool opaque;
  std::function<void(SkinCanvas&)> draw;
};

// The push-button, title-button, header and drop-down images of the main window.
void AddButtonSkins(std::vector<SkinImage>& images);

std::vector<SkinImage> AllSkins();

}  // namespace skingen
