// The personal dictionary at its full size (LEARNED_WORD_CAPACITY words,
// LEARNED_PAIR_CAPACITY pairs) beside none at all, on the built-in English
// list: a letter's suggestions, the Space that ends a typo (the correction,
// the learning and the next-word suggestions), the Space that ends a word new
// to full tables (the eviction), reading and writing the full file. The
// tables are filled so that the keystrokes measured meet the most work: every
// learned word shares the typed prefix's first letter and the previous word
// has the most followers the completions look at.
//
// Every case is timed once per pass over the whole table, as a user meets it,
// and keeps its fastest pass; each pass starts from the full file:
//
//   learned_bench [--passes N]
#include <benchmark/benchmark.h>

#include <cstdio>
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

using bench::Clock;
using bench::nsSince;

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

// What the user typed before the keystroke measured: "the" and a Space.
void setUp(bool learned) {
    engineSettings.learn = learned;
    resetTypedWord();
    type(u"the");
}

// The keystroke: the letters after "the" shown at once, the update alone.
bench::TimedInput letterSuggestions(bool learned) {
    return [=](size_t) {
        setUp(learned);
        const Clock::time_point t0 = Clock::now();
        feedTypedText(u"th");
        const double ns = nsSince(t0);
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
        return ns;
    };
}

// The Space after w (typed before, untimed): the correction, the word end's
// learning, the next word's suggestions.
double spaceAfter(const char16_t* w) {
    feedTypedText(w);
    const Clock::time_point t0 = Clock::now();
    TypingDecision d;
    benchmark::DoNotOptimize(autocorrectWord(1, &d));
    feedTypedChar(u' ');
    const double ns = nsSince(t0);
    benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
    discardAutocorrectUndo();
    return ns;
}

bench::TimedInput spaceAfterATypo(bool learned) {
    return [=](size_t) {
        setUp(learned);
        return spaceAfter(u"recieve");
    };
}

// A word the full tables do not hold: the weakest word and its pairs go.
// Each time another, so that the engine's last decision does not answer.
bench::TimedInput spaceAfterANewWord(bool learned) {
    return [=](size_t) {
        static int fresh = 0;
        setUp(learned);
        return spaceAfter(made(LEARNED_WORD_CAPACITY + fresh++ % 10000).c_str());
    };
}

double readFullFile(size_t) {
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(readLearnedWords(1, fullFile.data(), fullFile.size()));
    return nsSince(t0);
}

double writeFullFile(size_t) {
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(serializeLearnedWords(1).size());
    return nsSince(t0);
}

// A save's merge at the full size: the file read again and what this
// keyboard learned since (a word end) added to it.
double mergeFullFile(size_t) {
    readLearnedWords(1, fullFile.data(), fullFile.size());
    setUp(true);
    type(made(3));
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(mergeLearnedWords(1, fullFile.data(), fullFile.size(), fullFile.data(), fullFile.size()));
    return nsSince(t0);
}

} // namespace

int main(int argc, char** argv) {
    const int passes = bench::passesArgument(argc, argv, 21);
    fillLearned();
    setUp(true);
    feedTypedText(u"recieve");
    if (!bench::typedWordCorrected("learned_bench")) return 1;
    const std::string bytes = std::to_string(fullFile.size()) + " bytes";
    const std::vector<bench::PassRow> rows = {
        {"a letter's suggestions (\"th\" after \"the\")", {letterSuggestions(false), letterSuggestions(true)}},
        {"Space after a typo (recieve)", {spaceAfterATypo(false), spaceAfterATypo(true)}},
        {"Space after a word new to the full tables", {spaceAfterANewWord(false), spaceAfterANewWord(true)}},
        {"reading the full file (" + bytes + ")", {{}, readFullFile}},
        {"writing it", {{}, writeFullFile}},
        {"a save's merge of the file read again", {{}, mergeFullFile}},
    };
    // Every pass starts from the full tables.
    const auto full = [] { readLearnedWords(1, fullFile.data(), fullFile.size()); };
    bench::printPassTable(rows, bench::fastestOfPasses(rows, passes, full), passes, "no learned data",
                          "learned data full");
    std::printf("tables of one language: %zu bytes\n", sizeof(LearnedTables));
    return 0;
}
