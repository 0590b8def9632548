// The personal dictionary: counting, lookups, suggestions, eviction and the
// file form (predict/learned.h).
//
// Sections: [tables] storage, hash and eviction, [events] what the engine
// tells it, [suggestions], [file].
//
// An entry's weight is its count (a kept word counts KEPT_BONUS more) scaled
// down with its age in word ends, so that when a table is full the entry
// both least used and longest unused goes first; a word the list lacks that
// learning made known weighs UNLISTED_KEEP_FACTOR times more there. The per-keystroke work is a
// scan of at most LEARNED_WORD_CAPACITY words or LEARNED_PAIR_CAPACITY pairs.
#include "predict/learned.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "predict/index.h"
#include "predict/settings.h"

LearningState learning;

namespace {

constexpr uint32_t KEPT_BONUS = KNOWN_AFTER_TYPINGS;
// The typed-word record keeps 31 units; a word that fills it may have been cut.
constexpr int32_t LEARNED_WORD_MAX = WORD_SLOT_UNITS - 1;
// Word ends after which a count weighs half: in the suggestions, where the
// words of the text at hand matter most, and when a full table drops one.
constexpr uint64_t RANK_AGE = 500;
constexpr uint64_t KEEP_AGE = 4000;
constexpr uint32_t SUGGEST_PAIR_MIN = 2; // a pair typed once may be chance
constexpr uint32_t RECENT_PAIR = 30;      // ...unless typed within the last word ends
constexpr uint64_t LEADS = uint64_t(1) << 60; // above any weight of a count: what leads a ranking
// A full table drops a known word the list lacks as if it were used this
// many times more: losing it brings a wrong correction back (the word kept
// against one, a chat or regional form), where a list word loses only its
// place in the suggestions. Over a long chat text a full table otherwise
// dropped the kept words within some 4,000 words.
constexpr uint64_t UNLISTED_KEEP_FACTOR = 16;

// ---------------------------------------------------------------- [tables]

uint32_t hashFolded(const char16_t* w) {
    uint32_t h = 2166136261u;
    for (; *w; ++w) h = (h ^ foldAscii(*w)) * 16777619u;
    return h;
}

bool foldedEqual(const char16_t* a, const char16_t* b) {
    for (; *a && foldAscii(*a) == foldAscii(*b); ++a, ++b) {}
    return foldAscii(*a) == foldAscii(*b);
}

// The quotient through a double and put right by one step where it rounded:
// exact (both sides are well under 2^53), and a full table weighs every
// entry on each new word, where a 64-bit division is many times slower.
uint64_t weight(uint32_t count, uint32_t lastUse, uint32_t clock, uint64_t age) {
    const uint64_t a = uint64_t(count) << 24, b = age + (clock - lastUse);
    uint64_t q = uint64_t(double(a) / double(b));
    const int64_t r = int64_t(a) - int64_t(q * b);
    if (r < 0) --q;
    else if (uint64_t(r) >= b) ++q;
    return q;
}

uint64_t wordWeight(const LearnedTables& t, int32_t i, uint64_t age) {
    const LearnedWord& w = t.words[i];
    return weight(w.count + (w.kept ? KEPT_BONUS : 0), w.lastUse, t.clock, age);
}

// The weight a full table keeps or drops a word by.
uint64_t keepWeight(const LearnedWord& w, uint32_t clock, bool listed) {
    const uint64_t v = weight(w.count + (w.kept ? KEPT_BONUS : 0), w.lastUse, clock, KEEP_AGE);
    const bool knownUnlisted = !listed && (w.kept || w.count >= KNOWN_AFTER_TYPINGS);
    return knownUnlisted ? v * UNLISTED_KEEP_FACTOR : v;
}

LearnedTables* tablesFor(int language, bool create) {
    if (!isLanguage(language)) return nullptr;
    LearnedTables*& t = learning.tables[language];
    if (!t && create) {
        t = static_cast<LearnedTables*>(std::malloc(sizeof(LearnedTables)));
        if (!t) return nullptr;
        t->wordCount = 0;
        t->pairCount = 0;
        t->clock = 0;
        for (int16_t& h : t->hash) h = -1;
    }
    return t;
}

int32_t findWord(const LearnedTables& t, const char16_t* w) {
    for (uint32_t s = hashFolded(w) & (LEARNED_HASH_SLOTS - 1);; s = (s + 1) & (LEARNED_HASH_SLOTS - 1)) {
        int16_t i = t.hash[s];
        if (i < 0) return -1;
        if (foldedEqual(t.words[i].text, w)) return i;
    }
}

void hashInsert(LearnedTables& t, int32_t i) {
    uint32_t s = hashFolded(t.words[i].text) & (LEARNED_HASH_SLOTS - 1);
    while (t.hash[s] >= 0) s = (s + 1) & (LEARNED_HASH_SLOTS - 1);
    t.hash[s] = int16_t(i);
}

uint32_t hashSlotOf(const LearnedTables& t, int32_t i) {
    uint32_t s = hashFolded(t.words[i].text) & (LEARNED_HASH_SLOTS - 1);
    while (t.hash[s] != i) s = (s + 1) & (LEARNED_HASH_SLOTS - 1);
    return s;
}

// Linear probing without tombstones: the entries after the hole that no
// longer reach their home move back into it.
void hashRemove(LearnedTables& t, int32_t i) {
    uint32_t hole = hashSlotOf(t, i);
    t.hash[hole] = -1;
    for (uint32_t s = (hole + 1) & (LEARNED_HASH_SLOTS - 1); t.hash[s] >= 0; s = (s + 1) & (LEARNED_HASH_SLOTS - 1)) {
        uint32_t home = hashFolded(t.words[t.hash[s]].text) & (LEARNED_HASH_SLOTS - 1);
        // Moves when home is not cyclically within (hole, s].
        if (((s - home) & (LEARNED_HASH_SLOTS - 1)) >= ((s - hole) & (LEARNED_HASH_SLOTS - 1))) {
            t.hash[hole] = t.hash[s];
            t.hash[s] = -1;
            hole = s;
        }
    }
}

// Index changes of the words the state points at, -1 for one removed.
void renumberWord(int32_t from, int32_t to) {
    for (int32_t* p : {&learning.previousWord, &learning.lastWord, &learning.previousBeforeLast})
        if (*p == from) *p = to;
}

void removePair(LearnedTables& t, int32_t p) {
    const int32_t last = --t.pairCount;
    if (learning.lastPair == p) learning.lastPair = -1;
    if (p != last) {
        t.pairs[p] = t.pairs[last];
        if (learning.lastPair == last) learning.lastPair = p;
    }
}

// The word and its pairs leave; the last word takes its place.
void removeWord(LearnedTables& t, int32_t i) {
    for (int32_t p = t.pairCount - 1; p >= 0; --p)
        if (t.pairs[p].previous == i || t.pairs[p].next == i) removePair(t, p);
    hashRemove(t, i);
    renumberWord(i, -1);
    const int32_t last = --t.wordCount;
    if (i == last) return;
    const uint32_t s = hashSlotOf(t, last);
    t.words[i] = t.words[last];
    t.hash[s] = int16_t(i);
    for (int32_t p = 0; p < t.pairCount; ++p) {
        if (t.pairs[p].previous == last) t.pairs[p].previous = uint16_t(i);
        if (t.pairs[p].next == last) t.pairs[p].next = uint16_t(i);
    }
    renumberWord(last, i);
}

void evictWord(LearnedTables& t, int32_t spare) {
    int32_t victim = -1;
    uint64_t least = 0;
    for (int32_t i = 0; i < t.wordCount; ++i) {
        if (i == spare) continue;
        uint64_t w = keepWeight(t.words[i], t.clock, t.words[i].listed);
        if (victim < 0 || w < least || (w == least && t.words[i].lastUse < t.words[victim].lastUse)) {
            victim = i;
            least = w;
        }
    }
    if (victim >= 0) removeWord(t, victim);
}

void evictPair(LearnedTables& t) {
    int32_t victim = -1;
    uint64_t least = 0;
    for (int32_t p = 0; p < t.pairCount; ++p) {
        uint64_t w = weight(t.pairs[p].count, t.pairs[p].lastUse, t.clock, KEEP_AGE);
        if (victim < 0 || w < least || (w == least && t.pairs[p].lastUse < t.pairs[victim].lastUse)) {
            victim = p;
            least = w;
        }
    }
    if (victim >= 0) removePair(t, victim);
}

// The clock never wraps (an age would turn huge): near its limit every use
// moves back by half of it, which keeps the order of the uses.
void tickClock(LearnedTables& t) {
    if (t.clock >= LEARNED_CLOCK_MAX) {
        const uint32_t back = t.clock / 2;
        for (int32_t i = 0; i < t.wordCount; ++i) t.words[i].lastUse = t.words[i].lastUse > back ? t.words[i].lastUse - back : 0;
        for (int32_t p = 0; p < t.pairCount; ++p) t.pairs[p].lastUse = t.pairs[p].lastUse > back ? t.pairs[p].lastUse - back : 0;
        t.clock -= back;
    }
    ++t.clock;
}

// Counts stay far from overflow and keep their proportions.
void halveCounts(LearnedTables& t) {
    for (int32_t i = 0; i < t.wordCount; ++i) {
        t.words[i].count = (t.words[i].count + 1) / 2;
        t.words[i].starts = uint16_t((t.words[i].starts + 1) / 2);
    }
    for (int32_t p = 0; p < t.pairCount; ++p) t.pairs[p].count = (t.pairs[p].count + 1) / 2;
}

bool isFoldedListWord(int language, const char16_t* text);

// A word typed with a capital first and lower case after it, where no
// sentence starts: a name, shown so from then on.
bool isNameForm(const char16_t* text, bool withinSentence) {
    if (!withinSentence || !isAsciiUpper(text[0])) return false;
    for (const char16_t* c = text + 1; *c; ++c)
        if (isAsciiUpper(*c)) return false;
    return true;
}

// The word's entry, made (evicting the weakest when full) when absent.
// withinSentence: the word was typed where no sentence starts, so its
// capital is the user's own.
int32_t wordEntry(LearnedTables& t, int language, const char16_t* text, bool withinSentence) {
    int32_t i = findWord(t, text);
    const bool name = isNameForm(text, withinSentence);
    if (i >= 0) {
        // A form typed all in lower case is the one shown from then on, and
        // so is a name's.
        bool lower = true;
        for (const char16_t* c = text; *c; ++c) lower = lower && !isAsciiUpper(*c);
        if (lower || name) u16copy(t.words[i].text, WORD_SLOT_UNITS, text);
        return i;
    }
    if (t.wordCount >= LEARNED_WORD_CAPACITY) evictWord(t, -1);
    i = t.wordCount++;
    LearnedWord& w = t.words[i];
    u16copy(w.text, WORD_SLOT_UNITS, text);
    // A word of the list is shown as the list has it, unless typed as a name.
    w.listed = isFoldedListWord(language, text);
    if (w.listed && !name)
        for (char16_t* c = w.text; *c; ++c) *c = foldAscii(*c);
    w.count = 0;
    w.lastUse = t.clock;
    w.kept = 0;
    w.starts = 0;
    hashInsert(t, i);
    return i;
}

bool learningOn() { return engineSettings.learn && !engineSettings.privateTyping; }

bool isFoldedListWord(int language, const char16_t* text) {
    char16_t folded[WORD_SLOT_UNITS];
    int n = 0;
    for (; text[n] && n < WORD_SLOT_UNITS - 1; ++n) folded[n] = foldAscii(text[n]);
    folded[n] = 0;
    return isWordListUsable(language) && findExactWord(language, folded) >= 0;
}

// Letters with apostrophes only inside: a word a person writes, not a number,
// a code or a quote mark.
bool isLearnableText(const char16_t* w, int32_t n) {
    if (n < 1 || n >= LEARNED_WORD_MAX) return false; // the record may have cut a longer one
    if (!isAsciiLetter(w[0]) || !isAsciiLetter(w[n - 1])) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!isAsciiLetter(w[i]) && w[i] != u'\'') return false;
    return true;
}

