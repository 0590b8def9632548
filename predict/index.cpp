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
//   - `byLength`: the indices of each word length in index order, and a letter
//     mask per word. A correction only looks at lengths within reach; the mask
//     gives a lower bound of the distance (a letter of one word missing from
//     the other costs at least one edit), and distance 1 has its own linear
//     test. The buckets are walked together in rising index ranges, so the
//     search stops soon after the answer's rank.
// An index is rebuilt when its list's array, count, first or last word differ
// from those it was built from, and dropped by dropWordIndexes.
#include "predict/index.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "app/text.h"
#include "predict/autocorrect.h"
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
    std::vector<uint16_t> byLength[MAX_LENGTH + 1];
    std::vector<uint32_t> masks;     // per word index
};

LanguageIndex indexes[LANGUAGE_COUNT];

// ------------------------------------------------------------------ helpers

Top3 merge(const Top3& a, const Top3& b) {
    Top3 r;
    int x = 0, y = 0;
    for (int k = 0; k < 3; ++k) r.i[k] = (a.i[x] <= b.i[y]) ? a.i[x++] : b.i[y++];
    return r;
}

uint32_t letterMask(const char16_t* w) {
    uint32_t m = 0;
    for (; *w; ++w) {
        char16_t c = *w;
        if (c >= u'a' && c <= u'z') m |= 1u << (c - u'a');
        else if (c == u'\'') m |= 1u << 26;
        else m |= 1u << 27;
    }
    return m;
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

    x.masks.resize(n);
    for (int i = 0; i < n; ++i) {
        x.masks[i] = letterMask(words[i]);
        int len = u16len(words[i]);
        if (len >= 1 && len <= MAX_LENGTH) x.byLength[len].push_back(uint16_t(i));
    }
}

// The index of a usable list, built or rebuilt as needed; null otherwise.
const LanguageIndex* indexFor(int language) {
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
    const LanguageIndex* x = indexFor(language);
    if (!x) return -1;
    const int n = u16len(word);
    if (n < 1 || n > MAX_LENGTH) return -1;
    const WordSlot* words = x->words;
    const uint32_t mask = letterMask(word);

    // The first word (lowest index) over the buckets of lengths n - reach to
    // n + reach that passes test. The buckets are walked together in rounds of
    // doubling index limits, so the work follows the answer's rank.
    auto firstMatch = [&](int reach, auto&& test) -> int32_t {
        const int from = std::max(1, n - reach), to = std::min(MAX_LENGTH, n + reach);
        size_t cursor[2 * 2 + 1] = {};
        int32_t best = NO_WORD;
        for (int32_t limit = 1024;; limit *= 2) {
            for (int len = from; len <= to; ++len) {
                const std::vector<uint16_t>& bucket = x->byLength[len];
                size_t& c = cursor[len - from];
                for (; c < bucket.size() && bucket[c] < limit && bucket[c] < best; ++c) {
                    uint16_t w = bucket[c];
                    if (test(w, len)) {
                        best = w;
                        break;
                    }
                }
            }
            if (best < limit || limit >= WORD_LIST_CAPACITY) return best == NO_WORD ? -1 : best;
        }
    };
    // A letter of one word that the other lacks costs at least one edit.
    auto mayBeWithin = [&](uint16_t w, int d) {
        uint32_t m = x->masks[w];
        return std::popcount(mask & ~m) <= d && std::popcount(m & ~mask) <= d;
    };

    int32_t found = firstMatch(1, [&](uint16_t w, int len) {
        return mayBeWithin(w, 1) && isDistanceOne(word, n, words[w], len);
    });
    if (found >= 0 || maxDistance < 2) return found;
    // No word is one edit away, so within two means exactly two.
    return firstMatch(2, [&](uint16_t w, int) {
        return mayBeWithin(w, 2) && editDistance(word, words[w], 2) <= 2;
    });
}

void dropWordIndexes() {
    for (LanguageIndex& x : indexes) x = LanguageIndex{};
}
