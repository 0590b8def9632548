// Lookup structures over the word lists.
//
// The word lists are ranked by frequency and are neither sorted nor
// deduplicated, so the plain answers are scans from index 0: the first three
// words with a prefix, the first word equal to a text, the first word within
// an edit distance. Those scans run on the window thread at every keystroke,
// and a prefix that matches nothing walks all 60,000 words. Instead, per
// language and built on first use:
//   - `sorted`: the word indices ordered by text, ties by index. A prefix is a
//     binary-searched range of it; an exact text is the first entry of its run,
//     which is its lowest index.
//   - `top3`: a segment tree over `sorted` keeping the three lowest indices of
//     each node, so the three most frequent words of a prefix range come out
//     in O(log n) whatever the range's size.
//   - `deletions`, built on the first correction (about 0.15 s, 8-10 MB for
//     60,000 words; only the language in use keeps its own): every word filed under itself and under each string one
//     deletion makes of it, and two deletions for words of six units or more,
//     hashed into buckets. Two words within k edits share a string that at
//     most k deletions make of each (an insertion deletes on one side, a
//     substitution on both, a transposition one unit of the pair on both), so
//     a correction looks up the strings of the typed word and measures only
//     the words filed there. Typed words of six units or more are searched
//     within two edits: a word they reach has four units or more, so when it
//     has five or fewer their shared string is at most one deletion away from
//     it, and shorter words need only one. A word with nothing in reach costs
//     about as little as a typo, where a scan by length measured most of the
//     list.
// An index is rebuilt when its list's array, count, first or last word differ
// from those it was built from, and dropped by dropWordIndexes.
#include "predict/index.h"

#include <algorithm>
#include <vector>

#include "app/text.h"
#include "predict/dictionary.h"

namespace {

constexpr uint16_t NO_WORD = 0xFFFF; // above every index (capacity 60000)
constexpr int MAX_LENGTH = WORD_SLOT_UNITS - 1;

struct Top3 {
    uint16_t i[3] = {NO_WORD, NO_WORD, NO_WORD}; // ascending
};

struct LanguageIndex {
    bool built = false;
    const WordSlot* words = nullptr; // what it was built from
    int32_t wordCount = 0;
    char16_t firstWord[WORD_SLOT_UNITS] = {};
    char16_t lastWord[WORD_SLOT_UNITS] = {};

