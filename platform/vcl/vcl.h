// The VCL veneer, whole: what a program written against the VCL and its
// JVCL HID controller includes.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/jv_hid_controller.h"
#include "platform/vcl/stdctrls.h"
