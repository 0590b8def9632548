// Lookup structures over a language's word list, so that the per-keystroke
// work stays small: prefix completion, exact lookup and the candidates of a
// correction. Every answer is the one a scan of the list from index 0 gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Indices of the (at most) three most frequent words that begin with prefix
// (prefixLength units, compared as they are), lowest index first; the count.
int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t out[3]);
// The same for the (at most) capacity most frequent, lowest index first.
int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t* out, int32_t capacity);

// Index of the first word equal to text (NUL-terminated), -1 when none.
int32_t findExactWord(int language, const char16_t* text);

// The word a scan in index order with the correction's rules keeps: the first
// word at distance 1 from word, else (maxDistance 2) the first at distance 2;
// -1 when none. word is lower case, 3..31 units and not itself in the list;
// maxDistance is 1, or 2 for a word of six units or more (autocorrect's own
// limits, which the index is built for).
int32_t findNearestWord(int language, const char16_t* word, int32_t maxDistance);

// The words a correction may choose from: every word within maxDistance of
// word (the same limits as findNearestWord), those at distance 1 first, each
// group in index order, at most capacity of them; the count.
struct CorrectionCandidate {
    int32_t word;
    int32_t distance;
};
int32_t findCorrectionCandidates(int language, const char16_t* word, int32_t maxDistance,
                                 CorrectionCandidate* out, int32_t capacity);

// Drops the built indices; they are rebuilt on next use. The reset of the
// suggestions calls it, since tests and tools replace word lists.
void dropWordIndexes();

// The language's whole index in its carried form, made from the list as
// loaded (empty when the list is unusable): what the build's tool writes.
// The 32-byte header the carried indexes (this one and the sound index of
// predict/phonetic.h) begin with: what the index is, and the list it was made
// from (its word count and hash), so that it is taken only for that list.
struct CarriedHeader {
    uint32_t magic, version, bucketBits;
    uint32_t parameter; // the index's own, e.g. the shortest word it files
};
constexpr size_t CARRIED_HEADER_BYTES = 32;
void putCarriedHeader(std::vector<uint8_t>& out, int language, const CarriedHeader& header, uint32_t entryCount);
// True when data (size bytes, 4-aligned, read in place) begins with that
// header for the language's list as loaded; *entryCount is then its count.
bool carriedHeaderFits(int language, const uint8_t* data, size_t size, const CarriedHeader& header,
                       uint32_t* entryCount);

std::vector<uint8_t> serializeWordIndex(int language);

// Takes an index in its carried form for the language's list as loaded, read
// in place; false, and nothing taken, when it was made from another list or
// does not fit its form. The block must outlive the list (a resource does).
bool adoptWordIndex(int language, const uint8_t* data, size_t size);

// Whether the language's index in use is a carried one.
bool wordIndexCarried(int language);
