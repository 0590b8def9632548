// Turns the client size, the scale and the view into pixel rectangles.
#pragma once

#include <cstdint>

#include "surface/view.h"

int32_t bandHeight();
void layoutSurface(int32_t width, int32_t height);

// The row classes of the current view (visibleRows of currentViewFacts), top
// to bottom; returns their count.
int32_t visibleRows(int32_t rows[MAX_VISIBLE_ROWS]);
// Height of each of `rowCount` rows in a client area `height` pixels high.
int32_t rowHeight(int32_t height, int32_t rowCount);
