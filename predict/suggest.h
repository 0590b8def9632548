// Three completions or next-word predictions, and the unknown-word mark.
#pragma once

#include <cstdint>

#include "predict/dictionary.h"
#include "predict/typed.h"

constexpr int SUGGESTION_COUNT = 3;
constexpr int PASSED_OVER_CAPACITY = SUGGESTION_COUNT * TYPED_WORD_MAX;

// The suggestion row's three words and the unknown-word mark.
struct SuggestionState {
    char16_t suggestionTexts[SUGGESTION_COUNT][WORD_SLOT_UNITS] = {};
    bool unknownWord = false; // 2+ characters typed and no word begins with them
    // The words shown while this word was typed and passed over by the letter
    // typed next (in lower case): none of them is the word, so they are not
    // offered again. passedAt is the typed length they were shown at; erasing
    // that letter forgets them.
    char16_t passedWords[PASSED_OVER_CAPACITY][WORD_SLOT_UNITS] = {};
    int32_t passedAt[PASSED_OVER_CAPACITY] = {};
    int32_t passedCount = 0;
    // The correction the word's end would make, or offers, shown while the
    // word is typed: the slot it is in (-1 none), and whether Space puts it
    // in place of the typed word. keepSlot is where an unknown typed word is
    // shown in red (click it to keep it): the first slot, the second beside
    // a correction.
    int32_t correctionSlot = -1;
    bool correctionReplaces = false;
    int32_t keepSlot = 0;
};

extern SuggestionState suggestions;
inline char16_t (*const suggestionTexts)[WORD_SLOT_UNITS] = suggestions.suggestionTexts;

// The one rule for the suggestion row: shown while a word list of the language
// is usable and the predictions or the unknown-word mark are on.
bool suggestionRowShownFor(int32_t language, bool predict, bool highlight);
// The rule for the settings the engine was handed.
bool suggestionsShown();
// The slots made again from the record and the settings.
void updateSuggestions();
// The correction the word's end would make waits for a pause in typing to be
// shown: working it out takes a search that the next letter of a fast typist
// makes useless. Pending after a letter that left it unknown; the pause
// (input/'s timer) shows it.
bool correctionPreviewPending();
void showCorrectionPreview();
// The letter c is about to extend the typed word: the words shown now were
// passed over.
void notePassedOver(char16_t c);

// What taking a slot does: nothing (an empty slot), keep the unknown typed
// word (a space ends it), or replace the typed word's deleteUnits units with
// word and a space.
struct SuggestionChoice {
    enum Kind { Nothing, KeepTyped, Replace } kind = Nothing;
    int32_t deleteUnits = 0;
    char16_t word[WORD_SLOT_UNITS] = {};
};
SuggestionChoice chooseSuggestion(int32_t slot);

void resetSuggestions();
