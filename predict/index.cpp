// Lookup structures over the word lists.
//
// The word lists are ranked by frequency and are neither sorted nor
// deduplicated, so the plain answers are scans from index 0: the first three
// words with a prefix, the first word equal to a text, the first word within
// an edit distance. Those scans run on the window thread at every keystroke,
// and a prefix that matches nothing walks all 60,000 words. Instead, per
// language, carried in the executable (made at build time by
// tools/dictbuild/qp_wordindex, taken only for the list it was made from) or
// else built on first use:
//   - `sorted`: the word indices ordered by text, ties by index. A prefix is a
//     binary-searched range of it; an exact text is the first entry of its run,
//     which is its lowest index.
//   - `top3`: a segment tree over `sorted` keeping the three lowest indices of
//     each node, so the three most frequent words of a prefix range come out
//     in O(log n) whatever the range's size.
//   - `sortedText`: where each word of `sorted` starts in the list's text, so
//     that a binary search reads one place less a step.
//   - `deletions` (8-10 MB for 60,000 words; when built here, on the first
//     correction in 25-190 ms, only the language in use keeps its own): every
//     word filed under itself and under each string one deletion makes of
//     it, and two deletions for words of six units or more,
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
// An index serves the list of one parse (its generation) and is dropped by
// dropWordIndexes; a list parsed again gets its index anew.
#include "predict/index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "predict/dictionary.h"

// A hint only, so a compiler without it loses nothing but speed.
#if defined(__GNUC__) || defined(__clang__)
#define QP_PREFETCH(p) __builtin_prefetch(p)
#else
#define QP_PREFETCH(p) ((void)(p))
#endif

namespace {

constexpr uint16_t NO_WORD = 0xFFFF; // above every index (capacity 60000)
constexpr int MAX_LENGTH = WORD_SLOT_UNITS - 1;

struct Top3 {
    uint16_t i[3] = {NO_WORD, NO_WORD, NO_WORD}; // ascending
};
static_assert(sizeof(Top3) == 6, "a carried index stores Top3 as three 16-bit indices");

constexpr int BUCKET_BITS = 16;
constexpr uint32_t BUCKETS = 1u << BUCKET_BITS;
constexpr int TWO_DELETIONS_FROM = 6; // units of a word that is filed under two deletions

// The parts are read where they lie: in the vectors below when built here, in
// the executable's image when carried.
struct LanguageIndex {
    bool built = false;
    uint32_t generation = 0;         // of the list it serves
    int32_t wordCount = 0;

    const uint16_t* sorted = nullptr;
    const uint32_t* sortedText = nullptr; // where each word of sorted starts in the list's text
    const Top3* top3 = nullptr;      // 2 * wordCount nodes, leaves at wordCount..
    // Bucket b holds entries[bucketStart[b] .. bucketStart[b + 1]): a word
    // index in the low 16 bits, more bits of the string's hash above.
    const uint32_t* bucketStart = nullptr;
    const uint32_t* entries = nullptr;
    bool deletionsReady = false;     // carried, or built on the first correction
    bool carried = false;

    std::vector<uint16_t> sortedStore;
    std::vector<uint32_t> sortedTextStore;
    std::vector<Top3> top3Store;
    std::vector<uint32_t> bucketStore;
    std::vector<uint32_t> entryStore;

