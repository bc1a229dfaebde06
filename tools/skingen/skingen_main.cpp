// skingen <program folder>: draws every skin image into <program folder>/Skins.
#include <cstdio>
#include <string>

#include "tools/skingen/skins.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skingen <program folder>\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/Skins/";
  int failures = 0;
  for (const skingen::SkinImage& image : skingen::AllSkins()) {
    skingen::SkinCanvas canvas(image.width, image.height);
    image.draw(canvas);
    if (image.opaque && !canvas.IsOpaque()) {
      std::fprintf(stderr, "skingen: %s must be opaque\n", image.path.c_str());
      ++failures;
      continue;
    }
    if (!canvas.Save(root + image.path, !image.opaque)) {
      std::fprintf(stderr, "skingen: cannot write %s%s\n", root.c_str(), image.path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
