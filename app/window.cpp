// Placeholder until this module is built; keeps the program linking.
#include "app/window.h"
#include "app/state.h"
PointerState pointer;
void onCreate(plat::Window) {}
void onDestroy() { plat::postQuit(0); }
void onSize(int, int) {}
void onPaint() {}
void onTimer(int) {}
void onMouseDown(int, int) {}
void onMouseMove(int, int) {}
void onMouseUp(int, int) {}
void onClipboardUpdate() {}
void onEndSession(bool) {}
void resetPointerState() { pointer = PointerState{}; }
