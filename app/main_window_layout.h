// The main window's layout: the places of the areas its skin images are
// drawn round or for.  The window draws, places and invalidates by them
// (main_window.cpp, main_window_layout.cpp with the folding, and
// main_window_paint.cpp), and the skin generator draws main.png's frames
// round the left column, the picture area and the accordion, the mouse
// pictures and their hot spots for the points they are drawn at, and the
// sections' backgrounds under the rows and sliders placed on them; so
// moving one here moves its drawing with it.  Rectangles are client
// pixels, left, top, right, bottom.  Constants only.
#pragma once

#include "platform/base/types.h"

// The picture area; BK_MainMid.png fills it.
inline constexpr RECT g_rcMousePicture{262, 32, 734, 450};
// The four section headers in their folded places.
inline constexpr RECT g_rcMainHeader[4] = {
    {20, 107, 262, 127},  // Button Assignment
    {20, 132, 262, 152},  // Macro Manager
    {20, 157, 262, 177},  // Gun Manager
    {20, 182, 262, 202},  // Axis Sensitivity
};
// The rows of the assignment buttons.
inline constexpr RECT g_rcAssignRow[7] = {
    {120, 154, 250, 170}, {120, 174, 250, 190}, {120, 194, 250, 210}, {120, 214, 250, 230},
    {120, 234, 250, 250}, {120, 254, 250, 270}, {120, 274, 250, 290},
};

namespace vq::main_window_layout {

// The left column: the logo at its top, the sections' background
// (BK_MainLeft.png) at the top-left of the sections below it.  The
// sections' rectangle reaches past the window's bottom: it is what every
// fold invalidates.
inline constexpr POINT kLogoAt{20, 32};
inline constexpr RECT kLeftColumn{20, 107, 262, 707};
// The Button Assignment section's body, its background at its top-left;
// row r's label, left of its button g_rcAssignRow[r].
inline constexpr RECT kAssignSection{20, 127, 262, 301};
constexpr RECT AssignLabel(int r) { return {31, 156 + 20 * r, 115, 170 + 20 * r}; }
// The Axis Sensitivity section's sliders, kSliderSize each, with their
// left edge in the window and their tops below the section's top (whose
// background is drawn at the left column's left).
inline constexpr int kSliderLeft = 37;
inline constexpr int kSliderXTop = 25;
inline constexpr int kSliderYTop = 70;
inline constexpr SIZE kSliderSize{208, 9};

// The view pictures' top-left corners (the generator draws the mouse at
// its place in the window; a corner chooses the part its picture covers).
inline constexpr POINT kMouseFrontAt{380, 55};
inline constexpr POINT kMouseSideAt{305, 233};
// One hot spot of a view picture: its images' base name, where they are
// drawn, and the assignment button k it lights for.
struct MouseHotSpot {
  const char* name;
  POINT at;
  int k;
};
// clang-format off
inline constexpr MouseHotSpot kFrontSpots[] = {
    {"F-1", {362, 82}, 0}, {"F-2", {540, 82}, 1}, {"F-3", {492, 159}, 2}, {"F-7", {492, 250}, 3},
    {"F-6", {356, 226}, 4}, {"F-5", {503, 176}, 6}, {"F-4", {358, 165}, 5},
};
inline constexpr MouseHotSpot kSideSpots[] = {
    {"S-8", {465, 146}, 11}, {"S-9", {500, 272}, 10}, {"S-10", {530, 145}, 9}, {"S-11", {565, 145}, 8},
    {"S-12", {585, 300}, 7},
};
// clang-format on

// The setting accordion's place.
inline constexpr RECT kAccordion{735, 32, 995, 593};

}  // namespace vq::main_window_layout
