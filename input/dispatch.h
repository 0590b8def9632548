// What a press on a key does, by kind; the flash, auto-repeat, the Backspace
// double tap and the long-press alternates are decided in input/press.h and
// carried out here.
#pragma once

#include <cstdint>

struct PressAction;
struct PressStep;

void dispatchKeyPress(int32_t index);
void finishCharacterPress();
void showAlternatePopup(int32_t index);
// The character a Char key types under the Shift latch and Caps Lock.
char16_t chooseCharacter(int32_t index);
// Types a Char key's character as a plain tap would.
void typeKeyCharacter(int32_t index);
// Carries out one step of the press lifecycle (input/press.h); false for the
// window's own steps (capture, moving the window, the toolbar, saving).
bool carryOutPressStep(const PressStep& step);
// Every step of an action that holds no window steps.
void carryOutPress(const PressAction& action);
// Pastes a clipboard history entry: Ctrl+V once the entry is back on the
// clipboard; a failed paste repaints the open panel and sends nothing.
void pasteClip(int32_t entry);
