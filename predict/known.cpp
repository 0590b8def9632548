// The known spellings' lookup over their front-coded blocks.
#include "predict/known.h"

#include <cstdlib>
#include <cstring>

#include "predict/dictionary.h"

namespace {

constexpr uint8_t MAGIC[4] = {'Q', 'P', 'K', 'S'};
constexpr uint16_t VERSION = 1;
constexpr size_t HEADER_BYTES = 20;
constexpr int MAX_BLOCK_WORDS = 256;
constexpr uint8_t WORD_END = 0x20; // a byte below it ends a word and says how it is known

struct KnownSet {
    const uint8_t* data = nullptr;
    bool owned = false;
    uint32_t wordCount = 0;
    uint32_t blockWords = 0;
    uint32_t blockCount = 0;
    const uint8_t* offsets = nullptr; // blockCount little-endian u32
    const uint8_t* text = nullptr;
    uint32_t textBytes = 0;
};

KnownSet knownSets[LANGUAGE_CAPACITY];

uint32_t read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void drop(KnownSet& s) {
    if (s.owned) std::free(const_cast<uint8_t*>(s.data));
    s = KnownSet{};
}

// -1, 0 or 1 as the word (n units) sorts before, equal to or after the bytes
// (k of them).
int compare(const char16_t* word, int32_t n, const uint8_t* bytes, int32_t k) {
    const int32_t m = n < k ? n : k;
    for (int32_t i = 0; i < m; ++i)
        if (word[i] != bytes[i]) return word[i] < bytes[i] ? -1 : 1;
    return n == k ? 0 : (n < k ? -1 : 1);
}

// Reads the first word of block b into out (its length, -1 when damaged).
int32_t firstWord(const KnownSet& s, uint32_t b, uint8_t out[WORD_SLOT_UNITS], uint8_t* kind) {
    const uint32_t begin = read32(s.offsets + 4 * b);
    int32_t n = 0;
    for (uint32_t i = begin; i < s.textBytes; ++i) {
        if (s.text[i] < WORD_END) {
            *kind = s.text[i];
            return n;
        }
        if (n == WORD_SLOT_UNITS - 1) return -1;
        out[n++] = s.text[i];
    }
    return -1;
}

KnownSpelling spellingOf(uint8_t kind) { return kind == 1 ? KnownSpelling::Capitalised : KnownSpelling::AnyCase; }

} // namespace

bool adoptKnownSet(int language, const uint8_t* data, size_t size, bool owned) {
    if (!isLanguage(language) || !data || size < HEADER_BYTES) return false;
    if (std::memcmp(data, MAGIC, 4) != 0 || read16(data + 4) != VERSION) return false;
    KnownSet s;
    s.blockWords = read16(data + 6);
    s.wordCount = read32(data + 8);
    s.blockCount = read32(data + 12);
    s.textBytes = read32(data + 16);
    if (s.blockWords < 1 || s.blockWords > MAX_BLOCK_WORDS || s.wordCount == 0) return false;
    if (s.blockCount != (uint64_t(s.wordCount) + s.blockWords - 1) / s.blockWords) return false;
    if (uint64_t(HEADER_BYTES) + 4 * uint64_t(s.blockCount) + s.textBytes != size) return false;
    s.offsets = data + HEADER_BYTES;
    s.text = s.offsets + 4 * size_t(s.blockCount);
    // Offsets rise from 0 and each block has at least one byte a word.
    uint32_t previous = 0;
    for (uint32_t b = 0; b < s.blockCount; ++b) {
        const uint32_t o = read32(s.offsets + 4 * b);
        if ((b == 0 && o != 0) || (b > 0 && o <= previous) || o >= s.textBytes) return false;
        previous = o;
    }
    s.data = data;
    s.owned = owned;
    drop(knownSets[language]);
    knownSets[language] = s;
    return true;
}

KnownSpelling findKnownSpelling(int language, const char16_t* word, int32_t length) {
    if (!isLanguage(language) || length <= 0 || length >= WORD_SLOT_UNITS)
        return KnownSpelling::Unknown;
    const KnownSet& s = knownSets[language];
    if (!s.data) return KnownSpelling::Unknown;
    // The last block whose first word is not after the word.
    uint8_t w[WORD_SLOT_UNITS];
    uint8_t kind = 0;
    uint32_t lo = 0, hi = s.blockCount; // the block is in [lo, hi)
    while (hi - lo > 1) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const int32_t k = firstWord(s, mid, w, &kind);
        if (k >= 0 && compare(word, length, w, k) < 0) hi = mid;
        else lo = mid;
    }
    int32_t k = firstWord(s, lo, w, &kind);
    if (k < 0) return KnownSpelling::Unknown;
    int c = compare(word, length, w, k);
    if (c == 0) return spellingOf(kind);
    if (c < 0) return KnownSpelling::Unknown;
    // The block's later words, each its shared length and the rest, in order.
    const uint32_t end = lo + 1 < s.blockCount ? read32(s.offsets + 4 * (lo + 1)) : s.textBytes;
    uint32_t i = read32(s.offsets + 4 * lo) + uint32_t(k) + 1;
    for (uint32_t count = 1; count < s.blockWords && i < end; ++count) {
        const uint8_t shared = s.text[i++];
        if (shared > k) return KnownSpelling::Unknown;
        k = shared;
        while (i < end && s.text[i] >= WORD_END) {
            if (k == WORD_SLOT_UNITS - 1) return KnownSpelling::Unknown;
            w[k++] = s.text[i++];
        }
        if (i == end) return KnownSpelling::Unknown;
        kind = s.text[i++];
        c = compare(word, length, w, k);
        if (c == 0) return spellingOf(kind);
        if (c < 0) return KnownSpelling::Unknown; // sorted: it would have come by now
    }
    return KnownSpelling::Unknown;
}

int32_t knownSetWordCount(int language) {
    if (!isLanguage(language)) return 0;
    return int32_t(knownSets[language].wordCount);
}

void resetKnownSets() {
    for (KnownSet& s : knownSets) drop(s);
}
