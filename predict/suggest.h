// Three completions or next-word predictions, and the unknown-word mark.
#pragma once

#include <cstdint>

#include "predict/dictionary.h"

constexpr int SUGGESTION_COUNT = 3;

struct SuggestionState {
    char16_t suggestionTexts[SUGGESTION_COUNT][WORD_SLOT_UNITS] = {};
    bool unknownWord = false; // 2+ characters typed and no word begins with them
};

extern SuggestionState suggestions;
inline char16_t (*const suggestionTexts)[WORD_SLOT_UNITS] = suggestions.suggestionTexts;

void refreshSuggestions();
void acceptSuggestion(int32_t slot);
void repaintSuggestionKeys();

void resetSuggestions();
