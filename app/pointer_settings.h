// The profile's pointer settings applied to the system: the last step of
// Apply and of the factory reset while the mouse is connected.
#pragma once

// The pointer acceleration, pointer speed, wheel lines and double-click
// time of g_Profile to the system.  Every call is made even if an earlier
// one failed; a failure writes its text to the debug output.  Steps outside
// their ranges (a damaged or imported profile) are brought into them first:
// pointer speed and double-click steps 1..11, wheel lines 1..100.
void ApplySystemMouseSettings();
