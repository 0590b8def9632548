// What the benchmarks share: the built-in data files read from the source
// tree, and the English list and bigrams loaded once with the word index built.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

} // namespace bench
