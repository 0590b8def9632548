// The personal dictionary's file can hold anything: a file of another
// program, one cut short, one changed by hand or by a failing disk. Reading
// it must stay inside the bytes, take it whole or not at all, and a file it
// takes must be exactly the one it would write (a file of the first version:
// the same words and pairs in the current form). Learning on top of what was
// read must keep the tables within their bounds and consistent, and what it
// then writes must read back. Two writers starting from the file and merged
// (as two keyboards saving in turn) must lose no count or kept mark, and a
// Forget on one side must not be undone by the other's merge.
//
// Input: one byte for the language, then the file's bytes. Seeds in
// seeds/fuzz_learned hold good files, whose checksum the fuzzer's changes
// mostly break; one input in four has its checksum made right again, so
// that the checks behind it are reached too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "predict/dictionary.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/typed.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "learned-file invariant broken: %s\n", what);
    std::abort();
}

void checkTables(int language) {
    const LearnedTables* t = learning.tables[language];
    if (!t) return;
    if (t->wordCount < 0 || t->wordCount > LEARNED_WORD_CAPACITY) fail("word count out of bounds");
    if (t->pairCount < 0 || t->pairCount > LEARNED_PAIR_CAPACITY) fail("pair count out of bounds");
    int32_t hashed = 0;
    for (int16_t h : t->hash) {
        if (h < -1 || h >= t->wordCount) fail("hash names no word");
        hashed += h >= 0;
    }
    if (hashed != t->wordCount) fail("hash and words differ in number");
    for (int32_t i = 0; i < t->wordCount; ++i) {
        const LearnedWord& w = t->words[i];
        int n = 0;
        while (n < WORD_SLOT_UNITS && w.text[n]) ++n;
        if (n == 0 || n >= WORD_SLOT_UNITS) fail("a word empty or unterminated");
        if (w.lastUse > t->clock) fail("a word used after the clock");
        if (w.starts > w.count) fail("a word starting more sentences than it was typed");
        char16_t folded[WORD_SLOT_UNITS];
        for (int k = 0; k <= n; ++k) folded[k] = w.text[k] >= u'A' && w.text[k] <= u'Z' ? char16_t(w.text[k] + 32) : w.text[k];
        if ((w.kept || w.count >= KNOWN_AFTER_TYPINGS) && !isLearnedWord(language, folded)) fail("a known word is not found");
    }
    for (int32_t p = 0; p < t->pairCount; ++p)
        if (t->pairs[p].previous >= t->wordCount || t->pairs[p].next >= t->wordCount) fail("a pair names no word");
}

// The words of a file form, by their lower-case form: count and kept mark.
struct Counted {
    uint32_t count;
    bool kept;
    bool operator==(const Counted& o) const { return count == o.count && kept == o.kept; }
};
std::map<std::u16string, Counted> countsOf(int language, const std::vector<uint8_t>& form) {
    std::map<std::u16string, Counted> counts;
    if (readLearnedWords(language, form.data(), form.size()) != LearnedRead::Ok) fail("a form written does not read");
    const LearnedTables* t = learning.tables[language];
    for (int32_t i = 0; t && i < t->wordCount; ++i) {
        std::u16string w(t->words[i].text);
        for (char16_t& c : w) c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        counts[w] = Counted{t->words[i].count, t->words[i].kept != 0};
    }
    return counts;
}

void typeFrom(const uint8_t* data, size_t size, size_t from, size_t to, char16_t first) {
    for (size_t i = from; i + 1 < to; i += 3) {
        char16_t w[8];
        const int n = 2 + data[i] % 5;
        w[0] = first;
        for (int k = 1; k < n; ++k) w[k] = char16_t(u'a' + data[(i + k) % size] % 4);
        w[n] = 0;
        learnFinishedWord(w, n);
        if (data[i + 1] % 7 == 0) learnKeptWord(w);
        if (data[i + 1] % 11 == 0) retractLastWord();
    }
}

