// The plain scans that the word index replaces, as references: tests compare
// the index's answers with them, benchmarks its speed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/text.h"
#include "predict/dictionary.h"

// Restricted Damerau-Levenshtein (adjacent transpositions count 1);
// maxDistance + 1 once it is exceeded. The reference for the index's own
// distance checks: the product never calls it.
inline int32_t editDistance(const char16_t* a, const char16_t* b, int32_t maxDistance) {
    constexpr int MAX_DISTANCE_UNITS = 32;
    // Reused by every comparison, so that none allocates.
    static int32_t d[MAX_DISTANCE_UNITS + 1][MAX_DISTANCE_UNITS + 2];
    auto min3 = [](int32_t x, int32_t y, int32_t z) {
        int32_t m = x < y ? x : y;
        return m < z ? m : z;
    };
    const int n = u16len(a), m = u16len(b);
    const int diff = n > m ? n - m : m - n;
    if (n > MAX_DISTANCE_UNITS || m > MAX_DISTANCE_UNITS || diff > maxDistance) return maxDistance + 1;
    for (int i = 0; i <= n; ++i) d[i][0] = i;
    for (int j = 0; j <= m; ++j) d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        if (m == 0) return maxDistance + 1;
        bool withinReach = false;
        for (int j = 1; j <= m; ++j) {
            int32_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int32_t v = min3(d[i - 1][j - 1] + cost, d[i - 1][j] + 1, d[i][j - 1] + 1);
            if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && d[i - 2][j - 2] + 1 < v)
                v = d[i - 2][j - 2] + 1;
            d[i][j] = v;
            if (v <= maxDistance) withinReach = true;
        }
        // No later row can come back below the limit.
        if (!withinReach) return maxDistance + 1;
    }
    return d[n][m];
}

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

// Every word within maxDistance of w as a scan of the list finds them: those
// at distance 1 first, each group in index order, as (word, distance) pairs.
inline std::vector<std::pair<int32_t, int32_t>> linearCandidates(int language, const char16_t* w, int maxDistance) {
    const WordList& l = wordLists[language];
    const int n = u16len(w);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int distance = 1; distance <= maxDistance; ++distance)
        for (int i = 0; i < l.wordCount; ++i) {
            const int len = u16len(l.word(i));
            if (len - n > maxDistance || n - len > maxDistance) continue;
            if (editDistance(w, l.word(i), maxDistance) == distance) out.emplace_back(i, distance);
        }
    return out;
}
