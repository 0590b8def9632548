// Parsing the word lists and bigram tables from the bytes app/data.cpp reads,
// and the successor lookup.
#include "predict/dictionary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text.h"

WordList wordLists[LANGUAGE_CAPACITY];
BigramTable bigramTables[LANGUAGE_CAPACITY];

// -------------------------------------------------------------- word lists

static bool isSeparator(uint8_t b) { return b == 0x09 || b == 0x0D || b == 0x20; }

// Decodes the word at the start of a line into out; false rejects the line.
static bool decodeWord(const uint8_t* line, size_t length, char16_t out[WORD_SLOT_UNITS]) {
    size_t end = 0;
    while (end < length && !isSeparator(line[end])) ++end;
    if (end == 0) return false; // empty word: the line began with a separator
    int count = 0;
    size_t i = 0;
    while (i < end) {
        uint8_t b0 = line[i];
        uint32_t c;
        // A sequence may use bytes up to the end of the line, not just the word.
        if (b0 < 0x80) {
            c = b0;
            i += 1;
        } else if (b0 >= 0xC0 && b0 <= 0xDF && i + 1 < length) {
            c = (uint32_t(b0 & 0x1F) << 6) | (line[i + 1] & 0x3F);
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < length) {
            c = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(line[i + 1] & 0x3F) << 6) | (line[i + 2] & 0x3F);
            i += 3;
        } else {
            return false;
        }
        if (c >= 'A' && c <= 'Z') c += 32;
        if (!((c >= 'a' && c <= 'z') || c == '\'')) return false;
        if (count == WORD_SLOT_UNITS - 1) return false; // a 32nd character
        out[count++] = char16_t(c);
    }
    out[count] = 0;
    return true;
}

static void freeWordList(WordList& list) {
    std::free(list.text);
    std::free(list.starts);
    list = WordList{};
}

// FNV-style over four units at a time, in four lanes so that the
// multiplications overlap (it runs at every start); the packed text names the
// words and their order, and the count is mixed in as well.
static uint64_t hashOfWords(const WordList& list) {
    constexpr uint64_t PRIME = 0x100000001B3ull;
    uint64_t lane[4] = {0xCBF29CE484222325ull ^ uint64_t(list.wordCount), 0x84222325CBF29CE4ull,
                        0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full};
    auto four = [&](uint32_t k) {
        return uint64_t(list.text[k]) | uint64_t(list.text[k + 1]) << 16 | uint64_t(list.text[k + 2]) << 32 |
               uint64_t(list.text[k + 3]) << 48;
    };
    uint32_t k = 0;
    for (; k + 16 <= list.textUnits; k += 16)
        for (int l = 0; l < 4; ++l) {
            lane[l] = (lane[l] ^ four(k + 4 * l)) * PRIME;
            lane[l] ^= lane[l] >> 29;
        }
    for (; k < list.textUnits; ++k) lane[0] = (lane[0] ^ list.text[k]) * PRIME;
    uint64_t h = lane[0];
    for (int l = 1; l < 4; ++l) {
        h = (h ^ lane[l]) * PRIME;
        h ^= h >> 29;
    }
    return h ^ (h >> 32);
}

int32_t parseWordList(int language, const uint8_t* data, size_t size) {
    static uint32_t parses = 0;
    WordList& list = wordLists[language];
    freeWordList(list); // a second load replaces the first rather than leaking it
    // Each word of k units takes at least k bytes and a line end or the end of
    // the data, so the text needs at most size + 1 units; what is unused is
    // handed back once the count is known.
    const size_t unitBound = std::min(size + 1, size_t(WORD_LIST_CAPACITY) * WORD_SLOT_UNITS);
    char16_t* text = static_cast<char16_t*>(std::malloc(unitBound * sizeof(char16_t)));
    uint32_t* starts = static_cast<uint32_t*>(std::malloc((WORD_LIST_CAPACITY + 1) * sizeof(uint32_t)));
    int32_t count = 0;
    size_t used = 0;
    size_t pos = 0;
    while (text && starts && pos < size && count < WORD_LIST_CAPACITY) {
        size_t lineEnd = pos;
        while (lineEnd < size && data[lineEnd] != 0x0A) ++lineEnd;
        if (lineEnd > pos) {
            char16_t word[WORD_SLOT_UNITS];
            if (decodeWord(data + pos, lineEnd - pos, word)) {
                const size_t units = size_t(u16len(word)) + 1;
                std::memcpy(text + used, word, units * sizeof(char16_t));
                starts[count++] = uint32_t(used);
                used += units;
            }
        }
        pos = lineEnd + 1;
    }
    if (count > 0) {
        starts[count] = uint32_t(used);
        list.text = static_cast<char16_t*>(std::malloc(used * sizeof(char16_t)));
        list.starts = static_cast<uint32_t*>(std::malloc(size_t(count + 1) * sizeof(uint32_t)));
        if (list.text && list.starts) {
            std::memcpy(list.text, text, used * sizeof(char16_t));
            std::memcpy(list.starts, starts, size_t(count + 1) * sizeof(uint32_t));
            list.wordCount = count;
            list.textUnits = uint32_t(used);
            list.generation = ++parses;
            list.hash = hashOfWords(list);
        } else {
            freeWordList(list);
        }
    }
    std::free(text);
    std::free(starts);
    return list.wordCount;
}