    std::vector<uint16_t> sorted;
    std::vector<Top3> top3;          // 2 * wordCount nodes, leaves at wordCount..
    // Bucket b holds entries[bucketStart[b] .. bucketStart[b + 1]): a word
    // index in the low 16 bits, more bits of the string's hash above.
    std::vector<uint32_t> bucketStart;
    std::vector<uint32_t> entries;
    bool deletionsBuilt = false;     // on the first correction
    // Per word, the number of the last search that measured it.
    std::vector<uint32_t> seen;
    uint32_t searchNumber = 0;
    std::vector<uint16_t> found;     // the words a search measures, kept for reuse
};

constexpr int BUCKET_BITS = 16;
constexpr uint32_t BUCKETS = 1u << BUCKET_BITS;
constexpr int TWO_DELETIONS_FROM = 6; // units of a word that is filed under two deletions

LanguageIndex indexes[LANGUAGE_COUNT];

// ------------------------------------------------------------------ helpers

Top3 merge(const Top3& a, const Top3& b) {
    Top3 r;
    int x = 0, y = 0;
    for (int k = 0; k < 3; ++k) r.i[k] = (a.i[x] <= b.i[y]) ? a.i[x++] : b.i[y++];
    return r;
}

// Strings are hashed as polynomials in HASH_BASE (mod 2^32), so that the hash
// of a word less one or two units comes from its prefix and suffix hashes in
// a few steps; the result is mixed so that its low bits pick buckets well.
// Equal strings always hash alike; a collision only adds a word to measure.
constexpr uint32_t HASH_BASE = 0x9E3779B1u;

uint32_t mixHash(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Calls f with the hash of w (n units) and of each distinct string that up
// to deletions deletions make of it, leaving at least two units. Deleting
// either unit of a run gives the same string, so only a run's first is taken.
template <class F>
void forEachDeletion(const char16_t* w, int n, int deletions, F&& f) {
    uint32_t power[WORD_SLOT_UNITS + 1], prefix[WORD_SLOT_UNITS + 1], suffix[WORD_SLOT_UNITS + 1];
    power[0] = 1;
    prefix[0] = 0;
    for (int k = 0; k < n; ++k) {
        power[k + 1] = power[k] * HASH_BASE;
        prefix[k + 1] = prefix[k] * HASH_BASE + w[k];
    }
    suffix[n] = 0; // suffix[k]: the hash of w[k..n) alone
    for (int k = n - 1; k >= 0; --k) suffix[k] = w[k] * power[n - 1 - k] + suffix[k + 1];

    if (n >= 2) f(mixHash(prefix[n]));
    if (deletions < 1 || n < 3) return;
    for (int p = 0; p < n; ++p) {
        if (p > 0 && w[p] == w[p - 1]) continue;
        f(mixHash(prefix[p] * power[n - 1 - p] + suffix[p + 1]));
    }
    if (deletions < 2 || n < 4) return;
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q) {
            // The same string as from an earlier pair: the kept units read
            // alike when a deleted unit equals the one before it, unless that
            // one is itself deleted.
            if (p > 0 && w[p] == w[p - 1]) continue;
            if (q > p + 1 && w[q] == w[q - 1]) continue;
            if (q == p + 1 && p > 0 && w[q] == w[p - 1]) continue;
            const uint32_t middle = prefix[q] - prefix[p + 1] * power[q - p - 1]; // w[p+1..q)
            f(mixHash((prefix[p] * power[q - p - 1] + middle) * power[n - 1 - q] + suffix[q + 1]));
        }
}

// Compares a word's first n units with a prefix of n non-NUL units: 0 when the
// word begins with it.
int comparePrefix(const char16_t* word, const char16_t* prefix, int n) {
    for (int k = 0; k < n; ++k)
        if (word[k] != prefix[k]) return int(word[k]) - int(prefix[k]);
    return 0;
}

bool sameTail(const char16_t* a, const char16_t* b) { return u16eq(a, b); }

// Exactly one insertion, deletion, substitution or adjacent transposition
// turns a (n units) into b (m units).
bool isDistanceOne(const char16_t* a, int n, const char16_t* b, int m) {
    if (n == m) {
        int k = 0;
        while (k < n && a[k] == b[k]) ++k;
        if (k == n) return false;
        if (sameTail(a + k + 1, b + k + 1)) return true;
        return k + 1 < n && a[k] == b[k + 1] && a[k + 1] == b[k] && sameTail(a + k + 2, b + k + 2);
    }
    if (n == m + 1) {
        int k = 0;
        while (k < m && a[k] == b[k]) ++k;
        return sameTail(a + k + 1, b + k);
    }
    if (m == n + 1) {
        int k = 0;
        while (k < n && a[k] == b[k]) ++k;
        return sameTail(a + k, b + k + 1);
    }
    return false;
}

// The optimal-string-alignment distance of a (n units) and b (m units) when
// it is 2 or less, else 3 (a and b need not end in NUL). Only cells within two of the diagonal can be that
// small, so only they are worked out; those beside them stand for "above 2".
int distanceUpToTwo(const char16_t* a, int n, const char16_t* b, int m) {
    constexpr int32_t ABOVE = 3;
    if (n - m > 2 || m - n > 2) return ABOVE;
    // A common beginning and end never need an edit; what lies between is
    // mostly a few units.
    while (n > 0 && m > 0 && a[0] == b[0]) ++a, ++b, --n, --m;
    while (n > 0 && m > 0 && a[n - 1] == b[m - 1]) --n, --m;
    int32_t d[WORD_SLOT_UNITS + 1][WORD_SLOT_UNITS + 2];
    for (int j = 0; j <= m; ++j) d[0][j] = j < ABOVE ? j : ABOVE;
    for (int i = 1; i <= n; ++i) {
        const int lo = std::max(0, i - 2), hi = std::min(m, i + 2);
        if (lo > 0) d[i][lo - 1] = ABOVE;
        if (hi < m) d[i][hi + 1] = ABOVE;
        bool within = false;
        for (int j = lo; j <= hi; ++j) {
            int32_t v = i;
            if (j > 0) {
                v = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
                if (d[i - 1][j] + 1 < v) v = d[i - 1][j] + 1;
                if (d[i][j - 1] + 1 < v) v = d[i][j - 1] + 1;
                if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && d[i - 2][j - 2] + 1 < v)
                    v = d[i - 2][j - 2] + 1;
            }
            d[i][j] = v;
            if (v < ABOVE) within = true;
        }
        if (!within) return ABOVE;
    }
    return d[n][m] < ABOVE ? d[n][m] : ABOVE;
}

