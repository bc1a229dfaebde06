// The images compiled into the program: the skinned scroll bar's cells
// (bitmap 129) and the program icon (icon 128).
#include <cstdio>
#include <map>

#include "tools/skingen/skins.h"

namespace skingen {

namespace {

// Bitmap 129: 9 columns x 3 rows of 13 x 16 cells.  Rows: normal, hover,
// pressed.  Columns: up arrow, down arrow, thumb, track, then black (the
// last one is the frame's corner cell).  Only the top 13 x 13 of a cell is
// painted from, except the thumb, which runs 14 pixels long.
constexpr int kCellW = 13;
constexpr int kCellH = 16;
constexpr COLORREF kCellBack = RGB(20, 20, 20);

void ScrollBarCells(SkinCanvas& c) {
  c.Fill({0, 0, c.Width(), c.Height()}, RGB(0, 0, 0));
  for (int row = 0; row < 3; ++row) {
    const int y = row * kCellH;
    const COLORREF arrow = row < 2 ? RGB(255, 0, 0) : RGB(204, 51, 0);
    for (int col = 0; col < 4; ++col) c.Fill({col * kCellW, y, (col + 1) * kCellW, y + kCellH}, kCellBack);
    // Up and down arrows: solid triangles in the 13 x 13 square.
    c.Triangle({6, y + 3}, {2, y + 9}, {10, y + 9}, arrow);
    c.Triangle({kCellW + 2, y + 3}, {kCellW + 10, y + 3}, {kCellW + 6, y + 9}, arrow);
    // The thumb: 9 wide, 14 long.
    const RECT thumb{2 * kCellW + 2, y + 1, 2 * kCellW + 11, y + 15};
    if (row == 0)
      c.VerticalGradient(thumb, RGB(252, 57, 0), RGB(189, 0, 0));
    else
      c.Fill(thumb, RGB(204, 51, 0));
    // The track: plain dark with a faint line down its middle.
    c.Fill({3 * kCellW + 6, y, 3 * kCellW + 7, y + kCellH}, RGB(34, 34, 34));
  }
}

// Icon 128: a mouse seen from above, red body with a dark wheel, on
// transparency.
void ProgramIcon(SkinCanvas& c) {
  const int s = c.Width();
  const RECT body{s * 3 / 16, s / 16, s - s * 3 / 16, s - s / 16};
  const int w = body.right - body.left, h = body.bottom - body.top;
  const int round = w / 2;
  for (int y = body.top; y < body.bottom; ++y) {
    // Rounded top and bottom: the row's half width from a circle of radius `round`.
    const int fromTop = y - body.top, fromBottom = body.bottom - 1 - y;
    const int d = std::min(fromTop, fromBottom);
    int half = w / 2;
    if (d < round) {
      const int dy = round - d;
      int x = 0;
      while ((x + 1) * (x + 1) + dy * dy <= round * round) ++x;
      half = std::max(1, x);
    }
    const int cx = body.left + w / 2;
    const COLORREF colour = Mix(colours::kRedBright, RGB(150, 0, 0), fromTop * 100 / std::max(1, h - 1));
    c.Fill({cx - half, y, cx + half, y + 1}, colour);
  }
  const int cx = body.left + w / 2;
  c.Fill({cx, body.top, cx + 1, body.top + h * 2 / 5}, RGB(60, 10, 0));                   // the split of the buttons
  c.Fill({cx - 1, body.top + h / 8, cx + 2, body.top + h / 8 + h / 6}, RGB(30, 30, 30));  // the wheel
}

void PrintArray(std::string& out, const char* name, const std::vector<std::uint32_t>& px) {
  out += "const std::uint32_t ";
  out += name;
  out += "[] = {";
  char buf[32];
  for (size_t i = 0; i < px.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s0x%08Xu,", i % 8 ? " " : "\n    ", static_cast<unsigned>(px[i]));
    out += buf;
  }
  out += "\n};\n";
}

}  // namespace

std::vector<ResourceImage> AllResources() {
  return {
      {129, false, 9 * kCellW, 3 * kCellH, ScrollBarCells},
      {128, true, 16, 16, ProgramIcon},
      {128, true, 32, 32, ProgramIcon},
  };
}

std::string ResourceSource() {
  std::string out =
      "// Drawn by the skin generator: the program's bitmap and icon resources.\n"
      "#include <cstdint>\n\n"
      "#include \"platform/gdi/gdi.h\"\n"
      "#include \"platform/user/winuser.h\"\n"
      "#include \"resources/program_images.h\"\n\n"
      "namespace {\n";
  std::string body;
  std::map<unsigned, std::vector<std::string>> icons;
  int n = 0;
  for (const ResourceImage& r : AllResources()) {
    SkinCanvas canvas(r.width, r.height, r.icon ? r.transparent : RGB(0, 0, 0));
    r.draw(canvas);
    std::vector<std::uint32_t> px = canvas.Pixels();
    const std::uint32_t key =
        0xFF000000u | (GetRValue(r.transparent) << 16) | (GetGValue(r.transparent) << 8) | GetBValue(r.transparent);
    if (r.icon)
      for (auto& p : px)
        if (p == key) p = 0;
    const std::string name = "kImage" + std::to_string(n++);
    PrintArray(out, name.c_str(), px);
    const std::string size = std::to_string(r.width) + ", " + std::to_string(r.height);
    if (r.icon) {
      icons[r.id].push_back("vq::IconImage{" + size + ", {" + name + ", " + name + " + " + std::to_string(px.size()) +
                            "}}");
    } else {
      body += "  vq::RegisterBitmapResource(" + std::to_string(r.id) + ", " + size + ", 24, " + name + ");\n";
    }
  }
  for (const auto& [id, images] : icons) {
    body += "  vq::RegisterIconResource(" + std::to_string(id) + ", {";
    for (size_t i = 0; i < images.size(); ++i) body += (i ? ", " : "") + images[i];
    body += "});\n";
  }
  out += "}  // namespace\n\nvoid RegisterProgramImages() {\n" + body + "}\n";
  return out;
}

}  // namespace skingen
