// Placeholder until this module is built; keeps the program linking.
#include "surface/render.h"
Fonts fonts;
void createFonts() {}
void fillRoundRect(plat::Surface, const plat::Rect&, plat::Color, int) {}
int paintSurface() { return 0; }
void resetFonts() {}
