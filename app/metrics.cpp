// Placeholder until this module is built; keeps the program linking.
#include "app/metrics.h"
#include "app/state.h"
int32_t windowWidth() { return int32_t((app.compactMode ? 460.0f : 720.0f) * app.scale); }
int32_t windowHeight() { return int32_t((7 * 54 + 38) * app.scale); }
void resizeWindow() {}
void relayoutWindow() {}
void onToolbarButton(int32_t) {}
void onSettingsAction(int32_t) {}
bool isPinnableWindow(plat::Window) { return false; }