    // Per word, the number of the last search that measured it.
    std::vector<uint32_t> seen;
    uint32_t searchNumber = 0;
    std::vector<uint16_t> found;     // the words a search measures, kept for reuse
    std::vector<uint16_t> sorting;   // the sort's other half, then the words at distance 2; kept for reuse
};

LanguageIndex indexes[LANGUAGE_CAPACITY];

// The carried form: a header of 32 bytes, then sorted (padded to 4 bytes),
// top3 (padded to 4), sortedText, bucketStart and entries, little-endian. A change of
// the layout, the hashing or the filing rules takes a new version.
constexpr CarriedHeader carriedWordIndex = {0x49575051u /* "QPWI" */, 1, BUCKET_BITS, TWO_DELETIONS_FROM};

size_t padded4(size_t bytes) { return (bytes + 3) & ~size_t(3); }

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

// The typed word's units as bit masks (bit i set where unit i is that one),
// made once per search so that the distance below is a few word operations
// per unit of each word measured.
class PatternMasks {
public:
    PatternMasks(const char16_t* a, int n) : n_(n) {
        std::memset(low_, 0, sizeof low_);
        for (int i = 0; i < n; ++i) {
            if (a[i] < 256) {
                low_[a[i]] |= 1u << i;
                continue;
            }
            int k = 0;
            while (k < otherCount_ && other_[k] != a[i]) ++k;
            if (k == otherCount_) {
                other_[k] = a[i];
                otherMask_[k] = 0;
                ++otherCount_;
            }
            otherMask_[k] |= 1u << i;
        }
    }
    int length() const { return n_; }
    uint32_t of(char16_t c) const {
        if (c < 256) return low_[c];
        for (int k = 0; k < otherCount_; ++k)
            if (other_[k] == c) return otherMask_[k];
        return 0;
    }

private:
    int n_;
    uint32_t low_[256];
    char16_t other_[WORD_SLOT_UNITS];
    uint32_t otherMask_[WORD_SLOT_UNITS];
    int otherCount_ = 0;
};

// The optimal-string-alignment distance (adjacent transpositions count 1) of
// the pattern's word and b (m units, no NUL needed) when it is 2 or less,
// else 3. Bit-parallel after Hyyro's extension of Myers' algorithm: each unit
// of b moves one column of the table forward as bit vectors over the
// pattern's units, and the last row's value is kept as a count.
int distanceUpToTwo(const PatternMasks& p, const char16_t* b, int m) {
    constexpr int ABOVE = 3;
    const int n = p.length();
    if (n - m > 2 || m - n > 2) return ABOVE;
    const uint32_t last = 1u << (n - 1);
    uint32_t vp = ~0u, vn = 0, d0 = 0, previous = 0;
    int score = n;
    for (int j = 0; j < m; ++j) {
        const uint32_t pm = p.of(b[j]);
        d0 = ((~d0 & pm) << 1 & previous) | (((pm & vp) + vp) ^ vp) | pm | vn;
        uint32_t hp = vn | ~(d0 | vp);
        uint32_t hn = vp & d0;
        if (hp & last) ++score;
        if (hn & last) --score;
        // The last row can fall by one a column at most.
        if (score - (m - 1 - j) > 2) return ABOVE;
        hp = hp << 1 | 1;
        hn <<= 1;
        vp = hn | ~(d0 | hp);
        vn = hp & d0;
        previous = pm;
    }
    return score < ABOVE ? score : ABOVE;
}

// ------------------------------------------------------------------- build

void build(LanguageIndex& x, int language) {
    const WordList& list = wordLists[language];
    x = LanguageIndex{};
    x.built = true;
    x.generation = list.generation;
    x.wordCount = list.wordCount;
    const int n = list.wordCount;

    x.sortedStore.resize(n);
    for (int i = 0; i < n; ++i) x.sortedStore[i] = uint16_t(i);
    const char16_t* text = list.text;
    const uint32_t* starts = list.starts;
    std::sort(x.sortedStore.begin(), x.sortedStore.end(), [text, starts](uint16_t a, uint16_t b) {
        int c = u16cmp(text + starts[a], text + starts[b]);
        return c != 0 ? c < 0 : a < b;
    });

    x.top3Store.assign(size_t(2) * n, Top3{});
    for (int i = 0; i < n; ++i) x.top3Store[n + i].i[0] = x.sortedStore[i];
    for (int i = n - 1; i >= 1; --i) x.top3Store[i] = merge(x.top3Store[2 * i], x.top3Store[2 * i + 1]);
    x.sortedTextStore.resize(n);
    for (int i = 0; i < n; ++i) x.sortedTextStore[i] = starts[x.sortedStore[i]];
    x.sorted = x.sortedStore.data();
    x.sortedText = x.sortedTextStore.data();
    x.top3 = x.top3Store.data();
}

void buildDeletions(LanguageIndex& x, const WordList& list) {
    const int n = x.wordCount;
    // Counted first, then filed, so that the entries take one exact block.
    x.bucketStore.assign(BUCKETS + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int len = list.length(i);
        forEachDeletion(list.word(i), len, len >= TWO_DELETIONS_FROM ? 2 : 1,
                        [&](uint32_t h) { ++x.bucketStore[(h & (BUCKETS - 1)) + 1]; });
    }
    for (uint32_t b = 0; b < BUCKETS; ++b) x.bucketStore[b + 1] += x.bucketStore[b];
    x.entryStore.resize(x.bucketStore[BUCKETS]);
    std::vector<uint32_t> fill(x.bucketStore.begin(), x.bucketStore.end() - 1);
    for (int i = 0; i < n; ++i) {
        const int len = list.length(i);
        forEachDeletion(list.word(i), len, len >= TWO_DELETIONS_FROM ? 2 : 1, [&](uint32_t h) {
            x.entryStore[fill[h & (BUCKETS - 1)]++] = (h >> BUCKET_BITS << 16) | uint32_t(i);
        });
    }
    x.bucketStart = x.bucketStore.data();
    x.entries = x.entryStore.data();
    x.deletionsReady = true;
}

// A carried index keeps its deletions (they lie in the image); one built here
// gives them back.
void releaseDeletions(LanguageIndex& x) {
    if (!x.carried) {
        x.deletionsReady = false;
        x.bucketStart = nullptr;
        x.entries = nullptr;
        std::vector<uint32_t>().swap(x.bucketStore);
        std::vector<uint32_t>().swap(x.entryStore);
    }
    std::vector<uint32_t>().swap(x.seen);
    std::vector<uint16_t>().swap(x.found);
    std::vector<uint16_t>().swap(x.sorting);
}

// The index of a usable list, built or rebuilt as needed; null otherwise.
LanguageIndex* indexFor(int language) {
    if (!isLanguage(language) || !isWordListUsable(language)) return nullptr;
    const WordList& list = wordLists[language];
    LanguageIndex& x = indexes[language];
    if (!(x.built && x.generation == list.generation && x.wordCount == list.wordCount)) build(x, language);
    return &x;
}

uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void padTo4(std::vector<uint8_t>& out) {
    while (out.size() % 4) out.push_back(0);
}

} // namespace

