// Start-up cost of the dictionaries: parsing a 60,000-line list, and the
// successor lookup that next-word prediction runs after every word.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/state.h"
#include "bench/bench_data.h"
#include "predict/dictionary.h"
#include "tests/fake/fake.h"

using bench::readData;

static void BM_ParseEnglishList(benchmark::State& state) {
    auto data = readData("words_en.txt");
    for (auto _ : state) {
        resetDictionaries();
        benchmark::DoNotOptimize(parseWordList(1, data.data(), data.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    resetDictionaries();
}
BENCHMARK(BM_ParseEnglishList)->Unit(benchmark::kMillisecond);

static void BM_FindSuccessors(benchmark::State& state) {
    fake::reset();
    resetDictionaries();
    auto words = readData("words_en.txt");
    parseWordList(1, words.data(), words.size());
    auto bigrams = readData("bigrams_en.bin");
    parseBigramTable(1, bigrams.data(), bigrams.size());
    int32_t out[MAX_SUCCESSORS];
    int32_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findSuccessors(1, p, out));
        p = (p + 97) % 5000; // spread over the frequent words
    }
    resetDictionaries();
}
BENCHMARK(BM_FindSuccessors);

BENCHMARK_MAIN();
