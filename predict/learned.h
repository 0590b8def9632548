// The personal dictionary: per language, the words the user types and keeps,
// the word pairs they type, and how often and how lately each was used.
//
// It lives in the engine like the built-in lists and has no side effects: the
// events of predict/engine.h feed it, the suggestions and the correction read
// it, and its file form is made and read here from bytes that app/learnstore
// reads and writes. Nothing is learned while learning is off or the input goes
// to a password field, and nothing learned is used while learning is off.
//
// A word missing from the built-in list becomes known (no correction, no red
// mark, offered as a completion) at once when the user keeps it (undoes its
// correction, or takes it while it is marked), or the second time it is typed
// and left as typed. Words with a digit are never learned.
//
// The file form (all numbers little-endian):
//   offset  size  field
//   0       4     "QPLW"
//   4       2     version, LEARNED_FILE_VERSION
//   6       1     language (0 Indonesian, 1 English)
//   7       1     0
//   8       4     clock: word ends counted so far (<= LEARNED_CLOCK_MAX)
//   12      2     word count W (<= LEARNED_WORD_CAPACITY)
//   14      2     pair count P (<= LEARNED_PAIR_CAPACITY)
//   16            W words: flags (1 byte, bit 0 kept), length L (1 byte,
//                 1..31), count (4), last use (4), sentence starts (2, not
//                 above the count; version 1 lacks it), L UTF-16 units (2 each)
//                 P pairs: previous word, next word (2 each, indexes of the
//                 words above), count (4), last use (4)
//   end - 4 4     CRC-32 (IEEE, as in zip) of every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "predict/dictionary.h"

constexpr int LEARNED_WORD_CAPACITY = 2048; // per language
constexpr int LEARNED_PAIR_CAPACITY = 4096; // per language
constexpr int LEARNED_HASH_SLOTS = 4096;    // twice the words, a power of two
constexpr uint32_t LEARNED_COUNT_MAX = 1000000; // counts are halved when one gets here
constexpr uint32_t LEARNED_CLOCK_MAX = 1u << 30; // uses move back by half when the clock gets here
constexpr uint32_t KNOWN_AFTER_TYPINGS = 2;
constexpr int LEARNED_SLOTS = 2; // of the three suggestion slots, at most two go to learned words
constexpr uint16_t LEARNED_FILE_VERSION = 2; // version 1 is read too
constexpr size_t LEARNED_HEADER_BYTES = 16;
constexpr size_t LEARNED_WORD_BYTES = 12;    // a word record without its units
constexpr size_t LEARNED_V1_WORD_BYTES = 10; // ...in version 1, without the sentence starts
constexpr size_t LEARNED_PAIR_BYTES = 12;
constexpr size_t MAX_LEARNED_FILE_BYTES = LEARNED_HEADER_BYTES +
                                          size_t(LEARNED_WORD_CAPACITY) * (LEARNED_WORD_BYTES + 2 * (WORD_SLOT_UNITS - 1)) +
                                          size_t(LEARNED_PAIR_CAPACITY) * LEARNED_PAIR_BYTES + 4;

struct LearnedWord {
    char16_t text[WORD_SLOT_UNITS]; // as the user writes it: lower case once typed so, a name with its capital
    uint32_t count;                 // times typed and kept
    uint32_t lastUse;               // the clock at its last use
    uint8_t kept;                   // kept by the user against a correction or the mark
    uint8_t listed;                 // in the built-in list (not stored: the list may change)
    uint16_t starts;                // of the count, times typed starting a sentence (saturates)
};

struct LearnedPair {
    uint16_t previous, next; // word indexes
    uint32_t count;
    uint32_t lastUse;
};

// One language's words, pairs and the hash of the words' lower-case forms.
struct LearnedTables {
    LearnedWord words[LEARNED_WORD_CAPACITY];
    LearnedPair pairs[LEARNED_PAIR_CAPACITY];
    int16_t hash[LEARNED_HASH_SLOTS]; // word index, -1 empty; linear probing
    int32_t wordCount;
    int32_t pairCount;
    uint32_t clock; // word ends counted; the age of an entry is clock - lastUse
};

