// Lookup structures over a language's word list, so that the per-keystroke
// work stays small: prefix completion, exact lookup and the candidates of a
// correction. Every answer is the one a scan of the list from index 0 gives.
#pragma once

#include <cstdint>

// Indices of the (at most) three most frequent words that begin with prefix
// (prefixLength units, compared as they are), lowest index first; the count.
int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t out[3]);

// Index of the first word equal to text (NUL-terminated), -1 when none.
int32_t findExactWord(int language, const char16_t* text);

// The word a scan in index order with the correction's rules keeps: the first
// word at distance 1 from word, else (maxDistance 2) the first at distance 2;
// -1 when none. word is lower case, 3..31 units and not itself in the list;
// maxDistance is 1, or 2 for a word of six units or more (autocorrect's own
// limits, which the index is built for).
int32_t findNearestWord(int language, const char16_t* word, int32_t maxDistance);

// Drops the built indices; they are rebuilt on next use. The reset of the
// suggestions calls it, since tests and tools replace word lists.
void dropWordIndexes();