// A word of the list counts from its first use; another from its second.
bool isKnownEntry(const LearnedWord& w) { return w.kept || w.listed || w.count >= KNOWN_AFTER_TYPINGS; }

void changed(int language) { ++learning.changes[language]; }

} // namespace

// ---------------------------------------------------------------- [events]

void learnFinishedWord(const char16_t* typed, int32_t n, WordPlace place) {
    const int language = engineSettings.language;
    learning.lastWord = learning.lastPair = -1;
    learning.lastStarted = false;
    learning.lastLanguage = language;
    learning.previousBeforeLast = learning.previousWord;
    if (!learningOn() || !isLearnableText(typed, n)) {
        learning.previousWord = -1;
        return;
    }
    // A single letter outside the list is not a word worth keeping.
    if (n < 2 && !isFoldedListWord(language, typed)) {
        learning.previousWord = -1;
        return;
    }
    LearnedTables* t = tablesFor(language, true);
    if (!t) return;
    int32_t i = wordEntry(*t, language, typed, place == WordPlace::WithinSentence);
    // Read after the entry is made, which may have pushed out or moved the previous word.
    const int32_t before = learning.previousWord;
    tickClock(*t);
    LearnedWord& w = t->words[i];
    if (w.count >= LEARNED_COUNT_MAX) halveCounts(*t);
    ++w.count;
    learning.lastStarted = place == WordPlace::StartsSentence && w.starts < 0xFFFF;
    if (learning.lastStarted) ++w.starts;
    w.lastUse = t->clock;
    learning.lastWord = i;
    if (before >= 0) {
        int32_t p = 0;
        while (p < t->pairCount && !(t->pairs[p].previous == before && t->pairs[p].next == i)) ++p;
        if (p == t->pairCount) {
            if (t->pairCount >= LEARNED_PAIR_CAPACITY) evictPair(*t);
            p = t->pairCount++;
            t->pairs[p] = LearnedPair{uint16_t(before), uint16_t(i), 0, 0};
        }
        if (t->pairs[p].count >= LEARNED_COUNT_MAX) halveCounts(*t);
        ++t->pairs[p].count;
        t->pairs[p].lastUse = t->clock;
        learning.lastPair = p;
    }
    learning.previousWord = i;
    changed(language);
}

