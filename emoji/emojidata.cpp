// Reading data/emoji.bin in place, skin tones, the search and the keywords.
//
// Sections:
//   [state]    the adopted file's parts
//   [reading]  the checks before a file is taken
//   [tones]    a tone applied to a sequence
//   [search]   names and keywords by prefix, the suggestion's keyword
#include "emoji/emojidata.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

// ---------------------------------------------------------------- [state]

namespace {

constexpr uint32_t FORMAT_VERSION = 1;
constexpr size_t HEADER_BYTES = 32;
constexpr size_t TAB_BYTES = 4;
constexpr size_t ENTRY_BYTES = 20;
constexpr size_t TERM_BYTES = 12;
constexpr size_t POSTING_BYTES = 4;
constexpr int MAX_ENTRIES = 4096; // the search's score array; the file holds about 2,000

enum PostingKind : uint8_t { WholeName = 0, WholeKeyword = 1, FirstNameWord = 2, OtherWord = 3 };

// Pointers into the caller's bytes, with the counts that bound them. Nothing is copied, so those
// bytes have to stay alive and unchanged while the data is in use.
struct Data {
    const uint8_t* tabs = nullptr;
    const uint8_t* entries = nullptr;
    const uint8_t* terms = nullptr;
    const uint8_t* postings = nullptr;
    const uint8_t* units = nullptr; // UTF-16LE, read unit by unit
    uint32_t entryCount = 0, unitCount = 0, termCount = 0, postingCount = 0, tabCount = 0;
};

Data data;                    // the adopted file; empty until one passes the checks
uint8_t hidden[MAX_ENTRIES];  // entries the panel cannot paint
uint8_t scores[MAX_ENTRIES];  // the search's best match per entry, 0 none
// The units as char16_t: the file's are little-endian, as every target is.
const char16_t* unitText = nullptr;

// Built from single bytes, so records may be read at any alignment.
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One search word: text is an offset in units, and its postings are the run of that many records
// starting at index first.
struct Term {
    uint32_t text;
    uint16_t length, postings;
    uint32_t first;
};

// Does no range check: i must be below termCount. The offsets inside the record were checked on
// adoption.
Term termAt(uint32_t i) {
    const uint8_t* p = data.terms + i * TERM_BYTES;
    return Term{rd32(p), rd16(p + 4), rd16(p + 6), rd32(p + 8)};
}

// -1, 0, 1 as the term's units compare with the query's, over the query's
// length only when prefix is set.
int compareTerm(const Term& t, const char16_t* q, int32_t n, bool prefix) {
    const char16_t* s = unitText + t.text;
    // With query "ca", the term "cat" gives 0 when prefix is set and 1 when it is not. With query
    // "cats" it gives -1 either way, since a term shorter than the query sorts before it.
    int32_t m = prefix && t.length > n ? n : t.length;
    for (int32_t i = 0; i < m && i < n; ++i)
        if (s[i] != q[i]) return s[i] < q[i] ? -1 : 1;
    if (m < n) return -1;
    if (!prefix && t.length > n) return 1;
    return 0;
}

// The first term not below the query.
uint32_t lowerBound(const char16_t* q, int32_t n) {
    // Returns termCount when every term is below the query, so callers test the result before
    // reading a term. Terms that begin with the query follow this position without a gap.
    uint32_t lo = 0, hi = data.termCount;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (compareTerm(termAt(mid), q, n, false) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

} // namespace

// -------------------------------------------------------------- [reading]

bool adoptEmojiData(const uint8_t* bytes, size_t size) {
    // Reset comes first, so a refused file leaves nothing loaded, not even the data adopted before
    // it. The hidden marks go too, since they belong to the old entry numbers.
    resetEmojiData();
    if (!bytes || size < HEADER_BYTES || std::memcmp(bytes, "QPEM", 4) != 0) return false;
    if (reinterpret_cast<uintptr_t>(bytes) % 2 != 0) return false; // the units are read as char16_t
    Data d;
    if (rd32(bytes + 4) != FORMAT_VERSION) return false;
    d.entryCount = rd32(bytes + 8);
    d.unitCount = rd32(bytes + 12);
    d.termCount = rd32(bytes + 16);
    d.postingCount = rd32(bytes + 20);
    d.tabCount = rd32(bytes + 24);
    // The entry limit is what lets posting entries index hidden and scores, and lets an entry
    // number fit the 12 bits it gets in emojiForKeyword's key.
    if (d.tabCount != EMOJI_TAB_COUNT || d.entryCount > MAX_ENTRIES || d.termCount > 0xFFFFFF ||
        d.postingCount > 0xFFFFFF || d.unitCount > 0xFFFFFF)
        return false;
    // The parts in order, each within the file (64-bit sums: no count can wrap them).
    uint64_t at = HEADER_BYTES;
    const uint64_t tabsAt = at; at += uint64_t(d.tabCount) * TAB_BYTES;
    const uint64_t entriesAt = at; at += uint64_t(d.entryCount) * ENTRY_BYTES;
    const uint64_t termsAt = at; at += uint64_t(d.termCount) * TERM_BYTES;
    const uint64_t postingsAt = at; at += uint64_t(d.postingCount) * POSTING_BYTES;
    const uint64_t unitsAt = at; at += uint64_t(d.unitCount) * 2;
    // The size has to match exactly, so trailing bytes are refused as well as a short file. Each
    // part before the units takes an even number of bytes, so an even base address also puts the
    // units on an even one.
    if (at != size) return false;
    d.tabs = bytes + tabsAt;
    d.entries = bytes + entriesAt;
    d.terms = bytes + termsAt;
    d.postings = bytes + postingsAt;
    d.units = bytes + unitsAt;
    // The sum is taken in 64 bits, so an offset near the 32-bit limit cannot wrap back into range.
    auto inUnits = [&d](uint32_t off, uint32_t len) { return uint64_t(off) + len <= d.unitCount; };
    for (uint32_t t = 0; t < d.tabCount; ++t) {
        const uint8_t* p = d.tabs + t * TAB_BYTES;
        if (uint32_t(rd16(p)) + rd16(p + 2) > d.entryCount) return false;
    }
    for (uint32_t i = 0; i < d.entryCount; ++i) {
        const uint8_t* p = d.entries + i * ENTRY_BYTES;
        if (!inUnits(rd32(p), p[12]) || !inUnits(rd32(p + 4), p[13]) || !inUnits(rd32(p + 8), p[14])) return false;
        // An empty text is refused because findEmojiText reads the first unit of each entry
        // without looking at its length.
        if (p[12] == 0 || p[16] >= EMOJI_TAB_COUNT) return false;
    }
    const char16_t* text = reinterpret_cast<const char16_t*>(d.units);
    for (uint32_t i = 0; i < d.termCount; ++i) {
        const uint8_t* p = d.terms + i * TERM_BYTES;
        uint32_t off = rd32(p), len = rd16(p + 4), count = rd16(p + 6), first = rd32(p + 8);
        if (len == 0 || !inUnits(off, len) || uint64_t(first) + count > d.postingCount) return false;
        if (i > 0) { // strictly ascending, so the binary search holds
            const uint8_t* q = p - TERM_BYTES;
            uint32_t poff = rd32(q), plen = rd16(q + 4);
            int32_t c = 0;
            // Stops at the first differing unit, leaving in c how the previous term compares with
            // this one.
            for (uint32_t k = 0; k < len && k < plen && c == 0; ++k)
                c = text[poff + k] < text[off + k] ? -1 : text[poff + k] > text[off + k] ? 1 : 0;
            // When one term begins with the other, the shorter has to come first: "cat" then
            // "cats" passes, while "cats" then "cat", or "cat" twice, is refused.
            if (c > 0 || (c == 0 && plen >= len)) return false;
        }
    }
    // With this checked once here, the search and the keyword lookup use a posting's entry as an
    // index without testing it again.
    for (uint32_t i = 0; i < d.postingCount; ++i)
        if (rd16(d.postings + i * POSTING_BYTES) >= d.entryCount) return false;
    // The shared state changes only now, after the last check, so a failure above never leaves a
    // half-taken file.
    data = d;
    unitText = text;
    return true;
}

// Tests the pointer and not the count, so an adopted file with no entries still counts as loaded.
bool emojiDataLoaded() { return data.entries != nullptr; }

int32_t emojiCount() { return int32_t(data.entryCount); }

bool emojiEntry(int32_t i, EmojiEntry* out) {
    if (i < 0 || uint32_t(i) >= data.entryCount) return false;
    // The text pointers handed out lead into the adopted bytes and are valid only as long as those
    // are.
    const uint8_t* p = data.entries + size_t(i) * ENTRY_BYTES;
    out->text = unitText + rd32(p);
    out->textLength = p[12];
    out->nameEn = unitText + rd32(p + 4);
    out->nameEnLength = p[13];
    out->nameId = unitText + rd32(p + 8);
    out->nameIdLength = p[14];
    out->toneMask = p[15];
    out->tab = p[16];
    out->textStyle = (p[17] & 1) != 0;
    out->rank = rd16(p + 18);
    return true;
}

void emojiTabRange(int32_t tab, int32_t* first, int32_t* count) {
    *first = 0;
    *count = 0;
    if (!emojiDataLoaded() || tab < 0 || tab >= EMOJI_TAB_COUNT) return;
    const uint8_t* p = data.tabs + tab * TAB_BYTES;
    *first = rd16(p);
    *count = rd16(p + 2);
}

void setEmojiHidden(int32_t entry, bool isHidden) {
    // Bounded by the array and not by the entry count, so a mark can be set for a number no entry
    // has.
    if (entry >= 0 && entry < MAX_ENTRIES) hidden[entry] = isHidden ? 1 : 0;
}

bool emojiHidden(int32_t entry) { return entry >= 0 && entry < MAX_ENTRIES && hidden[entry]; }

// The scores are left alone because searchEmoji clears the part it uses before each run.
void resetEmojiData() {
    data = Data{};
    unitText = nullptr;
    std::memset(hidden, 0, sizeof hidden);
}

// ---------------------------------------------------------------- [tones]

int32_t applyTone(const char16_t* text, int32_t length, uint8_t mask, int32_t tone, char16_t* out, int32_t cap) {
    int32_t n = 0;
    auto put = [&](char16_t u) {
        // Keeps one unit free for the terminator. What does not fit is dropped, and the returned
        // length counts only the units written.
        if (n < cap - 1) out[n++] = u;
    };
    const bool toned = mask != 0 && tone > 0 && tone < EMOJI_TONE_COUNT;
    int32_t codePoint = 0; // index of the code point being copied
    // i steps through units and codePoint through code points, because the mask's bits count code
    // points and a surrogate pair takes two units for one.
    for (int32_t i = 0; i < length; ++codePoint) {
        const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 &&
                          text[i + 1] < 0xE000;
        put(text[i]);
        if (pair) put(text[i + 1]);
        i += pair ? 2 : 1;
        if (toned && codePoint < 8 && (mask >> codePoint & 1)) {
            // Splits the modifier into a surrogate pair: tone 1 is U+1F3FB, less 0x10000 is
            // 0xF3FB, which gives 0xD83C and 0xDFFB.
            const char32_t m = FIRST_TONE_MODIFIER + char32_t(tone - 1) - 0x10000;
            put(char16_t(0xD800 + (m >> 10)));
            put(char16_t(0xDC00 + (m & 0x3FF)));
            if (i < length && text[i] == 0xFE0F) { // the tone shows it as an emoji already
                ++i;
                // The skipped selector still counts as a code point, since the mask refers to the
                // original text. If code point 0 is toned and 1 is the selector, the next one
                // copied is tested against bit 2.
                ++codePoint;
            }
        }
    }
    if (cap > 0) out[n] = 0;
    return n;
}

int32_t emojiTextWithTone(int32_t entry, int32_t tone, char16_t out[EMOJI_TEXT_UNITS]) {
    EmojiEntry e;
    if (!emojiEntry(entry, &e)) {
        out[0] = 0;
        return 0;
    }
    return applyTone(e.text, e.textLength, e.toneMask, tone, out, EMOJI_TEXT_UNITS);
}

bool findEmojiText(const char16_t* text, int32_t length, int32_t* entry, int32_t* tone) {
    // A text of EMOJI_TEXT_UNITS or more could never match, as buf holds one unit less than that
    // plus the terminator.
    if (length <= 0 || length >= EMOJI_TEXT_UNITS) return false;
    char16_t buf[EMOJI_TEXT_UNITS];
    for (int32_t i = 0; i < emojiCount(); ++i) {
        EmojiEntry e;
        emojiEntry(i, &e);
        // A cheap filter before building any toned form. Tones go in after a code point, so they
        // never change the first unit.
        if (e.text[0] != text[0]) continue;
        // Tone 0 is tried first, and an entry that takes no tone is built just once.
        for (int32_t t = 0; t < (e.toneMask ? EMOJI_TONE_COUNT : 1); ++t) {
            int32_t n = applyTone(e.text, e.textLength, e.toneMask, t, buf, EMOJI_TEXT_UNITS);
            if (n == length && std::memcmp(buf, text, size_t(n) * 2) == 0) {
                *entry = i;
                *tone = t;
                return true;
            }
        }
    }
    return false;
}

// --------------------------------------------------------------- [search]

namespace {

// Better matches score higher; a whole match above any beginning.
uint8_t matchScore(uint8_t kind, bool whole) {
    // The lowest whole score, 60, is above the highest beginning, 50, so a whole match of any kind
    // beats each partial one.
    static const uint8_t WHOLE[] = {100, 90, 80, 60};
    static const uint8_t BEGINNING[] = {50, 45, 40, 30};
    // The kind is a raw byte from the file that adoption does not check, so larger values are
    // treated as OtherWord to stay inside the tables.
    if (kind > OtherWord) kind = OtherWord;
    return whole ? WHOLE[kind] : BEGINNING[kind];
}

} // namespace

int32_t searchEmoji(const char16_t* query, int32_t length, int32_t* results, int32_t cap) {
    if (!emojiDataLoaded() || length <= 0 || cap <= 0) return 0;
    std::memset(scores, 0, data.entryCount);
    // Matching terms lie side by side in the sorted list, so the walk starts at the lower bound
    // and ends at the first term that does not begin with the query.
    for (uint32_t t = lowerBound(query, length); t < data.termCount; ++t) {
        const Term term = termAt(t);
        if (compareTerm(term, query, length, true) != 0) break;
        const bool whole = term.length == length;
        for (uint32_t p = 0; p < term.postings; ++p) {
            const uint8_t* r = data.postings + size_t(term.first + p) * POSTING_BYTES;
            const uint16_t entry = rd16(r);
            const uint8_t s = matchScore(r[3], whole);
            // An entry reached through several terms keeps its best score; matches are not added
            // up.
            if (s > scores[entry]) scores[entry] = s;
        }
    }
    int32_t found[MAX_ENTRIES];
    int32_t n = 0;
    for (uint32_t i = 0; i < data.entryCount; ++i)
        if (scores[i] && !hidden[i]) found[n++] = int32_t(i);
    auto rankOf = [](int32_t i) { return rd16(data.entries + size_t(i) * ENTRY_BYTES + 18); };
    // The entry number settles the last ties, so the order is strict and the same query gives the
    // same results each time.
    auto better = [&rankOf](int32_t a, int32_t b) {
        if (scores[a] != scores[b]) return scores[a] > scores[b];
        if (rankOf(a) != rankOf(b)) return rankOf(a) < rankOf(b);
        return a < b;
    };
    const int32_t kept = n < cap ? n : cap;
    // Only the first kept places are sorted; the order of the rest does not matter.
    std::partial_sort(found, found + kept, found + n, better);
    for (int32_t i = 0; i < kept; ++i) results[i] = found[i];
    return kept;
}

int32_t emojiForKeyword(const char16_t* word, int32_t length, const float weights[2]) {
    if (!emojiDataLoaded() || length < 2 || length > 32) return -1;
    char16_t folded[33];
    u16fold(folded, word, length);
    const uint32_t t = lowerBound(folded, length);
    // An exact match is required here, unlike in the search: a word that only begins a keyword
    // offers nothing.
    if (t >= data.termCount || compareTerm(termAt(t), folded, length, false) != 0) return -1;
    const Term term = termAt(t);
    // Equal weights put language 0 first.
    const int32_t heavier = weights[1] > weights[0] ? 1 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t lang = pass == 0 ? heavier : 1 - heavier;
        // With weights 0.15 and 0.85, language 1 is tried first and language 0 is skipped, even if
        // language 1 had nothing to offer.
        if (weights[lang] < EMOJI_LANGUAGE_WEIGHT) continue;
        int32_t best = -1;
        uint32_t bestKey = 0;
        for (uint32_t p = 0; p < term.postings; ++p) {
            const uint8_t* r = data.postings + size_t(term.first + p) * POSTING_BYTES;
            const uint16_t entry = rd16(r);
            if (r[2] != lang || r[3] > WholeKeyword || hidden[entry]) continue;
            const uint8_t* e = data.entries + size_t(entry) * ENTRY_BYTES;
            if (e[16] < TabSmileys || e[16] > TabFlags) continue; // emoji only, no kaomoji or symbols
            // A whole name first, then the more common, then the earlier.
            const uint32_t key = uint32_t(r[3]) << 28 | uint32_t(rd16(e + 18)) << 12 | entry;
            if (best < 0 || key < bestKey) {
                best = entry;
                bestKey = key;
            }
        }
        // The lighter language is reached only when the heavier one gave no entry, however common
        // the lighter one's emoji is.
        if (best >= 0) return best;
    }
    return -1;
}
