#include "tests/main_window/main_window_fixture.h"
