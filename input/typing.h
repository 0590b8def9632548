// The typing output: every character, named key and text the keyboard sends
// goes through here. Each asks the prediction engine (predict/), sends what it
// answers together with the keystroke, and repaints the suggestion row.
#pragma once

#include <cstdint>

#include "input/prediction.h" // refreshSuggestions, repaintSuggestionKeys

void typeCharacter(char16_t base, char16_t out);
void pressVirtualKey(int vk);
void typeText(const char16_t* text);
// Space as a word break (no Ctrl, Alt or Win held): corrects, then ends the word.
void typeWordSpace();
void deleteLastWord();
void acceptSuggestion(int32_t slot);

