// What a press on a key does: by kind, with the press flash, auto-repeat, the
// Backspace double tap and the long-press alternates.
#pragma once

#include <cstdint>

void dispatchKeyPress(int32_t index);
void finishCharacterPress();
void showAlternatePopup(int32_t index);
// The character a Char key types under the Shift latch and Caps Lock.
char16_t chooseCharacter(int32_t index);
// Types a Char key's character as a plain tap would.
void typeKeyCharacter(int32_t index);
// The auto-repeat timer's tick.
void autoRepeatTick();