// What learning knows and what the last word end did, so that undoing its
// correction can take it back.
struct LearningState {
    LearnedTables* tables[LANGUAGE_CAPACITY] = {}; // null until something is learned or read
    uint32_t changes[LANGUAGE_CAPACITY] = {};      // counts every change, for the store
    bool saveSoon = false;          // a word kept on purpose or a forget: worth saving now
    int32_t previousWord = -1;      // index of the last finished word, -1 none
    int32_t lastWord = -1;          // the word the last word end counted
    int32_t lastPair = -1;          // the pair it counted
    bool lastStarted = false;       // ...and whether it counted a sentence start
    int32_t previousBeforeLast = -1;
    int32_t lastLanguage = -1;
};

extern LearningState learning;

// Where a word was typed: a capital is the user's own only within a sentence.
enum class WordPlace : uint8_t { Unknown, StartsSentence, WithinSentence };

// The engine's events (predict/typed.cpp, suggest.cpp, autocorrect.cpp).
// A word ended as typed (typed units, NUL-terminated).
void learnFinishedWord(const char16_t* typed, int32_t n, WordPlace place = WordPlace::Unknown);
// The user kept this word: known at once.
void learnKeptWord(const char16_t* typed, WordPlace place = WordPlace::Unknown);
// The last word end is taken back (its correction was undone).
void retractLastWord();
void forgetPreviousWord();

// The word (lower case, NUL-terminated) is known through learning.
bool isLearnedWord(int language, const char16_t* folded);
// The known learned words beginning with the typed units (compared without
// case), heaviest first; *anyKnown says whether there is any at all.
// followers, when given, says of each whether it followed the previous word
// (in a word that starts a sentence: whether the user started one with it;
// after a capital typed within a sentence every name the user writes counts);
// a word passedOver answers true for (given its lower-case form) is left out.
int32_t findLearnedCompletions(int language, const char16_t* typed, int32_t n, const char16_t* out[LEARNED_SLOTS],
                               bool* anyKnown, bool* followers = nullptr,
                               bool (*passedOver)(const char16_t* folded) = nullptr,
                               WordPlace place = WordPlace::Unknown);
// The words learned to follow the last finished word, heaviest first.
// With strong given, pairs typed once come too, after the others, and strong
// says of each whether it was typed often enough, or lately enough, to lead.
// Where a sentence starts (sentenceStarts), the words the user started two
// or more sentences with instead, all leading.
int32_t findLearnedSuccessors(int language, const char16_t* out[LEARNED_SLOTS], bool* strong = nullptr,
                              bool sentenceStarts = false);
// How much the user writes the word (any case), lately most: 0 for a word
// not known through learning; the completions' order among themselves.
uint64_t learnedWordWeight(int language, const char16_t* word);
// The same word but for the case of its letters.
bool learnedSameWord(const char16_t* a, const char16_t* b);
// The form the user writes the word in (a name with its capital), null for a
// word not known through learning.
const char16_t* learnedForm(int language, const char16_t* word);

int32_t learnedWordCount(int language);
int32_t learnedPairCount(int language);
// Clears what was learned in every language.
void forgetLearnedWords();

// The file form of a language's learned words (an empty one when nothing is learned).
std::vector<uint8_t> serializeLearnedWords(int language);
enum class LearnedRead { Ok, Foreign, Damaged, Oversized };
// Takes the file form for the language, replacing what it held; anything but
// Ok leaves it holding nothing.
LearnedRead readLearnedWords(int language, const uint8_t* data, size_t size);
uint32_t crc32(const uint8_t* data, size_t size);
// Another writer may have saved since this one read the file (base: the form
// this one last read or wrote, null for none): the file's words and pairs
// (null: none) with what this writer learned since the base added, by word,
// replace the language's tables. Changes made up to forgottenUpTo (this
// writer's clock, -1 for none) are dropped: a Forget elsewhere came after
// them. Anything but Ok (the file does not read) leaves the tables as they are.
LearnedRead mergeLearnedWords(int language, const uint8_t* file, size_t fileSize, const uint8_t* base,
                              size_t baseSize, int64_t forgottenUpTo = -1);
// The language's clock: the word ends counted so far.
uint32_t learnedClock(int language);

void resetLearning();