// Two writers start from the file form f0, each learns on its own, one
// saves and the other merges into what it saved: every count is the sum of
// both writers' changes (unless the bound dropped or halved some), the
// result reads back as it is written, merging it again changes nothing, and
// a Forget on one side (before all the other's typing) leaves only its own.
void checkMerge(int language, const std::vector<uint8_t>& f0, const uint8_t* data, size_t size) {
    const std::map<std::u16string, Counted> base = countsOf(language, f0);
    // The other writer: the words of the input's first half.
    typeFrom(data, size, 1, size / 2 + 1, u'b');
    const std::vector<uint8_t> other = serializeLearnedWords(language);
    const std::map<std::u16string, Counted> otherCounts = countsOf(language, other);
    // This writer: the second half, then the merge.
    countsOf(language, f0);
    typeFrom(data, size, size / 2, size, u'a');
    const std::vector<uint8_t> mine = serializeLearnedWords(language);
    const std::map<std::u16string, Counted> mineCounts = countsOf(language, mine);
    if (mergeLearnedWords(language, other.data(), other.size(), f0.data(), f0.size()) != LearnedRead::Ok)
        fail("a merge refuses a file it wrote");
    checkTables(language);
    const std::vector<uint8_t> merged = serializeLearnedWords(language);
    if (merged.size() > MAX_LEARNED_FILE_BYTES) fail("a merge written beyond the bound");
    const std::map<std::u16string, Counted> mergedCounts = countsOf(language, merged);
    if (serializeLearnedWords(language) != merged) fail("a merge read back writes another");
    bool bounded = mergedCounts.size() >= size_t(LEARNED_WORD_CAPACITY);
    for (const auto& [w, c] : mergedCounts) bounded = bounded || c.count >= LEARNED_COUNT_MAX / 2;
    if (!bounded) {
        // The file's count, and this writer's change since the base where
        // it still has the word (one its full table dropped changes nothing).
        std::map<std::u16string, int64_t> want;
        std::map<std::u16string, bool> kept;
        for (const auto& [w, c] : otherCounts) {
            want[w] = c.count;
            kept[w] = c.kept;
        }
        for (const auto& [w, c] : mineCounts) {
            const auto b = base.find(w);
            want[w] += int64_t(c.count) - (b == base.end() ? 0 : b->second.count);
            kept[w] = kept[w] || (c.kept && (b == base.end() || !b->second.kept));
        }
        for (const auto& [w, c] : want) {
            const auto found = mergedCounts.find(w);
            const Counted got = found == mergedCounts.end() ? Counted{0, false} : found->second;
            if (got.count != (c < 0 ? 0 : c)) fail("a merge lost or made up a count");
            if (got.kept != kept[w]) fail("a merge lost or made up a kept mark");
        }
    }
    // Nothing new on either side: the merge is the file.
    countsOf(language, merged);
    if (mergeLearnedWords(language, merged.data(), merged.size(), merged.data(), merged.size()) != LearnedRead::Ok ||
        serializeLearnedWords(language) != merged)
        fail("merging a file into itself changes it");

    // The other writer forgets and learns; all of this writer's typing came before.
    resetLearning();
    typeFrom(data, size, 1, size / 3 + 1, u'c');
    const std::vector<uint8_t> forgot = serializeLearnedWords(language);
    const std::map<std::u16string, Counted> forgotCounts = countsOf(language, forgot);
    countsOf(language, mine);
    if (mergeLearnedWords(language, forgot.data(), forgot.size(), f0.data(), f0.size(), learnedClock(language)) !=
        LearnedRead::Ok)
        fail("a merge after a Forget refuses the file");
    checkTables(language);
    if (countsOf(language, serializeLearnedWords(language)) != forgotCounts) fail("a Forget elsewhere was undone");
}

} // namespace

namespace {
// The current form of a file of the first version.
std::vector<uint8_t> current(int language, const std::vector<uint8_t>& file) {
    readLearnedWords(language, file.data(), file.size());
    return serializeLearnedWords(language);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool listed = [] {
        const char words[] = "the\nand\nyang\ndan\nnight\n";
        parseWordList(0, reinterpret_cast<const uint8_t*>(words), sizeof words - 1);
        parseWordList(1, reinterpret_cast<const uint8_t*>(words), sizeof words - 1);
        return true;
    }();
    (void)listed;
    if (size < 1) return 0;
    resetLearning();
    engineSettings = EngineSettings{};
    const int language = data[0] & 1;
    engineSettings.language = language;
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 6) == 6 && file.size() >= 4) { // the checksum made right
        const uint32_t c = crc32(file.data(), file.size() - 4);
        for (int k = 0; k < 4; ++k) file[file.size() - 4 + k] = uint8_t(c >> (8 * k));
    }
    // An exact copy, so a read past the input is a read past the allocation.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(file.empty() ? 1 : file.size()));
    if (!file.empty()) std::copy(file.begin(), file.end(), bytes);
    const LearnedRead verdict = readLearnedWords(language, bytes, file.size());
    std::free(bytes);

    if (verdict != LearnedRead::Ok) {
        if (learnedWordCount(language) != 0 || learnedPairCount(language) != 0) fail("a refused file left words");
        return 0;
    }
    checkTables(language);
    if (file[4] == 1) {
        const int32_t words = learnedWordCount(language), pairs = learnedPairCount(language);
        const std::vector<uint8_t> current = serializeLearnedWords(language);
        if (readLearnedWords(language, current.data(), current.size()) != LearnedRead::Ok ||
            learnedWordCount(language) != words || learnedPairCount(language) != pairs)
            fail("a first-version file taken does not carry over");
    } else if (serializeLearnedWords(language) != file) {
        fail("a file taken is not the one it writes");
    }

    // Words made of the input's bytes typed on top of it, then a save and a read.
    for (size_t i = 1; i + 1 < size; i += 3) {
        char16_t w[8];
        const int n = 1 + data[i] % 6;
        for (int k = 0; k < n; ++k) w[k] = char16_t(u'a' + data[(i + k) % size] % 4);
        w[n] = 0;
        learnFinishedWord(w, n);
        if (data[i + 1] % 7 == 0) learnKeptWord(w);
        if (data[i + 1] % 11 == 0) retractLastWord();
    }
    checkTables(language);
    const std::vector<uint8_t> again = serializeLearnedWords(language);
    if (again.size() > MAX_LEARNED_FILE_BYTES) fail("a file written beyond the bound");
    if (readLearnedWords(language, again.data(), again.size()) != LearnedRead::Ok) fail("a file written does not read back");
    if (serializeLearnedWords(language) != again) fail("a file read back writes another");

    // Merged into nothing learned, a file is taken as it is.
    const std::vector<uint8_t> f0 = file[4] == 1 ? current(language, file) : file;
    resetLearning();
    if (mergeLearnedWords(language, f0.data(), f0.size(), nullptr, 0) != LearnedRead::Ok ||
        serializeLearnedWords(language) != f0)
        fail("a file merged into nothing is not the file");
    checkMerge(language, f0, data, size);
    return 0;
}
