// Turns the client size, the scale and the view into pixel rectangles.
#pragma once

#include <cstdint>

#include "surface/view.h"

// Sizes before scaling. The window is the band, then the rows one gap apart
// with a margin above the first and below the last: for n rows it is
// n * ROW_PITCH + FRAME_HEIGHT high, times the scale. These are sizes at
// 96 DPI: on another display every one, "not scaled" ones too, grows with it.
constexpr float BAND_HEIGHT = 30.0f;  // the toolbar band, scaled: the drag handle and the popup's ceiling
constexpr int32_t ROW_HEIGHT = 50;    // a row of keys at scale 1.0
constexpr int32_t KEY_GAP = 4;        // between rows and between keys, not scaled
constexpr int32_t MARGIN = 6;         // outer margin left and right, and above the first row; not scaled
constexpr int32_t ROW_PITCH = ROW_HEIGHT + KEY_GAP;
// The margin under the last row is MARGIN too, of which its gap is the first KEY_GAP.
constexpr int32_t FRAME_HEIGHT = int32_t(BAND_HEIGHT) + MARGIN + (MARGIN - KEY_GAP);
static_assert(ROW_PITCH == 54 && FRAME_HEIGHT == 38);

// The display's scale: the window's DPI over 96, 1.0 on a 96-DPI screen.
float displayScale();
// What a scaled size is multiplied by: the own scale times the display's.
float sizeScale();
// A size that ignores the own scale (margins, gaps, insets) on this display.
int32_t displayPixels(int32_t pixels);

int32_t bandHeight();
// Lays out the toolbar and the keys in a client area of this size, in pixels
// of the display.
void layoutSurface(int32_t width, int32_t height);

// The row classes of the current view (visibleRows of currentViewFacts), top
// to bottom; returns their count.
int32_t visibleRows(int32_t rows[MAX_VISIBLE_ROWS]);
// Height of each of `rowCount` rows in a client area `height` pixels high,
// both at 96 DPI.
int32_t rowHeight(int32_t height, int32_t rowCount);
