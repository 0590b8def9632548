// Placeholder until this module is built; keeps the program linking.
#include "input/inject.h"
const int modifierVirtualKeys[STICKY_MODIFIER_COUNT] = {0x10, 0x11, 0x12, 0x5B};
InjectionState injection;
bool isExtendedKey(int) { return false; }
void sendKeyDown(int) {}
void sendKeyUp(int) {}
void sendModifierDown(int) {}
void sendModifierUp(int) {}
bool otherModifiersOn() { return false; }
void tapKey(int) {}
void tapStickyModifier(int) {}
void releaseLatchedModifiers() {}
void releaseAllModifiers() {}
void sendCombination(uint32_t, int) {}
void sendUnicodeText(const char16_t*) {}
void tapShiftCapsKey() {}
void shiftDoubleTapTimeout() {}
void resetInjectionState() { injection = InjectionState{}; }
