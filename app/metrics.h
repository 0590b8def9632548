// The window's size as a function of the view and the scale.
#pragma once

#include <cstdint>

int32_t windowWidth();
int32_t windowHeight();
// Applies the size, new fonts and the layout, and repaints everything.
void resizeWindow();
// Rebuilds the key table and lays it out in the window as it is.
void relayoutWindow();
