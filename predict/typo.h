// How likely a typed word is a slip for a given word: the cost of the edits
// between them, each weighed by the kind of slip it is on this keyboard.
#pragma once

#include <cstdint>

// The letter rows of the keyboard, top to bottom, and how far each row is
// set to the right of the top one, in keys: two letters are neighbours when
// they touch on the keyboard.
constexpr int KEY_ROW_COUNT = 3;
extern const char16_t* const keyRows[KEY_ROW_COUNT];
extern const float keyRowOffsets[KEY_ROW_COUNT];

bool areNeighbourKeys(char16_t a, char16_t b);
bool isVowel(char16_t c);

// The cost of turning the word meant (m units) into the word typed (n units),
// both lower case, through at most two edits: low for the usual slips (a
// neighbouring key, two letters swapped, a letter doubled or left out, one
// vowel for another), higher for others; a large value beyond two edits.
float typoCost(const char16_t* typed, int n, const char16_t* meant, int m);
constexpr float TYPO_COST_UNREACHABLE = 1e9f;
// What one edit costs at the least (one of a doubled pair left out).
constexpr float TYPO_COST_LEAST = 1.2f;
