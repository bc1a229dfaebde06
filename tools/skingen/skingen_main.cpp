// skingen <program folder>: draws every skin image into <program folder>/Skins.
// skingen --resources <file.cpp>: writes the program's image resources as C++.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/skingen/skins.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--resources") {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << skingen::ResourceSource();
    out.close();
    if (!out) {
      std::fprintf(stderr, "skingen: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: skingen <program folder> | skingen --resources <file.cpp>\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/Skins/";
  int failures = 0;
  for (const skingen::SkinImage& image : skingen::AllSkins()) {
    skingen::SkinCanvas canvas(image.width, image.height);
    // An image with an alpha channel starts transparent: what its drawing
    // leaves untouched shows what lies below it.
    if (!image.opaque) canvas.Clear();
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
