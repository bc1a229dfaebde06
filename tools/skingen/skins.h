// The one table of skin images: every image the generator draws into the
// program folder's Skins/, with its path, its exact size, whether it must
// be fully opaque and how it is drawn.  Each window lists the images it
// loads in its own <window>_skins.cpp, images several windows load are in
// shared_skins.cpp, and skins.cpp joins the lists.  The generator draws
// every entry and tests/skins checks every entry in the built program
// folder, so an image needs no other listing.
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
  // Fully opaque: an image the program copies raw (bitmap buttons, sliders,
  // surfaces) or a background it repaints onto each time.  Written without
  // an alpha channel; any other image is written with one and is drawn on
  // a transparent canvas, so that it covers only what it draws.
  bool opaque;
  Drawing draw;
};

inline constexpr bool kOpaque = true;
inline constexpr bool kAlpha = false;

// Every window's images, in the order of skins.cpp.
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
