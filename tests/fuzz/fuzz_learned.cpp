// The personal dictionary's file can hold anything: a file of another
// program, one cut short, one changed by hand or by a failing disk. Reading
// it must stay inside the bytes, take it whole or not at all, and a file it
// takes must be exactly the one it would write (a file of the first version:
// the same words and pairs in the current form). Learning on top of what was
// read must keep the tables within their bounds and consistent, and what it
// then writes must read back.
//
// Input: one byte for the language, then the file's bytes. Seeds in
// seeds/fuzz_learned hold good files, whose checksum the fuzzer's changes
// mostly break; one input in four has its checksum made right again, so
// that the checks behind it are reached too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    return 0;
}