namespace {

// The sorted places [lo, hi) of the words that begin with the prefix; false
// for none. Searched through the words' places in the text, one load fewer a
// step.
inline bool prefixRange(const LanguageIndex& x, const char16_t* text, const char16_t* prefix, int32_t prefixLength,
                        int* lo, int* hi) {
    auto below = [&](uint32_t at) { return comparePrefix(text + at, prefix, prefixLength) < 0; };
    auto within = [&](uint32_t at) { return comparePrefix(text + at, prefix, prefixLength) <= 0; };
    const uint32_t* end = x.sortedText + x.wordCount;
    *lo = int(std::partition_point(x.sortedText, end, below) - x.sortedText);
    *hi = int(std::partition_point(x.sortedText + *lo, end, within) - x.sortedText);
    return *lo < *hi;
}

} // namespace

// ----------------------------------------------------------------- queries

int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t out[3]) {
    const LanguageIndex* x = indexFor(language);
    if (!x || prefixLength <= 0) return 0;
    const int n = x->wordCount;
    int lo, hi;
    if (!prefixRange(*x, wordLists[language].text, prefix, prefixLength, &lo, &hi)) return 0;

    Top3 best;
    for (int l = lo + n, r = hi + n; l < r; l >>= 1, r >>= 1) {
        if (l & 1) best = merge(best, x->top3[l++]);
        if (r & 1) best = merge(best, x->top3[--r]);
    }
    int32_t count = 0;
    for (int k = 0; k < 3 && best.i[k] < n; ++k) out[count++] = best.i[k];
    return count;
}

