// Forms of chat writing that are words as typed, though no list holds them:
// reduplication (gara-gara, anak-anaknya), a letter held for emphasis (yaaa,
// bangeeet), laughter (wkwkwk), an Indonesian affix on a foreign stem
// (di-share, ngedownload, meeting-nya, filenya, downloadin) and an English
// word typed without its apostrophe (dont, youre). Each rule takes a test of
// whether a string is a known word, so that it serves any language's lists.
#pragma once

#include <cstdint>

// Whether the lower-case w (n units) is a known word of some language; the
// caller's context says which.
using KnownWordTest = bool (*)(const char16_t* w, int32_t n, void* context);

// A hyphenated word whose halves repeat one another (gara-gara, kupu-kupu,
// anak-anaknya, berlari-lari, sebaik-baiknya): one word, whatever its halves.
bool isReduplication(const char16_t* w, int32_t n);
// A run of three or more of one letter held for emphasis (a vowel, the last
// letter, or four or more), or with doubledLast a last vowel or h doubled
// in a word of five letters at most (Indonesian chat's apaa, nihh): the word with each such run one or two
// letters long is known (yaaa as ya, bangeeet as banget).
bool isElongatedWord(const char16_t* w, int32_t n, KnownWordTest known, void* context, bool doubledLast = false);
// Laughter and the like: one to three letters repeated, at least four letters
// in all (wkwkwk, hahaha, xixixi, hehe), a last repeat cut short too.
bool isRepeatedSyllable(const char16_t* w, int32_t n);
// An Indonesian prefix (di, nge, ke, ter, ...) and/or suffix (nya, in, an,
// kan, ...), with or without a hyphen, on a stem the test knows.
bool isIndonesianAffixOnStem(const char16_t* w, int32_t n, KnownWordTest known, void* context);
// A known word in the spelling of regional speech that runs through
// Indonesian chat: a final h after a vowel (ituh, inih), Betawi's final e for
// a (gimane, daripade), Jakarta's e for the a of a closed last syllable in a
// word of seven letters at most (pinjem, sanget), Javanese -e and -ne of
// "its, the" (kabare, fotone).
bool isRegionalSpelling(const char16_t* w, int32_t n, KnownWordTest known, void* context);
// An English contraction typed without its apostrophe (dont for don't,
// youre, theyll): the apostrophe put back makes a word the test knows. The
// form with the apostrophe is written into withApostrophe (n + 2 units).
bool isContractionWithoutApostrophe(const char16_t* w, int32_t n, KnownWordTest known, void* context,
                                    char16_t* withApostrophe);