void learnKeptWord(const char16_t* typed, WordPlace place) {
    const int language = engineSettings.language;
    if (!learningOn() || !isLearnableText(typed, u16len(typed))) return;
    LearnedTables* t = tablesFor(language, true);
    if (!t) return;
    int32_t i = wordEntry(*t, language, typed, place == WordPlace::WithinSentence);
    if (i < 0) return;
    t->words[i].kept = 1;
    t->words[i].lastUse = t->clock;
    learning.saveSoon = true;
    changed(language);
}

void retractLastWord() {
    if (learning.lastLanguage < 0) return;
    LearnedTables* t = tablesFor(learning.lastLanguage, false);
    learning.previousWord = learning.previousBeforeLast;
    if (!t) return;
    if (learning.lastPair >= 0 && --t->pairs[learning.lastPair].count == 0) removePair(*t, learning.lastPair);
    if (learning.lastWord >= 0) {
        LearnedWord& w = t->words[learning.lastWord];
        if (w.count > 0) --w.count;
        if (learning.lastStarted && w.starts > 0) --w.starts;
        if (w.count == 0 && !w.kept) removeWord(*t, learning.lastWord);
    }
    learning.lastWord = learning.lastPair = -1;
    changed(learning.lastLanguage);
}

void forgetPreviousWord() { learning.previousWord = -1; }

bool isLearnedWord(int language, const char16_t* folded) {
    if (!engineSettings.learn) return false;
    const LearnedTables* t = tablesFor(language, false);
    if (!t || t->wordCount == 0) return false;
    int32_t i = findWord(*t, folded);
    return i >= 0 && isKnownEntry(t->words[i]);
}

int32_t learnedWordCount(int language) {
    const LearnedTables* t = tablesFor(language, false);
    return t ? t->wordCount : 0;
}

uint32_t learnedClock(int language) {
    const LearnedTables* t = tablesFor(language, false);
    return t ? t->clock : 0;
}

int32_t learnedPairCount(int language) {
    const LearnedTables* t = tablesFor(language, false);
    return t ? t->pairCount : 0;
}

