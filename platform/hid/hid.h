// Umbrella header of the HID layer: the Win32-shaped HID, SetupAPI and
// device-file functions, and the device-interface change subscription.
#pragma once

#include "platform/hid/backend.h"
#include "platform/hid/hid_api.h"
