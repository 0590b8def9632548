// Per-keystroke cost of prediction on the built-in English list: completions
// for a common, a rare and an unmatched prefix, the correction search for a
// typical typo and for a long word with nothing in reach, and the edit
// distance. Each indexed lookup runs beside the plain scan of the list it
// replaces (the "Linear" rows), which gives the same answers. Where Hunspell
// is available, its suggestions for the same typos (Debian's en_US) run too,
// as the spelling reference a user would otherwise have.
//
// Key events go to the fake platform, which only records them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/state.h"
#include "bench/bench_data.h"
#include "base/text.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/settings.h"
#include "predict/index.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fake.h"
#include "tests/fake/reference_scans.h"

#if defined(QP_HAVE_HUNSPELL)
#include <hunspell/hunspell.h>
#endif

namespace {

// ------------------------------------------------------------------ set-up

using bench::loadEnglish;
using bench::readData;

void setTyped(const char16_t* s) {
    u16copy(typedWord.typedChars, TYPED_WORD_MAX + 1, s);
    typedWord.typedLength = u16len(typedWord.typedChars);
    typedWord.previousWordIndex = -1;
}

// The first typos of the development set (ASCII, lower case, 3+ letters).
std::vector<std::u16string> typoSet() {
    static std::vector<std::u16string> typos;
    if (!typos.empty()) return typos;
    auto data = readData("dev/typos_en.tsv");
    std::istringstream in(std::string(data.begin(), data.end()));
    std::string line;
    while (typos.size() < 200 && std::getline(in, line)) {
        std::string t = line.substr(0, line.find('\t'));
        bool ok = t.size() >= 3 && t.size() <= 31;
        for (char c : t) ok = ok && ((c >= 'a' && c <= 'z') || c == '\'');
        if (ok) typos.push_back(std::u16string(t.begin(), t.end()));
    }
    return typos;
}

// ------------------------------------------------------- the plain scans

int linearCompletions(const char16_t* prefix, int n, int32_t out[3]) {
    const WordList& l = wordLists[1];
    int count = 0;
    for (int i = 0; i < l.wordCount && count < 3; ++i) {
        int k = 0;
        while (k < n && l.word(i)[k] == prefix[k]) ++k;
        if (k == n) out[count++] = i;
    }
    return count;
}

// The known-word test and the search of a correction, scanning the list.
int linearCorrection(const char16_t* w) {
    const WordList& l = wordLists[1];
    for (int i = 0; i < l.wordCount; ++i)
        if (u16eq(l.word(i), w)) return -1;
    return linearNearest(1, w, u16len(w) <= 5 ? 1 : 2);
}

int indexedCorrection(const char16_t* w) {
    if (findExactWord(1, w) >= 0) return -1;
    int n = u16len(w);
    return findNearestWord(1, w, n <= 5 ? 1 : 2);
}

// --------------------------------------------------------------- benchmarks

const char16_t* const PREFIXES[] = {u"th", u"xyl", u"qzx"}; // common, rare, no match

void BM_Suggest(benchmark::State& state) {
    loadEnglish();
    const char16_t* p = PREFIXES[state.range(0)];
    setTyped(p);
    for (auto _ : state) {
        updateSuggestions();
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    }
    state.SetLabel(std::string(p, p + u16len(p)));
}
BENCHMARK(BM_Suggest)->DenseRange(0, 2);

// After "the", the word with the most followers: the completions look
// through up to MAX_SUGGESTED_SUCCESSORS of them first.
const char16_t* const AFTER_THE[] = {u"s", u"th", u"qzx"};

void BM_SuggestAfterThe(benchmark::State& state) {
    loadEnglish();
    const char16_t* p = AFTER_THE[state.range(0)];
    setTyped(p);
    typedWord.previousWordIndex = findExactWord(1, u"the");
    for (auto _ : state) {
        updateSuggestions();
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    }
    state.SetLabel("the " + std::string(p, p + u16len(p)));
}
BENCHMARK(BM_SuggestAfterThe)->DenseRange(0, 2);

void BM_SuggestLinear(benchmark::State& state) {
    loadEnglish();
    const char16_t* p = PREFIXES[state.range(0)];
    int32_t out[3];
    for (auto _ : state) benchmark::DoNotOptimize(linearCompletions(p, u16len(p), out));
    state.SetLabel(std::string(p, p + u16len(p)));
}
BENCHMARK(BM_SuggestLinear)->DenseRange(0, 2);

// A typical typo, a long word that has no word within two edits, a
// mid-length one with none (most of the list is of a length in its reach),
// and a six-letter one that shares strings with many words. correction_scan
// looks for the slowest words.
const char16_t* const CORRECTIONS[] = {u"recieve", u"qwertyuiopasdf", u"sterentian", u"sheses"};

void BM_Correction(benchmark::State& state) {
    loadEnglish();
    const char16_t* w = CORRECTIONS[state.range(0)];
    int r = indexedCorrection(w);
    for (auto _ : state) benchmark::DoNotOptimize(indexedCorrection(w));
    state.SetLabel(std::string(w, w + u16len(w)) + " -> " +
                   (r >= 0 ? std::string(wordLists[1].word(r), wordLists[1].word(r) + u16len(wordLists[1].word(r)))
                           : std::string("none")));
}
BENCHMARK(BM_Correction)->DenseRange(0, 3);

void BM_CorrectionLinear(benchmark::State& state) {
    loadEnglish();
    const char16_t* w = CORRECTIONS[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(linearCorrection(w));
    state.SetLabel(std::string(w, w + u16len(w)));
}
BENCHMARK(BM_CorrectionLinear)->DenseRange(0, 3);

// The engine's whole decision at Space: guards, search, the new word and
// its suggestions, the undo record.
void BM_AutocorrectWord(benchmark::State& state) {
    loadEnglish();
    for (auto _ : state) {
        setTyped(u"recieve");
        TypingDecision d;
        benchmark::DoNotOptimize(autocorrectWord(1, &d));
    }
}
BENCHMARK(BM_AutocorrectWord);

void BM_EditDistance(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(editDistance(u"recieve", u"receive", 2));
        benchmark::DoNotOptimize(editDistance(u"kitten", u"sitting", 2));
    }
}
BENCHMARK(BM_EditDistance);

// The same typo set through each way of correcting it; time per typo.
void BM_TypoSet(benchmark::State& state) {
    loadEnglish();
    auto typos = typoSet();
    for (auto _ : state)
        for (const auto& t : typos) {
            int r = state.range(0) == 0 ? indexedCorrection(t.c_str()) : linearCorrection(t.c_str());
            benchmark::DoNotOptimize(r);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(typos.size()));
    state.SetLabel(state.range(0) == 0 ? "index" : "linear");
}
BENCHMARK(BM_TypoSet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if defined(QP_HAVE_HUNSPELL)
void BM_TypoSetHunspell(benchmark::State& state) {
    Hunhandle* h = Hunspell_create("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    auto typos = typoSet();
    std::vector<std::string> narrow;
    for (const auto& t : typos) narrow.emplace_back(t.begin(), t.end());
    for (auto _ : state)
        for (const auto& t : narrow) {
            char** list = nullptr;
            int n = Hunspell_suggest(h, &list, t.c_str());
            benchmark::DoNotOptimize(n);
            Hunspell_free_list(h, &list, n);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(narrow.size()));
    state.SetLabel("hunspell suggest, en_US");
    Hunspell_destroy(h);
}
BENCHMARK(BM_TypoSetHunspell)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
