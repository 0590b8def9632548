// Word lists and bigram tables of the two languages (0 Indonesian, 1 English).
//
// Both are loaded once at start-up, from the executable's resources or, when a
// resource is missing or unusable, from the file of the same name beside it,
// and are read-only afterwards. A word's index in its list is its frequency rank.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int LANGUAGE_COUNT = 2;
constexpr int WORD_LIST_CAPACITY = 60000;
constexpr int WORD_SLOT_UNITS = 32;
constexpr int MAX_SUCCESSORS = 8;
constexpr int64_t MAX_WORD_FILE_BYTES = 0x800000;
constexpr int64_t MAX_BIGRAM_FILE_BYTES = 0x400000;
constexpr int WORD_LIST_RESOURCE = 101;   // + language
constexpr int BIGRAM_RESOURCE = 103;      // + language

using WordSlot = char16_t[WORD_SLOT_UNITS];

struct WordList {
    WordSlot* words;   // WORD_LIST_CAPACITY slots, null when absent
    int32_t wordCount;
};

struct BigramPair {
    uint16_t previous; // index of the earlier word
    uint16_t next;     // index of a word that follows it, most preferred first
};

struct BigramTable {
    BigramPair* pairs; // sorted by previous; null when absent
    int32_t pairCount;
};

extern WordList wordLists[LANGUAGE_COUNT];
extern BigramTable bigramTables[LANGUAGE_COUNT];

void loadWordList(int language, const char16_t* fileName);
int32_t parseWordList(int language, const uint8_t* data, size_t size);
void loadBigramTable(int language, const char16_t* fileName);
// Successors of a word of the current language, in table order; the count.
int32_t findSuccessors(int32_t previous, int32_t out[MAX_SUCCESSORS]);
bool isWordListUsable(int language);

// Frees both languages' data (start-up never does; tests and tools do).
void resetDictionaries();
