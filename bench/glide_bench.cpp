// The glide decoder's time per stroke: every word of both languages' dev
// texts drawn by the gesture simulator (tools/glidesim, its default noise
// model) on the full layout, both word lists and bigram tables loaded and the
// learned tables of both languages at their full size, decoded as the key
// area asks (languages weighed, previous word, learned words on).
//
// Each stroke is timed once per pass over the whole set, as a user meets it,
// and keeps its fastest pass; the figures are the slowest stroke, the mean
// and the median of those. Beside them, a plain scan: every word of both
// lists resampled and compared by location, without the pruning, on every
// 25th stroke.
//
// The first stroke after start-up runs in a fresh process each time
// (--child=first), with the dictionaries loaded as start-up loads them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/metrics.h"
#include "app/state.h"
#include "base/text.h"
#include "bench/bench_data.h"
#include "input/glide.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/glide.h"
#include "predict/index.h"
#include "predict/langweight.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "tests/fake/fake.h"
#include "tools/glidesim/simulate.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define QP_BENCH_MMAP 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
std::string selfPath;

struct Stroke {
    std::vector<GlidePoint> path;
    std::u16string previous;
    int language;
};

GlideLayout fullLayout() {
    app = KeyboardApp{};
    buildKeyTable();
    layoutSurface(windowWidth(), windowHeight());
    return glideLayoutFromKeys();
}

// Full learned tables for a language: words the list lacks, known (typed
// twice), with pairs between them.
void fillLearned(int language) {
    engineSettings.language = language;
    engineSettings.learn = true;
    resetTypedWord();
    auto made = [](int i) {
        std::u16string w = u"s";
        for (int k = 0; k < 4; ++k, i /= 26) w += char16_t(u'a' + i % 26);
        return w + u"n";
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < LEARNED_WORD_CAPACITY; ++i) {
            feedTypedText(made(i).c_str());
            endWord();
        }
}

std::vector<Stroke> strokes;
GlideLayout layout;

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    fake::reset();
    resetDictionaries();
    for (int l = 0; l < languageCount; ++l) {
        const std::string code = languageTable[l].code;
        auto words = bench::readData("words_" + code + ".txt");
        parseWordList(l, words.data(), words.size());
        auto bigrams = bench::readData("bigrams_" + code + ".bin");
        parseBigramTable(l, bigrams.data(), bigrams.size());
        findExactWord(l, u"a"); // the word index, carried in the program
    }
    prepareLanguageWeights();
    resetLearning();
    for (int l = 0; l < languageCount; ++l) fillLearned(l);
    layout = fullLayout();
    std::mt19937 random(1);
    NoiseModel noise;
    for (int l = 0; l < languageCount; ++l) {
        const auto bytes = bench::readData("dev/dev_" + std::string(languageTable[l].code) + ".txt");
        std::u16string word, previous;
        for (size_t i = 0; i <= bytes.size(); ++i) {
            const char c = i < bytes.size() ? char(bytes[i]) : ' ';
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') {
                word += char16_t(c);
                continue;
            }
            if (!word.empty() && word.size() < WORD_SLOT_UNITS) {
                Stroke s{simulateGesture(layout, word.c_str(), noise, random), previous, l};
                if (!s.path.empty()) strokes.push_back(s);
                previous = word;
            }
            word.clear();
            if (c == '.' || c == '!' || c == '?' || c == '\n') previous.clear();
        }
    }
}

GlideContext contextFor(const Stroke& s) {
    GlideContext c;
    engineSettings.language = s.language;
    languageWeightsFor(u"", 0, false, s.previous.empty(), c.languageWeights);
    c.previousWord = s.previous.empty() ? nullptr : s.previous.c_str();
    c.useLearned = true;
    return c;
}

double decodeSeconds(const Stroke& s) {
    const GlideContext c = contextFor(s);
    GlideCandidate out[GLIDE_CANDIDATES];
    const auto t0 = Clock::now();
    const int32_t n = decodeGlide(layout, s.path.data(), int32_t(s.path.size()), c, out, GLIDE_CANDIDATES);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(t1 - t0).count();
}

