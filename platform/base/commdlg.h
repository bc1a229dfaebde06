// Constants of the common dialogs (open, save, colour), with their Windows
// values.  They sit in the base so that code below the window system (the
// profile store's dialog requests) names them without linking it; the
// dialogs themselves are windows of platform/user.
#pragma once

// OPENFILENAME flags.
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
