// Placeholder until this module is built; keeps the program linking.
#include "surface/geometry.h"
#include "app/state.h"
int32_t bandHeight() { return int32_t(30.0f * app.scale); }
void layoutSurface(int32_t, int32_t) {}
