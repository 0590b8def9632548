// The entry point's start-up sequence; the keyboard's shared state itself
// lives with the painter (surface/state.h), which every floor above it reads.
#pragma once

#include "platform/platform.h"
#include "surface/state.h"

// The whole start-up sequence and message loop; the entry point's result.
int runKeyboard(plat::Instance instance);
