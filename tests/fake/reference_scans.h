// The plain scans that the word index replaces, as references: tests compare
// the index's answers with them, benchmarks its speed.
#pragma once

#include "base/text.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"

// The correction's search as a scan of a list in index order: the first word
// at the smallest distance, stopping at the first one at distance 1.
inline int linearNearest(int language, const char16_t* w, int maxDistance) {
    const WordList& l = wordLists[language];
    int n = u16len(w), best = 999, kept = -1;
    for (int i = 0; i < l.wordCount; ++i) {
        int len = u16len(l.word(i));
        if (len - n > maxDistance || n - len > maxDistance) continue;
        int d = editDistance(w, l.word(i), maxDistance);
        if (d < best) {
            best = d;
            kept = i;
            if (d <= 1) break;
        }
    }
    return best <= maxDistance ? kept : -1;
}
