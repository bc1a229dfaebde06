// Umbrella header of the base layer.
#pragma once

#include "platform/base/clock.h"
#include "platform/base/cstring.h"
#include "platform/base/debug.h"
#include "platform/base/guid.h"
#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/base/types.h"
#include "platform/base/unicode.h"
#include "platform/base/wstdio.h"