int32_t findCompletions(int language, const char16_t* prefix, int32_t prefixLength, int32_t* out, int32_t capacity) {
    if (capacity <= 3) {
        int32_t three[3];
        const int32_t count = findCompletions(language, prefix, prefixLength, three);
        int32_t kept = 0;
        for (; kept < count && kept < capacity; ++kept) out[kept] = three[kept];
        return kept;
    }
    const LanguageIndex* x = indexFor(language);
    if (!x || prefixLength <= 0) return 0;
    const int n = x->wordCount;
    int lo, hi;
    if (!prefixRange(*x, wordLists[language].text, prefix, prefixLength, &lo, &hi)) return 0;

    // Best first over the tree: each entry stands for the words of a node's
    // subtree from its j-th lowest on (those below it already taken). A node
    // whose three are all taken hands on to its children, each from the first
    // of its own three that was not among them.
    struct Entry {
        uint16_t word;
        uint8_t j;
        int32_t node;
    };
    constexpr int HEAP = 2048; // far above what a capacity of 100 pushes
    Entry heap[HEAP];
    int size = 0;
    auto push = [&](int32_t node, int j) {
        if (j >= 3 || x->top3[node].i[j] >= n || size == HEAP) return;
        Entry e{x->top3[node].i[j], uint8_t(j), node};
        int at = size++;
        while (at > 0 && heap[(at - 1) / 2].word > e.word) {
            heap[at] = heap[(at - 1) / 2];
            at = (at - 1) / 2;
        }
        heap[at] = e;
    };
    auto pop = [&]() {
        Entry top = heap[0];
        Entry last = heap[--size];
        int at = 0;
        for (;;) {
            int child = 2 * at + 1;
            if (child >= size) break;
            if (child + 1 < size && heap[child + 1].word < heap[child].word) ++child;
            if (heap[child].word >= last.word) break;
            heap[at] = heap[child];
            at = child;
        }
        if (size > 0) heap[at] = last;
        return top;
    };
    // The children of a node whose three lowest are taken, up to and
    // including taken (at most one child can have all three taken too).
    auto handOn = [&](int32_t node, uint16_t taken) {
        while (node < n) {
            int32_t full = -1;
            for (int32_t c = 2 * node; c <= 2 * node + 1; ++c) {
                int j = 0;
                while (j < 3 && x->top3[c].i[j] <= taken) ++j;
                if (j < 3) push(c, j);
                else full = c;
            }
            if (full < 0) return;
            node = full;
        }
    };
    for (int l = lo + n, r = hi + n; l < r; l >>= 1, r >>= 1) {
        if (l & 1) push(l++, 0);
        if (r & 1) push(--r, 0);
    }
    int32_t count = 0;
    while (size > 0 && count < capacity) {
        const Entry e = pop();
        out[count++] = e.word;
        if (e.j < 2) push(e.node, e.j + 1);
        else handOn(e.node, e.word);
    }
    return count;
}

int32_t findExactWord(int language, const char16_t* text) {
    const LanguageIndex* x = indexFor(language);
    if (!x || !text[0]) return -1;
    const char16_t* words = wordLists[language].text;
    const uint32_t* end = x->sortedText + x->wordCount;
    const uint32_t* it =
        std::partition_point(x->sortedText, end, [&](uint32_t at) { return u16cmp(words + at, text) < 0; });
    if (it == end || !u16eq(words + *it, text)) return -1;
    return x->sorted[it - x->sortedText];
}

namespace {

// The words filed under the typed word's strings, each once however many
// strings it shares, into x.found (their text is fetched meanwhile); false
// when the language has no usable index or the word is out of its reach.
bool gatherFiled(int language, const char16_t* word, int32_t maxDistance, LanguageIndex** index) {
    LanguageIndex* x = indexFor(language);
    if (!x) return false;
    const int n = u16len(word);
    if (n < 3 || n > MAX_LENGTH || maxDistance < 1) return false;
    const WordList& list = wordLists[language];
    if (!x->deletionsReady || x->seen.empty()) {
        // One language's deletions at a time: they are the index's bulk, and
        // a language switch is rare.
        for (LanguageIndex& other : indexes)
            if (&other != x) releaseDeletions(other);
        if (!x->deletionsReady) buildDeletions(*x, list);
        x->seen.assign(x->wordCount, 0);
        x->searchNumber = 0;
    }
    if (maxDistance > 2) maxDistance = 2; // the index holds two deletions at most
    const char16_t* text = list.text;
    const uint32_t* starts = list.starts;
    const uint32_t wordCount = uint32_t(x->wordCount);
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
            if (w >= wordCount || x->seen[w] == searchNumber) continue;
            x->seen[w] = searchNumber;
            QP_PREFETCH(text + starts[w]);
            found.push_back(w);
        }
    });
    // In index order, as a scan of the list meets them: by the low byte,
    // then the high (the gathered words of a short word run to thousands,
    // where a comparison sort is the search's slowest part).
    if (found.size() <= 64) {
        std::sort(found.begin(), found.end());
    } else {
        std::vector<uint16_t>& other = x->sorting;
        other.resize(found.size());
        for (int shift = 0; shift < 16; shift += 8) {
            uint32_t at[257] = {};
            for (uint16_t w : found) ++at[((w >> shift) & 0xFF) + 1];
            for (int b = 0; b < 256; ++b) at[b + 1] += at[b];
            for (uint16_t w : found) other[at[(w >> shift) & 0xFF]++] = w;
            found.swap(other);
        }
    }
    *index = x;
    return true;
}

} // namespace

