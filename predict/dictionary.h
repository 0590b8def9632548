// Word lists and bigram tables of the languages (predict/languages.h).
//
// Both are loaded once at start-up (app/data.cpp reads the executable's
// resources or the files beside it and hands the bytes to the parsers here),
// and are read-only afterwards. A word's index in its list is its frequency rank.
// A list is kept packed: the words' text one after another, each ended by a
// NUL, and the offset of each word in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "predict/languages.h"

constexpr int WORD_LIST_CAPACITY = 60000;
constexpr int WORD_SLOT_UNITS = 32;       // the longest word (31 units) and its NUL
constexpr int MAX_SUCCESSORS = 8;            // what a correction weighs
constexpr int MAX_SUGGESTED_SUCCESSORS = 512; // what completions look through
constexpr int64_t MAX_WORD_FILE_BYTES = 0x800000;
constexpr int64_t MAX_BIGRAM_FILE_BYTES = 0x400000;

// One language's words in frequency order; `wordLists` holds them all.
struct WordList {
    char16_t* text = nullptr;   // the words, each followed by a NUL; null when absent
    uint32_t* starts = nullptr; // wordCount + 1 offsets into text, the last at its end
    int32_t wordCount = 0;
    uint32_t textUnits = 0;     // of text, NULs included
    uint32_t generation = 0;    // a new number at every parse that keeps words
    uint64_t hash = 0;          // of the words in order (wordListHash), made at that parse

    // The NUL-terminated word of index i (0 <= i < wordCount), and its length.
    const char16_t* word(int32_t i) const { return text + starts[i]; }
    int32_t length(int32_t i) const { return int32_t(starts[i + 1] - starts[i]) - 1; }
};

struct BigramPair {
    uint16_t previous; // index of the earlier word
    uint16_t next;     // index of a word that follows it, most preferred first
};

// One language's next-word pairs; `bigramTables` holds them all.
struct BigramTable {
    BigramPair* pairs; // sorted by previous; null when absent
    int32_t pairCount;
    bool inPlace = false; // read where it lies (a resource), not a copy to free
};

extern WordList wordLists[LANGUAGE_CAPACITY];
extern BigramTable bigramTables[LANGUAGE_CAPACITY];

int32_t parseWordList(int language, const uint8_t* data, size_t size);
// Records of 4 bytes; false, and the table untouched, for another size. A
// table naming a word beyond the capacity is dropped whole.
bool parseBigramTable(int language, const uint8_t* data, size_t size);
// The same, reading the records where they lie when this machine's layout is
// the file's (little-endian, aligned): the block must outlive the table, as a
// resource does. Otherwise a copy, as parseBigramTable makes.
bool adoptBigramTable(int language, const uint8_t* data, size_t size);
// Successors of a word of the language, in table order; the count.
int32_t findSuccessors(int language, int32_t previous, int32_t out[MAX_SUCCESSORS]);
// The same for the first capacity of them (a table may hold more than
// MAX_SUCCESSORS a word).
int32_t findSuccessors(int language, int32_t previous, int32_t* out, int32_t capacity);
bool isWordListUsable(int language);
// A hash of the words in order, which a carried index records to be used only
// with the list it was made from; made once when the list is parsed.
uint64_t wordListHash(int language);
// The language the switch moves to after this one: the next row of the table
// whose word list is usable, round to the start; the language itself when no
// other is, and -1 when none is.
int nextUsableLanguage(int language);
// The first language with a usable word list, or -1.
int firstUsableLanguage();

// Frees every language's data (start-up never does; tests and tools do).
void resetDictionaries();
