// High contrast: the mode and the system's colours, read at start and again
// whenever the system says its settings or colours changed.
#include "app/appearance.h"

#include <cstring>

#include "surface/state.h"

Appearance appearance;

bool readAppearance() {
    plat::SystemColors system{};
    bool on = plat::highContrastOn(&system);
    Palette colors = on ? highContrastPalette(system) : darkPalette();
    // The palette is plain data: equal bytes mean nothing to repaint.
    bool changed = on != appearance.highContrast || std::memcmp(&colors, &appearance.colors, sizeof colors) != 0;
    appearance.highContrast = on;
    appearance.colors = colors;
    return changed;
}

void resetAppearance() { appearance = Appearance{}; }

void onSystemColorsChanged() {
    if (readAppearance() && app.mainWindow) plat::invalidateRect(app.mainWindow, nullptr, false);
}
