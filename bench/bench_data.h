// What the benchmarks share: the built-in data files read from the source
// tree, the English list and bigrams loaded once with the word index built,
// and a table of cases timed once per pass, as a user meets them.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/phonetic.h"
#include "predict/settings.h"
#include "tests/fake/fake.h"

#include <benchmark/benchmark.h>
#if defined(__linux__)
#include <unistd.h>
#endif

namespace bench {

// The benchmark's own executable, which first-use timings start afresh for
// each sample (argv0 where the system does not say).
inline std::string ownPath(const char* argv0) {
    std::string path = argv0;
#if defined(__linux__)
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) path.assign(buf, size_t(n));
#endif
    return path;
}

// Runs the registered benchmarks as a benchmark program's main does.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline std::string dataPath(const std::string& name) { return std::string(QP_SOURCE_DIR) + "/data/" + name; }

inline std::vector<uint8_t> readData(const std::string& name) {
    std::ifstream f(dataPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The English list and bigrams, loaded once; the first search builds the word index.
inline void loadEnglish() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    fake::reset();
    resetDictionaries();
    auto words = readData("words_en.txt");
    parseWordList(1, words.data(), words.size());
    buildSoundIndex(1); // as start-up takes the carried one
    auto bigrams = readData("bigrams_en.bin");
    parseBigramTable(1, bigrams.data(), bigrams.size());
    engineSettings = EngineSettings{};
    engineSettings.language = 1;
    int32_t out[3];
    findCompletions(1, u"a", 1, out);
}

// Whether the word typed is replaced at Space: a correction timed must be one
// that happens. Says so on stderr where it is not.
inline bool typedWordCorrected(const char* program) {
    TypingDecision d;
    const bool replaced = autocorrectWord(1, &d);
    discardAutocorrectUndo();
    if (!replaced) std::fprintf(stderr, "%s: the typed word is not corrected\n", program);
    return replaced;
}

// ------------------------------------------- timing as a user meets it

using Clock = std::chrono::steady_clock;

inline double nsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Runs input i of a case, its set-up first (untimed), and returns the
// nanoseconds of what the user waits for.
using TimedInput = std::function<double(size_t input)>;

// A row of a table: one case in each of its two columns (the indexed path
// and the plain scan it replaces, or a keystroke without and with learned
// data); either may be empty. A row of a set (200 typos) has one input each.
struct PassRow {
    std::string what;
    TimedInput side[2];
    size_t inputs = 1;
};

// The fastest pass of each input of each side of each row.
using PassFigures = std::vector<std::array<std::vector<double>, 2>>;

// Every input of every row is timed once a pass over the whole table, so the
// caches and branch predictors hold what the other cases left, as between a
// user's keystrokes, not what the same call left a moment ago; each keeps its
// fastest pass, so that other work on the machine does not make it look slow.
// A pass runs the first column's cases, then the second's, so that neither
// way warms the data of the other, and starts one row further on than the
// last, so that no case always comes first, after the slowest ones.
// beforePass puts back what the cases change (learned tables, say).
inline PassFigures fastestOfPasses(const std::vector<PassRow>& rows, int passes,
                                   const std::function<void()>& beforePass = {}) {
    PassFigures best(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (int s = 0; s < 2; ++s)
            if (rows[r].side[s]) best[r][s].assign(rows[r].inputs, 1e300);
    for (int pass = 0; pass < passes; ++pass) {
        if (beforePass) beforePass();
        for (int s = 0; s < 2; ++s)
            for (size_t k = 0; k < rows.size(); ++k) {
                const size_t r = (k + size_t(pass)) % rows.size();
                for (size_t i = 0; rows[r].side[s] && i < rows[r].inputs; ++i)
                    best[r][s][i] = std::min(best[r][s][i], rows[r].side[s](i));
            }
    }
    return best;
}

// --passes N, else the default.
inline int passesArgument(int argc, char** argv, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--passes") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

// The cheapest of many back-to-back clock reads: what every figure includes.
inline double clockCost() {
    double least = 1e300;
    for (int i = 0; i < 1000; ++i) least = std::min(least, nsSince(Clock::now()));
    return least;
}

inline std::string loadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

inline std::string microseconds(double ns) {
    const double us = ns / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, us < 10 ? "%.2f" : us < 100 ? "%.1f" : "%.0f", us);
    return text;
}

// One line a row: each side's mean over its inputs (a set's slowest input
// beside it) and the ratio of the second side to the first.
inline void printPassTable(const std::vector<PassRow>& rows, const PassFigures& best, int passes,
                           const char* first, const char* second) {
    std::printf("%d passes, each case once a pass, its fastest pass kept (a set: each input's); "
                "clock read %.0f ns, included; load average %s\n",
                passes, clockCost(), loadAverage().c_str());
    std::printf("%-58s %20s %20s %8s\n", "us", first, second, "ratio");
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string cell[2];
        double mean[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            const std::vector<double>& v = best[r][s];
            if (v.empty()) continue;
            for (double t : v) mean[s] += t / double(v.size());
            cell[s] = microseconds(mean[s]);
            if (v.size() > 1) cell[s] += " (slowest " + microseconds(*std::max_element(v.begin(), v.end())) + ")";
        }
        char ratio[16] = "";
        if (mean[0] > 0 && mean[1] > 0) std::snprintf(ratio, sizeof ratio, "%.3g", mean[1] / mean[0]);
        std::printf("%-58s %20s %20s %8s\n", rows[r].what.c_str(), cell[0].c_str(), cell[1].c_str(), ratio);
    }
}

} // namespace bench