bool isWordListUsable(int language) {
    if (!isLanguage(language)) return false;
    return wordLists[language].text != nullptr && wordLists[language].wordCount > 0;
}

uint64_t wordListHash(int language) { return wordLists[language].hash; }

int nextUsableLanguage(int language) {
    for (int step = 1; step <= languageCount; ++step) {
        const int l = ((language < 0 ? -1 : language) + step) % languageCount;
        if (l >= 0 && isWordListUsable(l)) return l;
    }
    return -1;
}

int firstUsableLanguage() {
    for (int l = 0; l < languageCount; ++l)
        if (isWordListUsable(l)) return l;
    return -1;
}

// ----------------------------------------------------------- bigram tables

static void freeBigramTable(BigramTable& table) {
    if (!table.inPlace) std::free(table.pairs);
    table = BigramTable{nullptr, 0};
}

// A table naming a word beyond the capacity is dropped whole.
static bool namesBeyondCapacity(const BigramPair* pairs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (pairs[i].previous > WORD_LIST_CAPACITY - 1 || pairs[i].next > WORD_LIST_CAPACITY - 1) return true;
    return false;
}

bool adoptBigramTable(int language, const uint8_t* data, size_t size) {
    if (size % 4 != 0) return false;
    const uint16_t one = 1;
    uint8_t low;
    std::memcpy(&low, &one, 1);
    if (low != 1 || reinterpret_cast<uintptr_t>(data) % alignof(BigramPair) != 0)
        return parseBigramTable(language, data, size);
    BigramTable& table = bigramTables[language];
    freeBigramTable(table);
    const BigramPair* pairs = reinterpret_cast<const BigramPair*>(data);
    if (size == 0 || namesBeyondCapacity(pairs, size / 4)) return true;
    table.pairs = const_cast<BigramPair*>(pairs); // never written through
    table.pairCount = int32_t(size / 4);
    table.inPlace = true;
    return true;
}

bool parseBigramTable(int language, const uint8_t* data, size_t size) {
    BigramTable& table = bigramTables[language];
    if (size % 4 != 0) return false;
    freeBigramTable(table); // a second load replaces the first rather than leaking it
    size_t count = size / 4;
    table.pairs = static_cast<BigramPair*>(std::malloc(count * sizeof(BigramPair)));
    if (!table.pairs) return true;
    // Little-endian on disk whatever the machine.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + 4 * i;
        table.pairs[i].previous = uint16_t(r[0] | (r[1] << 8));
        table.pairs[i].next = uint16_t(r[2] | (r[3] << 8));
    }
    table.pairCount = int32_t(count);
    // An invalid table is dropped whole, even a built-in one.
    if (namesBeyondCapacity(table.pairs, count)) freeBigramTable(table);
    return true;
}

int32_t findSuccessors(int language, int32_t p, int32_t out[MAX_SUCCESSORS]) {
    return findSuccessors(language, p, out, MAX_SUCCESSORS);
}

int32_t findSuccessors(int language, int32_t p, int32_t* out, int32_t capacity) {
    const BigramTable& table = bigramTables[language];
    const WordList& list = wordLists[language];
    if (p < 0 || !table.pairs || table.pairCount <= 0 || !list.text || list.wordCount <= 0) return 0;
    uint32_t lo = 0, hi = uint32_t(table.pairCount);
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (table.pairs[mid].previous < p) lo = mid + 1;
        else hi = mid;
    }
    int32_t kept = 0;
    for (uint32_t i = lo; i < uint32_t(table.pairCount) && table.pairs[i].previous == p && kept < capacity; ++i)
        if (table.pairs[i].next < list.wordCount) out[kept++] = table.pairs[i].next;
    return kept;
}

void resetDictionaries() {
    for (int l = 0; l < LANGUAGE_CAPACITY; ++l) {
        freeWordList(wordLists[l]);
        freeBigramTable(bigramTables[l]);
    }
}
