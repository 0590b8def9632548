// What a press on a key does, by kind; the flash, auto-repeat, the Backspace
// double tap and the long-press alternates are decided in input/press.h and
// carried out here.
#pragma once

#include <cstdint>

#include "surface/commands.h"

struct PressAction;
struct PressStep;

// The command a key carries (its row's key and mask beside it), handed back
// to the window's handlers, which run it; Command::None for every other key.
struct KeyCommand {
    Command command = Command::None;
    int32_t value = 0;
    int32_t aux = 0;
};

KeyCommand dispatchKeyPress(int32_t index);
void finishCharacterPress();
void showAlternatePopup(int32_t index);
// The character a Char key types under the Shift latch and Caps Lock.
char16_t chooseCharacter(int32_t index);
// Types a Char key's character as a plain tap would.
void typeKeyCharacter(int32_t index);
// Carries out one step of the press lifecycle (input/press.h); false for the
// window's own steps (capture, moving the window, the toolbar, saving, and
// the key press itself, whose command only the window may run).
bool carryOutPressStep(const PressStep& step);
// Every step of an action that holds no window steps.
void carryOutPress(const PressAction& action);
// Pastes a clipboard history entry: Ctrl+V once the entry is back on the
// clipboard; a failed paste repaints the open panel and sends nothing.
void pasteClip(int32_t entry);