// Every stroke once a pass, fastest of the passes kept; reported as the
// slowest stroke (the iteration's time), with the mean and median beside.
void BM_GlideDevTexts(benchmark::State& state) {
    prepare();
    std::vector<double> best(strokes.size(), 1e9);
    for (auto _ : state) {
        for (size_t i = 0; i < strokes.size(); ++i) best[i] = std::min(best[i], decodeSeconds(strokes[i]));
        state.SetIterationTime(*std::max_element(best.begin(), best.end()));
    }
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : best) sum += v;
    state.counters["strokes"] = double(strokes.size());
    state.counters["mean_us"] = 1e6 * sum / double(best.size());
    state.counters["median_us"] = 1e6 * sorted[sorted.size() / 2];
    state.counters["slowest_us"] = 1e6 * sorted.back();
    state.SetLabel("slowest stroke of both dev texts, full learned data");
}
BENCHMARK(BM_GlideDevTexts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The plain scan: every word's template resampled and compared by location.
double plainScanSeconds(const Stroke& s) {
    const auto t0 = Clock::now();
    auto resample = [](const GlidePoint* p, int32_t n, GlidePoint out[GLIDE_SAMPLES]) {
        std::vector<float> at(size_t(n), 0.0f);
        for (int32_t i = 1; i < n; ++i) at[i] = at[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
        int32_t seg = 1;
        for (int k = 0; k < GLIDE_SAMPLES; ++k) {
            const float want = at[n - 1] * float(k) / float(GLIDE_SAMPLES - 1);
            while (seg < n - 1 && at[seg] < want) ++seg;
            const float len = n > 1 ? at[seg] - at[seg - 1] : 0.0f;
            const float t = len > 0 ? (want - at[seg - 1]) / len : 0.0f;
            out[k] = n > 1 ? GlidePoint{p[seg - 1].x + (p[seg].x - p[seg - 1].x) * t, p[seg - 1].y + (p[seg].y - p[seg - 1].y) * t}
                           : p[0];
        }
    };
    GlidePoint stroke[GLIDE_SAMPLES];
    resample(s.path.data(), int32_t(s.path.size()), stroke);
    float bestScore = 1e30f;
    for (int l = 0; l < languageCount; ++l)
        for (int32_t i = 0; i < wordLists[l].wordCount; ++i) {
            GlidePoint t[WORD_SLOT_UNITS], r[GLIDE_SAMPLES];
            const int32_t n = glideTemplate(layout, wordLists[l].word(i), t);
            if (n == 0) continue;
            resample(t, n, r);
            float d = 0;
            for (int k = 0; k < GLIDE_SAMPLES; ++k) d += std::hypot(stroke[k].x - r[k].x, stroke[k].y - r[k].y);
            bestScore = std::min(bestScore, d);
        }
    benchmark::DoNotOptimize(bestScore);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_GlidePlainScan(benchmark::State& state) {
    prepare();
    std::vector<double> best;
    for (size_t i = 0; i < strokes.size(); i += 25) best.push_back(1e9);
    for (auto _ : state) {
        for (size_t i = 0, k = 0; i < strokes.size(); i += 25, ++k) best[k] = std::min(best[k], plainScanSeconds(strokes[i]));
        state.SetIterationTime(*std::max_element(best.begin(), best.end()));
    }
    double sum = 0;
    for (double v : best) sum += v;
    state.counters["mean_us"] = 1e6 * sum / double(best.size());
    state.SetLabel("every word of both lists, no pruning, every 25th stroke");
}
BENCHMARK(BM_GlidePlainScan)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ first use

#if defined(QP_BENCH_MMAP)
void mapCarriedIndex(int language) {
    const std::string name = "wordindex_" + std::string(languageTable[language].code) + ".bin";
    int fd = open(bench::dataPath(name).c_str(), O_RDONLY);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) adoptWordIndex(language, static_cast<const uint8_t*>(p), size_t(st.st_size));
    }
    close(fd);
}
#else
void mapCarriedIndex(int) {}
#endif

// A fresh process: the dictionaries as start-up loads them, then the first
// stroke ("hello" after "say", English) timed.
int runChild() {
    fake::reset();
    resetDictionaries();
    for (int l = 0; l < languageCount; ++l) {
        const std::string code = languageTable[l].code;
        fake::resources[resourceId(ResourceKind::Words, l)] = bench::readData("words_" + code + ".txt");
        fake::resources[resourceId(ResourceKind::Bigrams, l)] = bench::readData("bigrams_" + code + ".bin");
    }
    for (int l = 0; l < languageCount; ++l) {
        loadWordList(l);
        mapCarriedIndex(l);
        loadBigramTable(l);
    }
    prepareLanguageWeights();
    const GlideLayout l = fullLayout();
    std::mt19937 random(7);
    const std::vector<GlidePoint> path = simulateGesture(l, u"hello", NoiseModel{}, random);
    GlideContext c;
    engineSettings.language = 1;
    languageWeightsFor(u"", 0, false, false, c.languageWeights);
    c.previousWord = u"say";
    c.useLearned = true;
    GlideCandidate out[GLIDE_CANDIDATES];
    const auto t0 = Clock::now();
    const int32_t n = decodeGlide(l, path.data(), int32_t(path.size()), c, out, GLIDE_CANDIDATES);
    const auto t1 = Clock::now();
    if (n == 0 || std::u16string(out[0].word) != u"hello") return 3;
    std::printf("%lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    return 0;
}

void BM_FirstGlide(benchmark::State& state) {
    for (auto _ : state) {
        FILE* p = popen(("'" + selfPath + "' --child=first").c_str(), "r");
        long long ns = -1;
        if (!p || std::fscanf(p, "%lld", &ns) != 1) ns = -1;
        if (p && pclose(p) != 0) ns = -1;
        if (ns < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(double(ns) * 1e-9);
    }
    state.SetLabel("first stroke after start-up, a fresh process each");
}
BENCHMARK(BM_FirstGlide)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--child=first") == 0) return runChild();
    selfPath = bench::ownPath(argv[0]);
    return bench::runBenchmarks(argc, argv);
}
