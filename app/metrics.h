// The window's size as a function of the view and the scale, and its place
// on the screens.
#pragma once

#include <cstdint>

#include "platform/platform.h"

int32_t windowWidth();
int32_t windowHeight();
// Applies the size, new fonts and the layout, and repaints everything.
void resizeWindow();
// Rebuilds the key table and lays it out in the window as it is.
void relayoutWindow();

// The top-left corner that puts `window` wholly inside `work`, moving it as
// little as it can. A window larger than the work area keeps its top-left
// corner (the drag band and the toolbar) inside it.
void placeInside(const plat::Rect& window, const plat::Rect& work, int32_t* x, int32_t* y);
// Moves the keyboard wholly inside the work area of its nearest monitor, if it
// is not already there.
void keepWindowOnScreen();

// Docked: an app bar along the bottom of the monitor's work area, as wide as
// it with the keys scaled to fit; undocked, back at the floating place and
// size. placeDocked follows the work area, the display and the view.
void dockWindow();
void undockWindow();
void placeDocked();

// WM_DPICHANGED: the window's display now has `dpi`, and the system suggests
// `suggested` for it. Fonts and geometry follow; the own scale stays.
void onDpiChanged(int dpi, const plat::Rect& suggested);
// WM_DISPLAYCHANGE and work-area changes: a monitor came, went or changed.
void onDisplayChange();