int32_t findNearestWord(int language, const char16_t* word, int32_t maxDistance) {
    LanguageIndex* x;
    if (!gatherFiled(language, word, maxDistance, &x)) return -1;
    const int n = u16len(word);
    const char16_t* text = wordLists[language].text;
    const uint32_t* starts = wordLists[language].starts;
    // The first word at distance 1, else the first at 2: the word a scan in
    // index order keeps. A word's length is where the next one starts, less
    // its NUL.
    for (uint16_t w : x->found) {
        const int len = int(starts[w + 1] - starts[w]) - 1;
        if (len - n <= 1 && n - len <= 1 && isDistanceOne(word, n, text + starts[w], len)) return w;
    }
    if (maxDistance < 2) return -1;
    const PatternMasks pattern(word, n);
    for (uint16_t w : x->found)
        if (distanceUpToTwo(pattern, text + starts[w], int(starts[w + 1] - starts[w]) - 1) == 2) return w;
    return -1;
}

int32_t findCorrectionCandidates(int language, const char16_t* word, int32_t maxDistance,
                                 CorrectionCandidate* out, int32_t capacity) {
    LanguageIndex* x;
    if (capacity <= 0 || !gatherFiled(language, word, maxDistance, &x)) return 0;
    const int n = u16len(word);
    const char16_t* text = wordLists[language].text;
    const uint32_t* starts = wordLists[language].starts;
    int32_t count = 0;
    if (maxDistance < 2) {
        for (uint16_t w : x->found) {
            const int len = int(starts[w + 1] - starts[w]) - 1;
            if (len - n <= 1 && n - len <= 1 && isDistanceOne(word, n, text + starts[w], len)) {
                out[count++] = CorrectionCandidate{w, 1};
                if (count == capacity) return count;
            }
        }
        return count;
    }
    // One pass measures each word once; those at distance 2 wait in the
    // sort's spare vector until those at 1 are out.
    const PatternMasks pattern(word, n);
    std::vector<uint16_t>& farther = x->sorting;
    farther.clear();
    for (uint16_t w : x->found) {
        const int d = distanceUpToTwo(pattern, text + starts[w], int(starts[w + 1] - starts[w]) - 1);
        if (d == 1) {
            out[count++] = CorrectionCandidate{w, 1};
            if (count == capacity) return count;
        } else if (d == 2) {
            farther.push_back(w);
        }
    }
    for (uint16_t w : farther) {
        out[count++] = CorrectionCandidate{w, 2};
        if (count == capacity) break;
    }
    return count;
}

void dropWordIndexes() {
    for (LanguageIndex& x : indexes) x = LanguageIndex{};
}

// ------------------------------------------------------------ carried form

void putCarriedHeader(std::vector<uint8_t>& out, int language, const CarriedHeader& header, uint32_t entryCount) {
    const uint64_t hash = wordListHash(language);
    putU32(out, header.magic);
    putU32(out, header.version);
    putU32(out, uint32_t(wordLists[language].wordCount));
    putU32(out, header.bucketBits);
    putU32(out, uint32_t(hash));
    putU32(out, uint32_t(hash >> 32));
    putU32(out, entryCount);
    putU32(out, header.parameter);
}

