// Indonesian word formation: whether a word the list lacks is a stem it holds
// with the affixes the language regularly puts on it.
//
// Indonesian builds most of its words from a stem: prefixes (meN-, peN-, ber-,
// ter-, di-, ke-, se-, per-, memper-, diper-, ku-, kau-), suffixes (-kan, -i,
// -an, and the colloquial N- and -in), then possessives (-nya, -ku, -mu) and
// particles (-lah, -kah, -pun, -tah). No list holds every form, so a word so built is spelled correctly and
// autocorrect leaves it alone.
#pragma once

#include <cstdint>

// The stem a word is built from: its list index (-1 when the word is no
// regular form of a stem the list holds), and whether the form has a prefix or
// a suffix, not only a possessive or a particle (rumahnya, bukulah).
struct IndonesianStem {
    int32_t word = -1;
    bool affixed = false;
};

// The stem of w (lower case, n units, NUL-terminated), the first way of
// taking it apart that holds. The word itself is not looked up: a bare stem
// is no derived form.
IndonesianStem findIndonesianStem(const char16_t* w, int n);