// ------------------------------------------------------------------- build

void build(LanguageIndex& x, const WordList& list) {
    x = LanguageIndex{};
    x.built = true;
    x.words = list.words;
    x.wordCount = list.wordCount;
    const int n = list.wordCount;
    u16copy(x.firstWord, WORD_SLOT_UNITS, list.words[0]);
    u16copy(x.lastWord, WORD_SLOT_UNITS, list.words[n - 1]);

    x.sorted.resize(n);
    for (int i = 0; i < n; ++i) x.sorted[i] = uint16_t(i);
    const WordSlot* words = list.words;
    std::sort(x.sorted.begin(), x.sorted.end(), [words](uint16_t a, uint16_t b) {
        int c = u16cmp(words[a], words[b]);
        return c != 0 ? c < 0 : a < b;
    });

    x.top3.assign(size_t(2) * n, Top3{});
    for (int i = 0; i < n; ++i) x.top3[n + i].i[0] = x.sorted[i];
    for (int i = n - 1; i >= 1; --i) x.top3[i] = merge(x.top3[2 * i], x.top3[2 * i + 1]);
}

void buildDeletions(LanguageIndex& x) {
    x.deletionsBuilt = true;
    const int n = x.wordCount;
    const WordSlot* words = x.words;
    x.seen.assign(n, 0);
    // Counted first, then filed, so that the entries take one exact block.
    x.bucketStart.assign(BUCKETS + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int len = u16len(words[i]);
        forEachDeletion(words[i], len, len >= TWO_DELETIONS_FROM ? 2 : 1,
                        [&](uint32_t h) { ++x.bucketStart[(h & (BUCKETS - 1)) + 1]; });
    }
    for (uint32_t b = 0; b < BUCKETS; ++b) x.bucketStart[b + 1] += x.bucketStart[b];
    x.entries.resize(x.bucketStart[BUCKETS]);
    std::vector<uint32_t> fill(x.bucketStart.begin(), x.bucketStart.end() - 1);
    for (int i = 0; i < n; ++i) {
        const int len = u16len(words[i]);
        forEachDeletion(words[i], len, len >= TWO_DELETIONS_FROM ? 2 : 1, [&](uint32_t h) {
            x.entries[fill[h & (BUCKETS - 1)]++] = (h >> BUCKET_BITS << 16) | uint32_t(i);
        });
    }
}

void releaseDeletions(LanguageIndex& x) {
    x.deletionsBuilt = false;
    std::vector<uint32_t>().swap(x.bucketStart);
    std::vector<uint32_t>().swap(x.entries);
    std::vector<uint32_t>().swap(x.seen);
    std::vector<uint16_t>().swap(x.found);
}

// The index of a usable list, built or rebuilt as needed; null otherwise.
LanguageIndex* indexFor(int language) {
    if (language < 0 || language >= LANGUAGE_COUNT || !isWordListUsable(language)) return nullptr;
    const WordList& list = wordLists[language];
    LanguageIndex& x = indexes[language];
    bool current = x.built && x.words == list.words && x.wordCount == list.wordCount &&
                   u16eq(x.firstWord, list.words[0]) &&
                   u16eq(x.lastWord, list.words[list.wordCount - 1]);
    if (!current) build(x, list);
    return &x;
}

} // namespace

