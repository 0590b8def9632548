// The personal dictionary at its full size (LEARNED_WORD_CAPACITY words,
// LEARNED_PAIR_CAPACITY pairs) beside none at all, on the built-in English
// list: a letter's suggestions, the Space that ends a typo (the correction,
// the learning and the next-word suggestions), the Space that ends a word new
// to full tables (the eviction), reading and writing the full file. The
// tables are filled so that the keystrokes measured meet the most work: every
// learned word shares the typed prefix's first letter and the previous word
// has the most followers the completions look at.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "bench/bench_data.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/index.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fake.h"

namespace {

// The English list with its word index and its deletion index both built.
void loadEnglish() {
    bench::loadEnglish();
    findNearestWord(1, u"recieve", 2);
}

// "t" and three letters of a counter: new to the list, all beginning alike.
std::u16string made(int i) {
    std::u16string w = u"th";
    for (int k = 0; k < 3; ++k, i /= 26) w += char16_t(u'a' + i % 26);
    return w + u"zq";
}

void type(const std::u16string& w) {
    feedTypedText(w.c_str());
    endWord();
}

// Full tables: each made word typed twice (known), "the" before many of them.
std::vector<uint8_t> fullFile;
void fillLearned() {
    loadEnglish();
    resetLearning();
    resetTypedWord();
    engineSettings.learn = true;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < LEARNED_WORD_CAPACITY; ++i) {
            if (i % 2 == 0) type(u"the");
            type(made(i));
        }
    fullFile = serializeLearnedWords(1);
}

void setUp(bool learned) {
    static bool filled = false;
    if (learned && !filled) {
        fillLearned();
        filled = true;
    }
    loadEnglish();
    engineSettings.learn = learned;
    resetTypedWord();
    if (learned) readLearnedWords(1, fullFile.data(), fullFile.size());
    type(u"the");
}

const char* label(bool learned) { return learned ? "learned data full" : "no learned data"; }

void BM_LetterSuggestions(benchmark::State& state) {
    setUp(state.range(0) != 0);
    for (auto _ : state) {
        typedWord.typedLength = 0;
        feedTypedText(u"th");
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    }
    state.SetLabel(label(state.range(0) != 0));
}
BENCHMARK(BM_LetterSuggestions)->Arg(0)->Arg(1);

// Typo, correction, the word end's learning, the next word's suggestions.
void BM_SpaceAfterATypo(benchmark::State& state) {
    setUp(state.range(0) != 0);
    for (auto _ : state) {
        feedTypedText(u"recieve");
        TypingDecision d;
        benchmark::DoNotOptimize(autocorrectWord(1, &d));
        feedTypedChar(u' ');
        discardAutocorrectUndo();
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    }
    state.SetLabel(label(state.range(0) != 0));
}
BENCHMARK(BM_SpaceAfterATypo)->Arg(0)->Arg(1);

// A word the full tables do not hold: the weakest word and its pairs go.
void BM_SpaceAfterANewWord(benchmark::State& state) {
    setUp(state.range(0) != 0);
    int i = 0;
    for (auto _ : state) {
        const std::u16string w = made(LEARNED_WORD_CAPACITY + i++ % 10000);
        feedTypedText(w.c_str());
        TypingDecision d;
        benchmark::DoNotOptimize(autocorrectWord(1, &d));
        feedTypedChar(u' ');
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    }
    state.SetLabel(label(state.range(0) != 0));
}
BENCHMARK(BM_SpaceAfterANewWord)->Arg(0)->Arg(1);

void BM_ReadFullFile(benchmark::State& state) {
    setUp(true);
    for (auto _ : state) benchmark::DoNotOptimize(readLearnedWords(1, fullFile.data(), fullFile.size()));
    state.counters["file_bytes"] = double(fullFile.size());
    state.counters["table_bytes"] = double(sizeof(LearnedTables));
}
BENCHMARK(BM_ReadFullFile)->Unit(benchmark::kMicrosecond);

void BM_WriteFullFile(benchmark::State& state) {
    setUp(true);
    for (auto _ : state) benchmark::DoNotOptimize(serializeLearnedWords(1).size());
}
BENCHMARK(BM_WriteFullFile)->Unit(benchmark::kMicrosecond);

// A save's merge at the full size: the file read again and what this
// keyboard learned since (a word end) added to it.
void BM_MergeFullFile(benchmark::State& state) {
    setUp(true);
    for (auto _ : state) {
        state.PauseTiming();
        readLearnedWords(1, fullFile.data(), fullFile.size());
        type(made(3));
        state.ResumeTiming();
        benchmark::DoNotOptimize(mergeLearnedWords(1, fullFile.data(), fullFile.size(), fullFile.data(), fullFile.size()));
    }
}
BENCHMARK(BM_MergeFullFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
