// The languages the program knows, as data: one row each, with its code, its
// name, its resources by kind and the rules of its writing that the engine
// follows. Everything that holds a language's data (word lists, bigram tables,
// indexes, known spellings, learned words) is indexed by the row's number, and
// the language switch cycles through the rows. Adding a language is a row here
// and its data files under data/ (named from the code, words_CODE.txt and so
// on), and its resource ids in the resource script's list in CMakeLists.txt.
//
// Row numbers are what the registry's "Lang" stores: 0 Indonesian, 1 English.
#pragma once

#include <cstdint>

// What the language's text and the program's settings can hold: the shipped
// rows and room for more (a test adds one).
constexpr int LANGUAGE_CAPACITY = 4;

// The kinds of data a language has, each a resource and a file of its own.
enum class ResourceKind : uint8_t {
    Words,      // the word list, words_CODE.txt
    Bigrams,    // the next-word pairs, bigrams_CODE.bin
    WordIndex,  // the list's index made at build time, wordindex_CODE.bin
    KnownSet,   // the spellings the list lacks, known_CODE.bin
    SoundIndex, // the list's sound index made at build time, soundindex_CODE.bin
    Offensive,  // words offered only once typed in full, offensive_CODE.txt
    Count
};
constexpr int RESOURCE_KINDS = int(ResourceKind::Count);

// How a language is written: what the engine weighs or leaves alone in it.
struct LanguageRules {
    bool affixes = false;         // prefixes, suffixes and possessives on stems (rumahnya, menakwilkan)
    bool consonantShortcuts = false; // chat shortens words to their consonants (yg, dgn): left alone
    bool likelySlipsOnly = false; // a correction two edits away must be two likely slips
    bool elisions = false;        // an apostrophe marks letters left out on purpose (rev'rend)
    bool pronounI = false;        // the pronoun i is written I (i'm, i'll)
    bool soundIndex = false;      // words are looked up by their sound too
    const char* mixedIn = nullptr; // code of a language whose frequent words are written within it as typed
};

struct Language {
    const char* code;                     // lower-case ASCII, 2-3 letters: the data files' and learned file's names
    const char16_t* name;                 // in English, for tools and reports
    const char16_t* keyLabel;             // the language key's label
    uint16_t resources[RESOURCE_KINDS];   // RT_RCDATA ids by kind; 0 for none
    LanguageRules rules;
};

extern int languageCount;               // rows in use, the shipped ones first
extern Language languageTable[LANGUAGE_CAPACITY];

inline bool isLanguage(int language) { return language >= 0 && language < languageCount; }
// The row of the code, or -1.
int languageByCode(const char* code);
// The rules of the language; a language outside the table has none.
const LanguageRules& languageRules(int language);
// The resource id of the kind for the language; 0 when it has none.
int resourceId(ResourceKind kind, int language);
// The data file of the kind for the language ("words_id.txt"), NUL-ended into
// out of units; false when it does not fit or the language is not a row.
bool languageFileName(ResourceKind kind, int language, char16_t* out, int units);

// Adds a row after the others and returns its number, or -1 when the table is
// full (tests; the program ships its rows). resetLanguages keeps only the
// shipped ones.
int addLanguage(const Language& row);
void resetLanguages();
