// The looks of the skinned buttons and section headers, drawn the same in
// every window: a push button in its three states, a 15 x 15 title button
// with its glyph, a section header behind a white caption.  Each is the
// drawing of a table entry and fills the whole canvas, opaque.
#pragma once

#include "tools/skingen/skin_canvas.h"

namespace skingen {

enum class Look { Normal, Over, Pressed };

// A subtle vertical gradient in a thin outline with rounded corners; hover
// is brighter, pressed (and checked) a darker red.
Drawing PushButton(Look look);

enum class TitleGlyph { Close, Minimise, Help };
Drawing TitleButton(TitleGlyph glyph, bool over);

// A dark gradient with a red accent at the left; `arrow` adds an arrow at
// the right, pointing right.
Drawing Header(bool arrow);

// A dialog surface's title bar: the rows 0..height across the canvas, a
// dark gradient with a red line along its bottom two rows.
void TitleBar(SkinCanvas& c, int height);

}  // namespace skingen
