// The colours the keyboard paints in: its own, or the system's while
// Windows' high-contrast mode is on.
#pragma once

#include "surface/palette.h"

struct Appearance {
    bool highContrast = false;
    Palette colors = darkPalette(); // handed to every paint
};

extern Appearance appearance;

// Reads the mode and the system's colours again; true when the palette changed.
bool readAppearance();
void resetAppearance();
// WM_SETTINGCHANGE and WM_SYSCOLORCHANGE: high contrast may have come or gone.
void onSystemColorsChanged();
