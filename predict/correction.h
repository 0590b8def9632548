// The correction a finished word would get: none, a replacement, or one
// only offered (the confidence rule). Made from the record of
// predict/typed.h and the settings, changing nothing, so that the
// suggestions show it while the word is typed (predict/suggest.h) and the
// word's end carries it out (predict/autocorrect.h).
#pragma once

#include <cstdint>

// What the end of the typed word would do to it now: nothing, replace it, or
// leave it and offer the correction (the confidence rule).
struct CorrectionDecision {
    enum Kind { None, Offer, Replace } kind = None;
    char16_t text[32] = {}; // the correction as it would be typed
    int32_t language = -1;  // of its word
    float cost = 0;
};
// Made from the record and the settings, changing nothing: the suggestions
// show it while the word is typed, and the word's end carries it out.
CorrectionDecision decideCorrection();
// The decision already made for the record and settings as they are now,
// without working it out: true and *out when there is one.
bool peekCorrection(CorrectionDecision* out);