// ----------------------------------------------------------------- queries

int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t out[3]) {
    const LanguageIndex* x = indexFor(language);
    if (!x || prefixLength <= 0) return 0;
    const WordSlot* words = x->words;
    const int n = x->wordCount;
    auto below = [&](uint16_t w) { return comparePrefix(words[w], prefix, prefixLength) < 0; };
    auto within = [&](uint16_t w) { return comparePrefix(words[w], prefix, prefixLength) <= 0; };
    int lo = int(std::partition_point(x->sorted.begin(), x->sorted.end(), below) - x->sorted.begin());
    int hi = int(std::partition_point(x->sorted.begin() + lo, x->sorted.end(), within) - x->sorted.begin());
    if (lo >= hi) return 0;

    Top3 best;
    for (int l = lo + n, r = hi + n; l < r; l >>= 1, r >>= 1) {
        if (l & 1) best = merge(best, x->top3[l++]);
        if (r & 1) best = merge(best, x->top3[--r]);
    }
    int32_t count = 0;
    for (int k = 0; k < 3 && best.i[k] != NO_WORD; ++k) out[count++] = best.i[k];
    return count;
}

int32_t findExactWord(int language, const char16_t* text) {
    const LanguageIndex* x = indexFor(language);
    if (!x || !text[0]) return -1;
    const WordSlot* words = x->words;
    auto it = std::partition_point(x->sorted.begin(), x->sorted.end(),
                                   [&](uint16_t w) { return u16cmp(words[w], text) < 0; });
    if (it == x->sorted.end() || !u16eq(words[*it], text)) return -1;
    return *it;
}

int32_t findNearestWord(int language, const char16_t* word, int32_t maxDistance) {
    LanguageIndex* x = indexFor(language);
    if (!x) return -1;
    const int n = u16len(word);
    if (n < 3 || n > MAX_LENGTH || maxDistance < 1) return -1;
    if (!x->deletionsBuilt) {
        // One language's deletions at a time: they are the index's bulk, and
        // a language switch is rare.
        for (LanguageIndex& other : indexes)
            if (&other != x) releaseDeletions(other);
        buildDeletions(*x);
    }
    if (maxDistance > 2) maxDistance = 2; // the index holds two deletions at most
    const WordSlot* words = x->words;

    // The words filed under the typed word's strings, each once however many
    // strings it shares; their slots are fetched meanwhile.
    if (++x->searchNumber == 0) {
        std::fill(x->seen.begin(), x->seen.end(), 0);
        x->searchNumber = 1;
    }
    const uint32_t searchNumber = x->searchNumber;
    std::vector<uint16_t>& found = x->found;
    found.clear();
    forEachDeletion(word, n, maxDistance, [&](uint32_t h) {
        const uint32_t b = h & (BUCKETS - 1), tag = h >> BUCKET_BITS;
        for (uint32_t e = x->bucketStart[b]; e < x->bucketStart[b + 1]; ++e) {
            const uint32_t entry = x->entries[e];
            if (entry >> 16 != tag) continue;
            const uint16_t w = uint16_t(entry & 0xFFFF);
            if (x->seen[w] == searchNumber) continue;
            x->seen[w] = searchNumber;
            __builtin_prefetch(words[w]);
            found.push_back(w);
        }
    });
    // In index order, the first word at distance 1, else the first at 2: the
    // word a scan in index order keeps.
    std::sort(found.begin(), found.end());
    for (uint16_t w : found) {
        const int len = u16len(words[w]);
        if (len - n <= 1 && n - len <= 1 && isDistanceOne(word, n, words[w], len)) return w;
    }
    if (maxDistance < 2) return -1;
    for (uint16_t w : found)
        if (distanceUpToTwo(word, n, words[w], u16len(words[w])) == 2) return w;
    return -1;
}

void dropWordIndexes() {
    for (LanguageIndex& x : indexes) x = LanguageIndex{};
}
