// Placeholder until this module is built; keeps the program linking.
#include "input/target.h"
TargetState target;
bool isExcludedWindow(plat::Window w) { return w == nullptr; }
void onForegroundChanged(plat::Window) {}
void foregroundEventProc(plat::Hook, uint32_t, plat::Window, int32_t, int32_t, uint32_t, uint32_t) {}
void chooseStartupTarget() {}
void focusTarget() {}
void bringToForeground(plat::Window) {}
void resetTargetState() { target = TargetState{}; }
