// Turns the client size, the scale and the view into pixel rectangles.
#pragma once

#include <cstdint>

int32_t bandHeight();
void layoutSurface(int32_t width, int32_t height);
