// The first use after start-up, each sample in a fresh process: the first
// keystroke's suggestions, the first correction, and the loading of the
// dictionaries that start-up does before the window. Per-keystroke costs once
// warm are predict_bench's.
//
// The benchmark starts this program again for every iteration with
// --child=CASE. The child loads the dictionaries the way start-up does
// (the fake platform serves data/ as the executable's resources; the carried
// word indexes are mapped from data/wordindex_*.bin, file-backed as the
// executable's image is), times the one call of its case with a steady clock
// and prints the nanoseconds; the parent reports them as manual time: 21
// processes a case, as mean, median, spread and the slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/state.h"
#include "base/text.h"
#include "bench/bench_data.h"
#include "predict/langweight.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/settings.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fake.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define QP_BENCH_MMAP 1
#endif

namespace {

std::string selfPath;

using bench::dataPath;
using bench::readData;

// The carried index of a language, mapped read-only from its file.
void mapCarriedIndex(int language) {
#if defined(QP_BENCH_MMAP)
    const char* names[] = {"wordindex_id.bin", "wordindex_en.bin"};
    int fd = open(dataPath(names[language]).c_str(), O_RDONLY);
    if (fd < 0) return; // none made: the index is built on first use
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED && !adoptWordIndex(language, static_cast<const uint8_t*>(p), size_t(st.st_size)))
            std::fprintf(stderr, "first_bench: data/%s does not fit the list\n", names[language]);
    }
    close(fd);
#else
    (void)language;
#endif
}

// The executable's resources, which are there before it starts.
void placeResources() {
    fake::reset();
    resetDictionaries();
    fake::resources[resourceId(ResourceKind::Words, 0)] = readData("words_id.txt");
    fake::resources[resourceId(ResourceKind::Words, 1)] = readData("words_en.txt");
    fake::resources[resourceId(ResourceKind::Bigrams, 0)] = readData("bigrams_id.bin");
    fake::resources[resourceId(ResourceKind::Bigrams, 1)] = readData("bigrams_en.bin");
    fake::resources[resourceId(ResourceKind::KnownSet, 0)] = readData("known_id.bin");
    fake::resources[resourceId(ResourceKind::KnownSet, 1)] = readData("known_en.bin");
    fake::resources[resourceId(ResourceKind::SoundIndex, 1)] = readData("soundindex_en.bin");
}

// What start-up does with the dictionaries.
void startUp() {
    loadWordList(0);
    mapCarriedIndex(0);
    loadWordList(1);
    mapCarriedIndex(1);
    loadBigramTable(0);
    loadBigramTable(1);
    loadKnownSet(0);
    loadKnownSet(1);
    prepareLanguageWeights(); // the letter models, as start-up counts them
}

void setTyped(const char16_t* s) {
    u16copy(typedWord.typedChars, TYPED_WORD_MAX + 1, s);
    typedWord.typedLength = u16len(typedWord.typedChars);
    typedWord.previousWordIndex = -1;
}

// A first letter and a typo for each language; the child checks that the
// typo is corrected, so that the case measures a correction.
struct Language {
    const char* name;
    int language;
    const char16_t* letter;
    const char16_t* typo;
};
const Language LANGUAGES[] = {{"id", 0, u"s", u"tidka"}, {"en", 1, u"t", u"recieve"}};

using Clock = std::chrono::steady_clock;

int runChild(const std::string& which) {
    const std::string kind = which.substr(0, which.find('/'));
    const std::string lang = which.substr(which.find('/') + 1);
    const Language* l = nullptr;
    for (const auto& c : LANGUAGES)
        if (lang == c.name) l = &c;
    if (!l) return 2;

    placeResources();
    Clock::time_point t0 = Clock::now();
    startUp();
    Clock::time_point t1 = Clock::now();
    engineSettings = EngineSettings{};
    engineSettings.language = l->language;
    updateSuggestions(); // start-up's own, with nothing typed
    if (kind == "startup") {
        std::printf("%lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        return 0;
    }

    setTyped(l->letter);
    t0 = Clock::now();
    updateSuggestions();
    t1 = Clock::now();
    if (suggestions.suggestionTexts[0][0] == 0) return 3;
    if (kind == "correction") {
        // The user has typed letters before the first word ends.
        setTyped(l->typo);
        updateSuggestions();
        fake::clearTrace();
        t0 = Clock::now();
        TypingDecision d;
        autocorrectWord(1, &d);
        t1 = Clock::now();
        if (!autocorrectUndo.undoPending) return 4;
    } else if (kind != "suggestions") {
        return 2;
    }
    std::printf("%lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    return 0;
}

// One sample: a fresh process runs the case; its time in seconds, or < 0.
double sample(const std::string& which) {
    std::string cmd = "'" + selfPath + "' --child=" + which;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    long long ns = -1;
    if (std::fscanf(p, "%lld", &ns) != 1) ns = -1;
    if (pclose(p) != 0) ns = -1;
    return ns < 0 ? -1 : double(ns) * 1e-9;
}

void runFresh(benchmark::State& state, const std::string& which) {
    for (auto _ : state) {
        double s = sample(which);
        if (s < 0) {
            state.SkipWithError(("the child for " + which + " failed").c_str());
            break;
        }
        state.SetIterationTime(s);
    }
}

// One iteration is one process; the repetitions give the spread, the
// slowest of them included.
void freshSamples(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

void BM_FirstSuggestions(benchmark::State& state) {
    runFresh(state, std::string("suggestions/") + LANGUAGES[state.range(0)].name);
    state.SetLabel(LANGUAGES[state.range(0)].name);
}
BENCHMARK(BM_FirstSuggestions)->Arg(0)->Arg(1)->Apply(freshSamples)->Unit(benchmark::kMicrosecond);

void BM_FirstCorrection(benchmark::State& state) {
    runFresh(state, std::string("correction/") + LANGUAGES[state.range(0)].name);
    state.SetLabel(LANGUAGES[state.range(0)].name);
}
BENCHMARK(BM_FirstCorrection)->Arg(0)->Arg(1)->Apply(freshSamples)->Unit(benchmark::kMicrosecond);

// Start-up's part: both word lists and bigram tables, and taking the carried indexes.
void BM_StartupDictionaries(benchmark::State& state) {
    runFresh(state, "startup/en");
}
BENCHMARK(BM_StartupDictionaries)->Apply(freshSamples)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--child=", 8) == 0) return runChild(argv[1] + 8);
    selfPath = bench::ownPath(argv[0]);
    return bench::runBenchmarks(argc, argv);
}
