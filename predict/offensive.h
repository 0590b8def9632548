// Offensive words of each language: never offered before they are typed in
// full and never made a correction; typed and learned as any word when the
// user types them.
//
// The list is data (tools/dictbuild/offensive.sh, data/offensive_*.txt): one
// lower-case word a line, a-z, 3 to 31 letters, sorted, each once. It is read
// in place from the executable's resources.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_OFFENSIVE_WORDS = 1024;

// Takes the list for the language, read in place (the bytes must outlive it:
// a resource does); false, and the list in use untouched, when a line breaks
// the rules above or there are too many.
bool adoptOffensiveWords(int language, const uint8_t* data, size_t size);

// Whether any language's list holds the lower-case word (n units).
bool isOffensiveWord(const char16_t* word, int32_t n);

int32_t offensiveWordCount(int language);
void resetOffensiveWords();