void forgetLearnedWords() {
    for (int l = 0; l < LANGUAGE_CAPACITY; ++l) {
        if (learning.tables[l] && (learning.tables[l]->wordCount || learning.tables[l]->pairCount)) changed(l);
        std::free(learning.tables[l]);
        learning.tables[l] = nullptr;
    }
    learning.previousWord = learning.lastWord = learning.lastPair = learning.previousBeforeLast = -1;
    learning.saveSoon = true;
}

// ----------------------------------------------------------- [suggestions]

namespace {

struct Ranked {
    int32_t word;
    uint64_t weight;
};

// The best LEARNED_SLOTS candidates, heaviest first.
void keepBest(Ranked* best, int32_t* kept, Ranked c) {
    int32_t at = *kept < LEARNED_SLOTS ? (*kept)++ : LEARNED_SLOTS;
    if (at == LEARNED_SLOTS) {
        if (!(c.weight > best[LEARNED_SLOTS - 1].weight)) return;
        at = LEARNED_SLOTS - 1;
    }
    while (at > 0 && c.weight > best[at - 1].weight) {
        best[at] = best[at - 1];
        --at;
    }
    best[at] = c;
}

int32_t textsOf(const LearnedTables& t, const Ranked* best, int32_t kept, const char16_t* out[LEARNED_SLOTS]) {
    for (int32_t k = 0; k < kept; ++k) out[k] = t.words[best[k].word].text;
    return kept;
}

} // namespace

int32_t findLearnedCompletions(int language, const char16_t* typed, int32_t n, const char16_t* out[LEARNED_SLOTS],
                               bool* anyKnown, bool* followers, bool (*passedOver)(const char16_t* folded),
                               WordPlace place) {
    *anyKnown = false;
    const LearnedTables* t = engineSettings.learn ? tablesFor(language, false) : nullptr;
    if (!t || n <= 0) return 0;
    // The words that followed the previous word rank above every other: a bit
    // marks each, and its pair's weight is read only where the bit is set.
    uint64_t follows[LEARNED_WORD_CAPACITY / 64] = {};
    uint64_t followWeight[LEARNED_WORD_CAPACITY];
    // At a sentence start the words the user starts sentences with take the
    // followers' place: the previous word ended another sentence.
    const bool sentenceStart = place == WordPlace::StartsSentence;
    const int32_t p = sentenceStart ? -1 : learning.previousWord;
    for (int32_t k = 0; p >= 0 && k < t->pairCount; ++k) {
        const LearnedPair& pair = t->pairs[k];
        if (pair.previous != p) continue;
        follows[pair.next >> 6] |= uint64_t(1) << (pair.next & 63);
        followWeight[pair.next] = weight(pair.count, pair.lastUse, t->clock, RANK_AGE);
    }
    // A capital typed where no sentence starts asks for a name: the words
    // the user writes with one rank above the rest, followers or not.
    const bool nameWanted = isAsciiUpper(typed[0]) && place == WordPlace::WithinSentence;
    Ranked best[LEARNED_SLOTS];
    int32_t kept = 0;
    for (int32_t i = 0; i < t->wordCount; ++i) {
        const LearnedWord& w = t->words[i];
        if (foldAscii(w.text[0]) != foldAscii(typed[0])) continue;
        int32_t k = 1;
        while (k < n && w.text[k] && foldAscii(w.text[k]) == foldAscii(typed[k])) ++k;
        if (k < n || !isKnownEntry(w)) continue;
        *anyKnown = true;
        const bool follower = sentenceStart ? w.starts > 0 : follows[i >> 6] >> (i & 63) & 1;
        if (sentenceStart && follower) followWeight[i] = weight(w.starts, w.lastUse, t->clock, RANK_AGE);
        const bool name = nameWanted && isAsciiUpper(w.text[0]);
        const Ranked c{i, (name ? 2 * LEADS : 0) +
                              (follower ? LEADS + followWeight[i] : wordWeight(*t, i, RANK_AGE))};
        // Asked only of a word that would take a place: the question folds it.
        if (passedOver && (kept < LEARNED_SLOTS || c.weight > best[LEARNED_SLOTS - 1].weight)) {
            char16_t folded[WORD_SLOT_UNITS];
            u16fold(folded, w.text, u16len(w.text));
            if (passedOver(folded)) continue;
        }
        keepBest(best, &kept, c);
    }
    if (followers)
        for (int32_t k = 0; k < kept; ++k) followers[k] = best[k].weight >= LEADS;
    return textsOf(*t, best, kept, out);
}

int32_t findLearnedSuccessors(int language, const char16_t* out[LEARNED_SLOTS], bool* strong, bool sentenceStarts) {
    const LearnedTables* t = engineSettings.learn ? tablesFor(language, false) : nullptr;
    const int32_t p = learning.previousWord;
    Ranked best[LEARNED_SLOTS];
    int32_t kept = 0;
    // Where a sentence starts, the previous word ended another: the words the
    // user started sentences with twice or more lead instead of its followers.
    if (t && sentenceStarts) {
        for (int32_t i = 0; i < t->wordCount; ++i) {
            const LearnedWord& w = t->words[i];
            if (w.starts < SUGGEST_PAIR_MIN || !isKnownEntry(w)) continue;
            keepBest(best, &kept, Ranked{i, weight(w.starts, w.lastUse, t->clock, RANK_AGE)});
        }
        if (strong)
            for (int32_t k = 0; k < kept; ++k) strong[k] = true;
        return textsOf(*t, best, kept, out);
    }
    if (!t || p < 0 || p >= t->wordCount) return 0;
    for (int32_t k = 0; k < t->pairCount; ++k) {
        const LearnedPair& pair = t->pairs[k];
        if (pair.previous != p || (pair.count < SUGGEST_PAIR_MIN && !strong)) continue;
        if (!isKnownEntry(t->words[pair.next])) continue;
        const uint64_t w = weight(pair.count, pair.lastUse, t->clock, RANK_AGE);
        const bool leads = pair.count >= SUGGEST_PAIR_MIN || t->clock - pair.lastUse < RECENT_PAIR;
        keepBest(best, &kept, Ranked{pair.next, leads ? LEADS + w : w});
    }
    if (strong)
        for (int32_t k = 0; k < kept; ++k) strong[k] = best[k].weight >= LEADS;
    return textsOf(*t, best, kept, out);
}

