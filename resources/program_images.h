// The program's bitmap and icon resources, drawn by the skin generator at
// build time (library vq_program_images): bitmap 129, the skinned scroll
// bar's 117 x 48 cells, and icon 128 in 16 and 32 pixels.
#pragma once

// Registers them with the GDI and the window system (LoadBitmap(129),
// LoadIcon(128)); calling it again changes nothing.
void RegisterProgramImages();
