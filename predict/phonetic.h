// Words that sound like a typed English word: a second source of corrections
// for spellings by ear a long way off in letters (thort for thought, cubbard
// for cupboard, stashun for station), beyond the edit distance of the word
// index's candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The sound key of a lower-case word (n units): its consonant sounds in
// order, letters that spell the same sound folded together, vowels dropped
// after the first letter. Writes at most SOUND_KEY_UNITS - 1 bytes and a NUL
// to out; the key's length, 0 for a word with a unit other than a-z and '.
constexpr int SOUND_KEY_UNITS = 32;
int soundKey(const char16_t* w, int n, char out[SOUND_KEY_UNITS]);

// A word's letters with the code each spells (0 for a vowel or a silent
// letter), as the measure below reads them.
struct SpelledWord {
    char letters[SOUND_KEY_UNITS + 2];
    char codes[SOUND_KEY_UNITS + 2];
    int length = 0; // 0 for a word the key cannot read
};
SpelledWord spellOut(const char16_t* w, int n);

// How far the typed word is from the word meant (m units, lower case) as a
// spelling of its sounds: low for a vowel for another, a vowel or silent
// letter left out or added, a doubled letter single, another spelling of the
// same consonant sound (sh for ti, k for c); in the natural-log units of
// typoCost. Any value above limit means "above limit": the measure stops as
// soon as it is sure.
float soundSpellingCost(const SpelledWord& typed, const char16_t* meant, int m, float limit);

// Files every word of the language's list under its sound key: English only,
// as the key's rules are English spelling's (another language's index is left
// empty). The index comes made with the program (adoptSoundIndex); start-up
// builds it only for a list it was not made from (some 6 ms for 60,000 words).
void buildSoundIndex(int language);

// The language's index in its carried form (empty when it has none): what
// the build's tool writes.
std::vector<uint8_t> serializeSoundIndex(int language);
// Takes an index in its carried form for the language's list as loaded, read
// in place; false, and nothing taken, when it was made from another list or
// does not fit its form. The block must outlive the list (a resource does).
bool adoptSoundIndex(int language, const uint8_t* data, size_t size);
bool soundIndexCarried(int language);

// The words whose sound key is the typed word's (lower case, n units) and
// whose length is within SOUND_LENGTH_SPREAD of its, most frequent first, at
// most capacity of them; the count. None for a language without an index.
constexpr int SOUND_LENGTH_SPREAD = 3;
int32_t findSoundAlikes(int language, const char16_t* w, int n, int32_t* out, int32_t capacity);