bool learnedSameWord(const char16_t* a, const char16_t* b) { return foldedEqual(a, b); }

// The word's entry (any case) when it is known through learning, -1 otherwise;
// *t is its tables.
static int32_t knownEntryOf(int language, const char16_t* word, const LearnedTables** t) {
    *t = engineSettings.learn ? tablesFor(language, false) : nullptr;
    if (!*t || (*t)->wordCount == 0) return -1;
    const int32_t i = findWord(**t, word);
    return i >= 0 && isKnownEntry((*t)->words[i]) ? i : -1;
}

const char16_t* learnedForm(int language, const char16_t* word) {
    const LearnedTables* t;
    const int32_t i = knownEntryOf(language, word, &t);
    return i >= 0 ? t->words[i].text : nullptr;
}

uint64_t learnedWordWeight(int language, const char16_t* word) {
    const LearnedTables* t;
    const int32_t i = knownEntryOf(language, word, &t);
    return i >= 0 ? wordWeight(*t, i, RANK_AGE) : 0;
}

// ------------------------------------------------------------------ [file]

namespace {

struct Crc32Table {
    uint32_t v[256];
    constexpr Crc32Table() : v() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};
constexpr Crc32Table CRC32_TABLE;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

} // namespace

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = CRC32_TABLE.v[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> serializeLearnedWords(int language) {
    const LearnedTables* t = tablesFor(language, false);
    std::vector<uint8_t> out;
    out.reserve(t ? LEARNED_HEADER_BYTES + size_t(t->wordCount) * 42 + size_t(t->pairCount) * 12 + 4 : 20);
    for (char c : {'Q', 'P', 'L', 'W'}) out.push_back(uint8_t(c));
    put16(out, LEARNED_FILE_VERSION);
    out.push_back(uint8_t(language));
    out.push_back(0);
    put32(out, t ? t->clock : 0);
    put16(out, t ? uint32_t(t->wordCount) : 0);
    put16(out, t ? uint32_t(t->pairCount) : 0);
    for (int32_t i = 0; t && i < t->wordCount; ++i) {
        const LearnedWord& w = t->words[i];
        const int n = u16len(w.text);
        out.push_back(w.kept ? 1 : 0);
        out.push_back(uint8_t(n));
        put32(out, w.count);
        put32(out, w.lastUse);
        put16(out, w.starts);
        for (int k = 0; k < n; ++k) put16(out, w.text[k]);
    }
    for (int32_t p = 0; t && p < t->pairCount; ++p) {
        put16(out, t->pairs[p].previous);
        put16(out, t->pairs[p].next);
        put32(out, t->pairs[p].count);
        put32(out, t->pairs[p].lastUse);
    }
    put32(out, crc32(out.data(), out.size()));
    return out;
}

namespace {

void clearTables(LearnedTables& t) {
    t.wordCount = 0;
    t.pairCount = 0;
    t.clock = 0;
    for (int16_t& h : t.hash) h = -1;
}

// Reads a file form whole into t; anything but Ok leaves t empty.
LearnedRead parseLearned(LearnedTables& t, int language, const uint8_t* data, size_t size) {
    clearTables(t);
    if (size > MAX_LEARNED_FILE_BYTES) return LearnedRead::Oversized;
    if (size < 4 || std::memcmp(data, "QPLW", 4) != 0) return LearnedRead::Foreign;
    if (size < LEARNED_HEADER_BYTES + 4) return LearnedRead::Damaged;
    const uint32_t version = get16(data + 4);
    if ((version != 1 && version != LEARNED_FILE_VERSION) || data[6] != language) return LearnedRead::Foreign;
    const size_t wordBytes = version == 1 ? LEARNED_V1_WORD_BYTES : LEARNED_WORD_BYTES;
    if (get32(data + size - 4) != crc32(data, size - 4)) return LearnedRead::Damaged;
    const uint32_t clock = get32(data + 8), wordCount = get16(data + 12), pairCount = get16(data + 14);
    if (data[7] != 0 || clock > LEARNED_CLOCK_MAX || wordCount > LEARNED_WORD_CAPACITY || pairCount > LEARNED_PAIR_CAPACITY)
        return LearnedRead::Damaged;

    t.clock = clock;
    auto fail = [&] {
        clearTables(t);
        return LearnedRead::Damaged;
    };
    const size_t end = size - 4;
    size_t pos = LEARNED_HEADER_BYTES;
    for (uint32_t i = 0; i < wordCount; ++i) {
        if (end - pos < wordBytes) return fail();
        const uint8_t flags = data[pos], n = data[pos + 1];
        const uint32_t count = get32(data + pos + 2), lastUse = get32(data + pos + 6);
        const uint32_t starts = version == 1 ? 0 : get16(data + pos + 10);
        pos += wordBytes;
        if (flags > 1 || n < 1 || n >= WORD_SLOT_UNITS || end - pos < size_t(n) * 2) return fail();
        if (count > LEARNED_COUNT_MAX || (count == 0 && !flags) || lastUse > clock || starts > count) return fail();
        LearnedWord& w = t.words[i];
        for (int k = 0; k < n; ++k) w.text[k] = char16_t(get16(data + pos + 2 * k));
        w.text[n] = 0;
        pos += size_t(n) * 2;
        if (!isLearnableText(w.text, n) || findWord(t, w.text) >= 0) return fail();
        w.count = count;
        w.lastUse = lastUse;
        w.kept = flags;
        w.listed = isFoldedListWord(language, w.text);
        w.starts = uint16_t(starts);
        t.wordCount = int32_t(i + 1);
        hashInsert(t, int32_t(i));
    }
    if (end - pos != size_t(pairCount) * LEARNED_PAIR_BYTES) return fail();
    // A pair twice is found through a hash of the pairs seen, so a full file reads in linear time.
    constexpr uint32_t SEEN_SLOTS = 2 * LEARNED_PAIR_CAPACITY;
    static_assert(SEEN_SLOTS == 1u << 13);
    std::vector<uint32_t> seen(SEEN_SLOTS, 0xFFFFFFFFu);
    for (uint32_t p = 0; p < pairCount; ++p, pos += LEARNED_PAIR_BYTES) {
        LearnedPair pair{uint16_t(get16(data + pos)), uint16_t(get16(data + pos + 2)), get32(data + pos + 4),
                         get32(data + pos + 8)};
        if (pair.previous >= wordCount || pair.next >= wordCount || pair.count < 1 ||
            pair.count > LEARNED_COUNT_MAX || pair.lastUse > clock)
            return fail();
        const uint32_t key = uint32_t(pair.previous) << 16 | pair.next;
        uint32_t s = (key * 2654435761u) >> 19; // 13 bits: SEEN_SLOTS
        while (seen[s] != 0xFFFFFFFFu) {
            if (seen[s] == key) return fail();
            s = (s + 1) & (SEEN_SLOTS - 1);
        }
        seen[s] = key;
        t.pairs[p] = pair;
        t.pairCount = int32_t(p + 1);
    }
    return LearnedRead::Ok;
}

} // namespace

LearnedRead readLearnedWords(int language, const uint8_t* data, size_t size) {
    if (!isLanguage(language)) return LearnedRead::Foreign;
    std::free(learning.tables[language]);
    learning.tables[language] = nullptr;
    learning.previousWord = learning.lastWord = learning.lastPair = learning.previousBeforeLast = -1;
    if (size > MAX_LEARNED_FILE_BYTES) return LearnedRead::Oversized;
    LearnedTables* t = tablesFor(language, true);
    if (!t) return LearnedRead::Damaged;
    const LearnedRead verdict = parseLearned(*t, language, data, size);
    if (verdict != LearnedRead::Ok) {
        std::free(learning.tables[language]);
        learning.tables[language] = nullptr;
    }
    return verdict;
}

// ----------------------------------------------------------------- [merge]
//
// Two writers (two keyboards of one user, in two sessions) share a file. Each
// keeps the form it last read or wrote (its base), so what it learned since
// is its tables less the base; a save re-reads the file and adds that to it,
// word by word and pair by pair. What the other writer did in the meantime
// (its own additions, a Forget, an eviction) is in the file and stays.

namespace {

LearnedTables* newTables() {
    LearnedTables* t = static_cast<LearnedTables*>(std::malloc(sizeof(LearnedTables)));
    if (t) clearTables(*t);
    return t;
}

const LearnedWord* wordIn(const LearnedTables* t, const char16_t* text) {
    const int32_t i = t ? findWord(*t, text) : -1;
    return i >= 0 ? &t->words[i] : nullptr;
}

bool sameWordRecord(const LearnedWord& a, const LearnedWord& b) {
    return a.count == b.count && a.lastUse == b.lastUse && a.kept == b.kept && a.starts == b.starts &&
           u16eq(a.text, b.text);
}

// The pairs of a table by their words' indexes.
struct PairIndex {
    std::vector<int32_t> slots;
    const LearnedTables* t = nullptr;
    static uint32_t key(uint32_t previous, uint32_t next) { return previous << 16 | next; }
    void build(const LearnedTables* tables) {
        t = tables;
        slots.assign(2 * LEARNED_PAIR_CAPACITY, -1);
        for (int32_t p = 0; t && p < t->pairCount; ++p) {
            uint32_t s = (key(t->pairs[p].previous, t->pairs[p].next) * 2654435761u) >> 19;
            while (slots[s] >= 0) s = (s + 1) & (2 * LEARNED_PAIR_CAPACITY - 1);
            slots[s] = p;
        }
    }
    // The pair of the two words (found by their text), or null.
    const LearnedPair* find(const char16_t* previous, const char16_t* next) const {
        if (!t) return nullptr;
        const int32_t a = findWord(*t, previous), b = findWord(*t, next);
        if (a < 0 || b < 0) return nullptr;
        const uint32_t k = key(uint32_t(a), uint32_t(b));
        for (uint32_t s = (k * 2654435761u) >> 19; slots[s] >= 0; s = (s + 1) & (2 * LEARNED_PAIR_CAPACITY - 1)) {
            const LearnedPair& p = t->pairs[slots[s]];
            if (key(p.previous, p.next) == k) return &p;
        }
        return nullptr;
    }
};

struct MergeFrame {
    uint32_t baseClock, fileClock, clock;
    int64_t forgottenUpTo;
    // A use in this writer's clock, in the merged one: what came after the
    // base follows what the file counted.
    uint32_t map(uint32_t use) const {
        return use > baseClock ? fileClock + (use - baseClock) : (use < fileClock ? use : fileClock);
    }
    // This writer's change counts unless another writer's Forget came after it.
    bool counts(uint32_t lastUse) const { return forgottenUpTo < 0 || int64_t(lastUse) > forgottenUpTo; }
};

int64_t clampCount(int64_t v) { return v < 0 ? 0 : v; }

// One word of the merge: f in the file, b in the base, m in this writer's tables.
bool mergeWord(const MergeFrame& fr, const LearnedWord* f, const LearnedWord* b, const LearnedWord* m, LearnedWord* out) {
    const bool changed = m && (!b || !sameWordRecord(*m, *b));
    const bool mine = changed && fr.counts(m->lastUse);
    // A word this writer never had (or dropped) changes nothing of the file's.
    const int64_t countDelta = mine ? int64_t(m->count) - (b ? b->count : 0) : 0;
    const int64_t startsDelta = mine ? int64_t(m->starts) - (b ? b->starts : 0) : 0;
    const int64_t count = clampCount((f ? f->count : 0) + countDelta);
    const bool kept = (f && f->kept) || (mine && m->kept && !(b && b->kept));
    if (count == 0 && !kept) return false;
    const LearnedWord& text = mine || !f ? *m : *f;
    u16copy(out->text, WORD_SLOT_UNITS, text.text);
    out->count = uint32_t(count > 2 * LEARNED_COUNT_MAX ? 2 * LEARNED_COUNT_MAX : count);
    int64_t starts = clampCount((f ? f->starts : 0) + startsDelta);
    if (starts > out->count) starts = out->count;
    out->starts = uint16_t(starts > 0xFFFF ? 0xFFFF : starts);
    out->kept = kept;
    uint32_t use = f ? f->lastUse : 0;
    if (mine && fr.map(m->lastUse) > use) use = fr.map(m->lastUse);
    out->lastUse = use;
    return true;
}

bool mergePair(const MergeFrame& fr, const LearnedPair* f, const LearnedPair* b, const LearnedPair* m, uint32_t* count,
               uint32_t* lastUse) {
    const bool changed = m && (!b || m->count != b->count || m->lastUse != b->lastUse);
    const bool mine = changed && fr.counts(m->lastUse);
    const int64_t c = clampCount((f ? f->count : 0) + (mine ? int64_t(m->count) - (b ? b->count : 0) : 0));
    if (c == 0) return false;
    *count = uint32_t(c > 2 * LEARNED_COUNT_MAX ? 2 * LEARNED_COUNT_MAX : c);
    uint32_t use = f ? f->lastUse : 0;
    if (mine && fr.map(m->lastUse) > use) use = fr.map(m->lastUse);
    *lastUse = use;
    return true;
}

// An index of a word of tables `from`, in tables `to` (-1 when absent there).
int32_t carried(const LearnedTables* from, int32_t i, const LearnedTables* to) {
    if (!from || !to || i < 0 || i >= from->wordCount) return -1;
    return findWord(*to, from->words[i].text);
}

} // namespace

LearnedRead mergeLearnedWords(int language, const uint8_t* file, size_t fileSize, const uint8_t* base,
                              size_t baseSize, int64_t forgottenUpTo) {
    if (!isLanguage(language)) return LearnedRead::Foreign;
    LearnedTables* f = newTables();
    LearnedTables* b = newTables();
    LearnedTables* r = newTables();
    auto done = [&](LearnedRead verdict) {
        std::free(f);
        std::free(b);
        std::free(r);
        return verdict;
    };
    if (!f || !b || !r) return done(LearnedRead::Damaged);
    if (file) {
        const LearnedRead verdict = parseLearned(*f, language, file, fileSize);
        if (verdict != LearnedRead::Ok) return done(verdict);
    }
    // The base is this writer's own form; one that does not read is no base.
    if (base && parseLearned(*b, language, base, baseSize) != LearnedRead::Ok) clearTables(*b);
    // No tables: nothing changed since the base.
    const LearnedTables* m = learning.tables[language] ? learning.tables[language] : b;

    MergeFrame fr{b->clock, f->clock, 0, forgottenUpTo};
    fr.clock = f->clock + (m->clock > b->clock ? m->clock - b->clock : 0);

    // The words: the file's in its order, then this writer's new ones. More
    // than fit go by their weight, as a full table drops them.
    std::vector<LearnedWord> words;
    words.reserve(size_t(f->wordCount) + size_t(m->wordCount));
    LearnedWord w{};
    for (int32_t i = 0; i < f->wordCount; ++i) {
        const LearnedWord& fw = f->words[i];
        if (mergeWord(fr, &fw, wordIn(b, fw.text), wordIn(m, fw.text), &w)) words.push_back(w);
    }
    for (int32_t i = 0; i < m->wordCount; ++i) {
        const LearnedWord& mw = m->words[i];
        if (!wordIn(f, mw.text) && mergeWord(fr, nullptr, wordIn(b, mw.text), &mw, &w)) words.push_back(w);
    }
    r->clock = fr.clock;
    if (words.size() > size_t(LEARNED_WORD_CAPACITY)) {
        std::vector<uint64_t> weights(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            weights[i] = keepWeight(words[i], fr.clock, isFoldedListWord(language, words[i].text));
        std::vector<uint64_t> sorted = weights;
        std::nth_element(sorted.begin(), sorted.begin() + (words.size() - LEARNED_WORD_CAPACITY), sorted.end());
        const uint64_t least = sorted[words.size() - LEARNED_WORD_CAPACITY]; // the lightest that stays
        size_t above = 0;
        for (uint64_t v : weights) above += v > least;
        size_t equalsLeft = LEARNED_WORD_CAPACITY - above;
        std::vector<LearnedWord> kept;
        kept.reserve(LEARNED_WORD_CAPACITY);
        for (size_t i = 0; i < words.size(); ++i)
            if (weights[i] > least || (weights[i] == least && equalsLeft-- > 0)) kept.push_back(words[i]);
        words.swap(kept);
    }
    for (const LearnedWord& nw : words) {
        const int32_t i = r->wordCount++;
        r->words[i] = nw;
        r->words[i].listed = isFoldedListWord(language, nw.text);
        hashInsert(*r, i);
    }

    // The pairs of the words that stay, the same way.
    PairIndex fp, bp, mp;
    fp.build(f);
    bp.build(b);
    mp.build(m);
    struct NewPair {
        uint16_t previous, next;
        uint32_t count, lastUse;
    };
    std::vector<NewPair> pairs;
    auto addPair = [&](const LearnedTables* from, const LearnedPair& p, const LearnedPair* fPair, const LearnedPair* mPair) {
        const int32_t a = carried(from, p.previous, r), c = carried(from, p.next, r);
        if (a < 0 || c < 0) return;
        const LearnedPair* bPair = bp.find(from->words[p.previous].text, from->words[p.next].text);
        NewPair np{uint16_t(a), uint16_t(c), 0, 0};
        if (mergePair(fr, fPair, bPair, mPair, &np.count, &np.lastUse)) pairs.push_back(np);
    };
    for (int32_t p = 0; p < f->pairCount; ++p) {
        const LearnedPair& fPair = f->pairs[p];
        addPair(f, fPair, &fPair, mp.find(f->words[fPair.previous].text, f->words[fPair.next].text));
    }
    for (int32_t p = 0; p < m->pairCount; ++p) {
        const LearnedPair& mPair = m->pairs[p];
        if (!fp.find(m->words[mPair.previous].text, m->words[mPair.next].text)) addPair(m, mPair, nullptr, &mPair);
    }
    if (pairs.size() > size_t(LEARNED_PAIR_CAPACITY)) {
        // The lightest go first, the file's order kept among the rest.
        std::vector<size_t> order(pairs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto heavier = [&](size_t x, size_t y) {
            const uint64_t wx = weight(pairs[x].count, pairs[x].lastUse, fr.clock, KEEP_AGE);
            const uint64_t wy = weight(pairs[y].count, pairs[y].lastUse, fr.clock, KEEP_AGE);
            return wx != wy ? wx > wy : x < y;
        };
        std::nth_element(order.begin(), order.begin() + LEARNED_PAIR_CAPACITY, order.end(), heavier);
        order.resize(LEARNED_PAIR_CAPACITY);
        std::sort(order.begin(), order.end());
        std::vector<NewPair> kept;
        for (size_t i : order) kept.push_back(pairs[i]);
        pairs.swap(kept);
    }
    for (const NewPair& np : pairs) r->pairs[r->pairCount++] = LearnedPair{np.previous, np.next, np.count, np.lastUse};

    // Within the file's bounds again: counts halved, uses moved back.
    bool over = true;
    while (over) {
        over = false;
        for (int32_t i = 0; i < r->wordCount && !over; ++i) over = r->words[i].count > LEARNED_COUNT_MAX;
        for (int32_t p = 0; p < r->pairCount && !over; ++p) over = r->pairs[p].count > LEARNED_COUNT_MAX;
        if (over) halveCounts(*r);
    }
    while (r->clock > LEARNED_CLOCK_MAX) {
        const uint32_t back = r->clock / 2;
        for (int32_t i = 0; i < r->wordCount; ++i) r->words[i].lastUse = r->words[i].lastUse > back ? r->words[i].lastUse - back : 0;
        for (int32_t p = 0; p < r->pairCount; ++p) r->pairs[p].lastUse = r->pairs[p].lastUse > back ? r->pairs[p].lastUse - back : 0;
        r->clock -= back;
    }

    // What the state points at, found again by its words.
    const LearnedTables* old = learning.tables[language];
    if (old && engineSettings.language == language) {
        learning.previousWord = carried(old, learning.previousWord, r);
        learning.previousBeforeLast = carried(old, learning.previousBeforeLast, r);
    }
    if (old && learning.lastLanguage == language) {
        const int32_t lastPair = learning.lastPair;
        int32_t found = -1;
        if (lastPair >= 0 && lastPair < old->pairCount) {
            const int32_t a = carried(old, old->pairs[lastPair].previous, r), c = carried(old, old->pairs[lastPair].next, r);
            for (int32_t p = 0; p < r->pairCount && found < 0; ++p)
                if (r->pairs[p].previous == a && r->pairs[p].next == c) found = p;
        }
        learning.lastPair = found;
        learning.lastWord = carried(old, learning.lastWord, r);
    }
    std::free(learning.tables[language]);
    learning.tables[language] = r;
    r = nullptr;
    return done(LearnedRead::Ok);
}

void resetLearning() {
    for (LearnedTables*& t : learning.tables) std::free(t);
    learning = LearningState{};
}
