// What a press on a key does, by kind; the flash, auto-repeat, the Backspace
// double tap and the long-press alternates are decided in input/press.h and
// carried out here.
#pragma once

#include <cstdint>

#include "input/recorder.h"
#include "surface/command.h"

struct PressAction;
struct PressState;
struct PressStep;
extern PressState pointer;

// What a key press leaves to the window's handlers, carried out in this
// order: the window steps of the shortcut recorder, the flash of a key the
// recorder took, and the command a key carries (its row's key and mask beside
// it; Command::None for every other key).
struct KeyCommand {
    Command command = Command::None;
    int32_t value = 0;
    int32_t aux = 0;
    uint32_t windowSteps = 0; // WindowStep bits (input/recorder.h)
    int32_t flashKey = -1;
};

// s: the press it belongs to, the mouse's or a touch contact's.
KeyCommand dispatchKeyPress(int32_t index, PressState& s = pointer);
void finishCharacterPress();
// Only the flash of a key, as a press the shortcut recorder takes.
void flashKeyPress(int32_t index, PressState& s = pointer);
void showAlternatePopup(int32_t index, PressState& s = pointer);
// The key table changes under the presses: their flashes end unseen, and
// their long presses and popups go.
void dropFlashes();
void dropLongPresses();
// The character a Char key types under the Shift latch and Caps Lock.
char16_t chooseCharacter(int32_t index);
// Whether a hold of the key repeats it (the editing and navigation keys).
bool keyAutoRepeats(int32_t index);
// Types a Char key's character as a plain tap would.
void typeKeyCharacter(int32_t index);
// Carries out one step of the press lifecycle (input/press.h); false for the
// window's own steps (capture, moving the window, the toolbar, saving, and
// the key press itself, whose command only the window may run).
bool carryOutPressStep(const PressStep& step, PressState& s = pointer);
// Every step of an action that holds no window steps.
void carryOutPress(const PressAction& action, PressState& s = pointer);
// Pastes a clipboard history entry: Ctrl+V once the entry is back on the
// clipboard; a failed paste repaints the open panel and sends nothing.
void pasteClip(int32_t entry);
// Types an entry of the emoji panel with a tone and puts it first among the
// recently used; the slot of the suggestion row, after a space that ends a
// word in progress.
void typeEmojiEntry(int32_t entry, int32_t tone);
void acceptSuggestedEmoji();
// The emoji panel's rows changed (a tab, the tones, the search): laid out and repainted.
void relayoutEmojiPanel();
