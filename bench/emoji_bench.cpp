// The emoji panel's costs as the user meets them:
//   - a search keystroke: a letter typed into the search's field, which
//     searches every entry's names and keywords in both languages and makes
//     the panel's list again; every prefix of a set of Indonesian and English
//     queries, each timed once per pass, the minimum over the passes kept,
//     reported as the slowest and the median keystroke;
//   - the emoji suggestion's share of a keystroke: the slot made again after
//     a letter (the language weights asked, the keyword looked up), with the
//     languages weighed one at a time and mixed;
//   - the first use in a fresh process: the file taken from the executable's
//     resources, the glyph test of every entry against the fonts' character
//     maps, and the panel opened on its first tab.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/state.h"
#include "base/text.h"
#include "bench/bench_data.h"
#include "emoji/emojidata.h"
#include "emoji/panel.h"
#include "input/emojisuggest.h"
#include "predict/engine.h"
#include "predict/langweight.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "surface/render.h"
#include "tests/fake/fake.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
std::string selfPath;

double nsSince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

const std::vector<uint8_t>& emojiBytes() {
    static const std::vector<uint8_t> b = bench::readData("emoji.bin");
    return b;
}

void adopt() {
    if (!adoptEmojiData(emojiBytes().data(), emojiBytes().size())) std::abort();
}

// Queries people type, in both languages; each of their prefixes is a keystroke.
const char16_t* const QUERIES[] = {
    u"tawa", u"senyum", u"sedih", u"cinta", u"hati", u"kucing", u"makan", u"bendera", u"api", u"marah",
    u"laugh", u"smile", u"heart", u"fire", u"thumbs", u"cat", u"flag", u"party", u"sun", u"tears",
};

// The minimum of each case over the passes, then the slowest and the median of those minimums.
void report(benchmark::State& state, std::vector<double>& best) {
    std::sort(best.begin(), best.end());
    state.counters["slowest_us"] = best.back() / 1000.0;
    state.counters["median_us"] = best[best.size() / 2] / 1000.0;
    state.counters["cases"] = double(best.size());
}

constexpr int PASSES = 15;

void BM_EmojiSearchKeystroke(benchmark::State& state) {
    fake::reset();
    adopt();
    resetEmojiPanel();
    std::vector<double> best;
    for (auto _ : state) {
        best.clear();
        for (int pass = 0; pass < PASSES; ++pass) {
            size_t c = 0;
            for (const char16_t* q : QUERIES) {
                startEmojiSearch();
                for (int i = 0; q[i]; ++i, ++c) {
                    Clock::time_point t0 = Clock::now();
                    addSearchLetter(q[i]);
                    const double ns = nsSince(t0);
                    if (c >= best.size()) best.push_back(ns);
                    else best[c] = std::min(best[c], ns);
                }
            }
        }
    }
    report(state, best);
}
BENCHMARK(BM_EmojiSearchKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

// The slot after each prefix of words that are keywords and words that are not.
void BM_EmojiSuggestionPerKeystroke(benchmark::State& state) {
    const bool mixed = state.range(0) != 0;
    bench::loadEnglish();
    auto words = bench::readData("words_id.txt");
    parseWordList(0, words.data(), words.size());
    adopt();
    resetEmojiPanel();
    app.emojiSuggestEnabled = 1;
    engineSettings.mixed = mixed;
    app.mixedEnabled = mixed;
    engineSettings.language = app.language = 0;
    prepareLanguageWeights();
    const char16_t* const typed[] = {u"senyum", u"tertawa", u"makan", u"kemarin", u"love", u"fire", u"because"};
    std::vector<double> best;
    for (auto _ : state) {
        best.clear();
        for (int pass = 0; pass < PASSES; ++pass) {
            size_t c = 0;
            for (const char16_t* w : typed) {
                for (int n = 1; w[n - 1]; ++n, ++c) {
                    for (int i = 0; i < n; ++i) typedWord.typedChars[i] = w[i];
                    typedWord.typedChars[n] = 0;
                    typedWord.typedLength = n;
                    Clock::time_point t0 = Clock::now();
                    updateEmojiSuggestion();
                    const double ns = nsSince(t0);
                    if (c >= best.size()) best.push_back(ns);
                    else best[c] = std::min(best[c], ns);
                }
            }
        }
    }
    report(state, best);
    state.SetLabel(mixed ? "both languages weighed" : "the main language");
}
BENCHMARK(BM_EmojiSuggestionPerKeystroke)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------- first use

int runChild() {
    fake::reset();
    fake::resources[EMOJI_RESOURCE] = emojiBytes();
    Clock::time_point t0 = Clock::now();
    loadEmojiData();
    createFonts(); // the emoji face chosen, every entry's glyphs tested
    openEmojiPanel();
    const double ns = nsSince(t0);
    int32_t entry = -1, tone = 0;
    if (!emojiOnSlot(0, &entry, &tone)) return 3;
    std::printf("%lld\n", (long long)ns);
    return 0;
}

double sample() {
    std::string cmd = "'" + selfPath + "' --child";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    long long ns = -1;
    if (std::fscanf(p, "%lld", &ns) != 1) ns = -1;
    if (pclose(p) != 0) ns = -1;
    return ns < 0 ? -1 : double(ns) * 1e-9;
}

void BM_EmojiFirstUse(benchmark::State& state) {
    for (auto _ : state) {
        const double s = sample();
        if (s < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_EmojiFirstUse)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--child") == 0) return runChild();
    selfPath = bench::ownPath(argv[0]);
    return bench::runBenchmarks(argc, argv);
}
