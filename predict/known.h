// Spellings the spelling dictionaries accept that the word list lacks (rare
// words such as glinted or sundials, and names), so that autocorrect leaves
// them alone. They are never offered as suggestions.
//
// The set is made at build time (tools/dictbuild, data/known_*.bin; the format
// is in docs/known-format.md) and read in place: nothing is built when it is
// taken or at the first keystroke. A lookup is a binary search over the
// blocks' first words and a scan of one block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int64_t MAX_KNOWN_FILE_BYTES = 0x400000;

enum class KnownSpelling {
    Unknown,
    AnyCase,     // a word in its own right
    Capitalised, // a name: known only when typed with a capital first letter
};

// Takes a known set for the language, read in place; false, and the set in use
// untouched, when the header or the block offsets do not fit the size. When
// owned, the block was allocated with malloc and is freed when the set is
// replaced or dropped; otherwise it must outlive the set (a resource does).
bool adoptKnownSet(int language, const uint8_t* data, size_t size, bool owned);

// How the lower-case word (length units, 0..31) is known. Damaged blocks give
// wrong answers, never a read outside the set.
KnownSpelling findKnownSpelling(int language, const char16_t* word, int32_t length);

int32_t knownSetWordCount(int language);

// Drops every language's set (start-up never does; tests and tools do).
void resetKnownSets();