bool carriedHeaderFits(int language, const uint8_t* data, size_t size, const CarriedHeader& header,
                       uint32_t* entryCount) {
    if (size < CARRIED_HEADER_BYTES || reinterpret_cast<uintptr_t>(data) % 4 != 0) return false;
    // Read in place, so it must be in this machine's byte order: the magic tells.
    uint32_t magic;
    std::memcpy(&magic, data, 4);
    if (magic != header.magic) return false;
    const uint64_t hash = uint64_t(readU32(data + 16)) | uint64_t(readU32(data + 20)) << 32;
    if (readU32(data + 4) != header.version || readU32(data + 8) != uint32_t(wordLists[language].wordCount) ||
        readU32(data + 12) != header.bucketBits || readU32(data + 28) != header.parameter ||
        hash != wordListHash(language))
        return false;
    *entryCount = readU32(data + 24);
    return true;
}

std::vector<uint8_t> serializeWordIndex(int language) {
    std::vector<uint8_t> out;
    LanguageIndex* x = indexFor(language);
    if (!x) return out;
    if (!x->deletionsReady) buildDeletions(*x, wordLists[language]);
    const uint32_t n = uint32_t(x->wordCount);
    const uint32_t entryCount = x->bucketStart[BUCKETS];
    putCarriedHeader(out, language, carriedWordIndex, entryCount);
    for (uint32_t i = 0; i < n; ++i) putU16(out, x->sorted[i]);
    padTo4(out);
    for (uint32_t i = 0; i < 2 * n; ++i)
        for (uint16_t v : x->top3[i].i) putU16(out, v);
    padTo4(out);
    for (uint32_t i = 0; i < n; ++i) putU32(out, x->sortedText[i]);
    for (uint32_t b = 0; b <= BUCKETS; ++b) putU32(out, x->bucketStart[b]);
    for (uint32_t e = 0; e < entryCount; ++e) putU32(out, x->entries[e]);
    return out;
}

bool adoptWordIndex(int language, const uint8_t* data, size_t size) {
    if (!isLanguage(language) || !isWordListUsable(language) || !data) return false;
    // Read in place, so the block must be aligned and in this machine's byte
    // order (the magic tells); anything else is built here instead.
    uint32_t entryCount = 0;
    if (!carriedHeaderFits(language, data, size, carriedWordIndex, &entryCount)) return false;
    const WordList& list = wordLists[language];
    const uint32_t n = uint32_t(list.wordCount);
    const size_t sortedAt = CARRIED_HEADER_BYTES;
    const size_t top3At = sortedAt + padded4(size_t(n) * 2);
    const size_t sortedTextAt = top3At + padded4(size_t(n) * 2 * sizeof(Top3));
    const size_t bucketsAt = sortedTextAt + size_t(n) * 4;
    const size_t entriesAt = bucketsAt + (size_t(BUCKETS) + 1) * 4;
    if (size != entriesAt + size_t(entryCount) * 4) return false;

    const uint16_t* sorted = reinterpret_cast<const uint16_t*>(data + sortedAt);
    const uint32_t* sortedText = reinterpret_cast<const uint32_t*>(data + sortedTextAt);
    const uint32_t* bucketStart = reinterpret_cast<const uint32_t*>(data + bucketsAt);
    // What a lookup indexes by must stay inside the list and the block: the
    // hash vouches for the rest.
    for (uint32_t i = 0; i < n; ++i)
        if (sorted[i] >= n || sortedText[i] >= list.textUnits) return false;
    if (bucketStart[0] != 0 || bucketStart[BUCKETS] != entryCount) return false;
    for (uint32_t b = 0; b < BUCKETS; ++b)
        if (bucketStart[b] > bucketStart[b + 1]) return false;

    LanguageIndex& x = indexes[language];
    releaseDeletions(x);
    x = LanguageIndex{};
    x.built = true;
    x.carried = true;
    x.generation = list.generation;
    x.wordCount = int32_t(n);
    x.sorted = sorted;
    x.sortedText = sortedText;
    x.top3 = reinterpret_cast<const Top3*>(data + top3At);
    x.bucketStart = bucketStart;
    x.entries = reinterpret_cast<const uint32_t*>(data + entriesAt);
    x.deletionsReady = true;
    return true;
}

bool wordIndexCarried(int language) {
    return isLanguage(language) && indexes[language].carried &&
           isWordListUsable(language) && indexes[language].generation == wordLists[language].generation;
}
