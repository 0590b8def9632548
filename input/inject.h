// Synthesized key strokes and the four sticky modifiers.
//
// Every event goes out alone through plat::sendKeyEvent. Outside shortcut
// recording a modifier is Latched or Locked exactly when its key-down has been
// sent and its key-up has not.
#pragma once

#include <cstdint>

#include "platform/keys.h" // StickyModifier, ModifierState and the MASK_* bits

extern const int modifierVirtualKeys[STICKY_MODIFIER_COUNT];

// The sticky modifiers as sent, and the compact Shift's pending double tap.
struct InjectionState {
    int32_t modifierStates[STICKY_MODIFIER_COUNT] = {Off, Off, Off, Off};
    bool shiftDoubleTapPending = false; // a second tap of the compact Shift toggles Caps Lock
};

extern InjectionState injection;
// Shorthand used everywhere the states are read.
inline int32_t* const modifierStates = injection.modifierStates;

bool isExtendedKey(int vk);
void sendKeyDown(int vk);   // with the extended-key rule
void sendKeyUp(int vk);
void sendModifierDown(int modifier);
void sendModifierUp(int modifier);
// Ctrl, Alt or Win is not Off.
bool otherModifiersOn();

void tapKey(int vk);
void tapStickyModifier(int modifier);
void releaseLatchedModifiers();
void releaseAllModifiers();
void sendCombination(uint32_t mask, int vk);
void sendUnicodeText(const char16_t* text);
void tapShiftCapsKey();
void shiftDoubleTapTimeout();

void resetInjectionState();
