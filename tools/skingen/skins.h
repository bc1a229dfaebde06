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
// The level sliders' tracks and fills.
void AddSliderSkins(std::vector<SkinImage>& images);
// The main window's surface, logos, section backgrounds, mouse pictures and splash.
void AddMainWindowSkins(std::vector<SkinImage>& images);

std::vector<SkinImage> AllSkins();

// Images compiled into the program as resources (LoadBitmap, LoadIcon).
struct ResourceImage {
  unsigned id;
  bool icon;  // an icon image (straight alpha) or a 24-bpp bitmap
  int width;
  int height;
  std::function<void(SkinCanvas&)> draw;
  // Icons: this background colour of the canvas becomes transparent.
  COLORREF transparent = RGB(255, 0, 255);
};

// Bitmap 129, the skinned scroll bar's cells, and icon 128 (16 and 32 pixels).
std::vector<ResourceImage> AllResources();
// The source of a C++ file that registers every resource image with the
// window system: RegisterProgramImages().
std::string ResourceSource();

}  // namespace skingen
