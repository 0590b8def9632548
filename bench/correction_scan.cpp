// Looks for the slowest keystrokes of prediction: every typo of the typo
// file, 20,000 made-up words of 3 to 16 letters (common letters more often)
// and a variant of every seventh list word are typed as a user types them,
// letter by letter (each letter's suggestions, the correction shown while
// the word is typed) and ended by a Space (the correction, the record's
// update, the next suggestions), after the most frequent word. Every
// language is loaded as the program loads it, with both languages weighed
// at once (Mixed) unless --no-mixed. Each word is typed once per pass over
// the whole set, as a user meets it, not again and again warm; a keystroke's
// time is the fastest of its passes, so that other work on the machine does
// not make a word look slow. Prints the slowest keystrokes (a letter's and
// the Space's) and the medians, and the nearest-word search alone beside
// them.
//
//   correction_scan [en|id] [--learn] [--no-mixed] [--no-pause] [--passes N] [--word W]
//
// With --no-pause no pause comes between the letters (a fast typist): the
// correction is worked out at the Space.
//
// With --learn the personal dictionary is filled to its bound first (one
// untimed pass learning every word) and goes on learning in the passes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/langweight.h"
#include "predict/languages.h"
#include "predict/learned.h"
#include "predict/phonetic.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

std::string narrow(const std::u16string& w) { return std::string(w.begin(), w.end()); }

} // namespace

int main(int argc, char** argv) {
    std::string lang = "en";
    bool learn = false, mixed = true;
    bool pauses = true; // --no-pause: a fast typist, no pause between letters
    std::string only; // --word W: that word alone, to look at it
    int passes = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--learn") learn = true;
        else if (a == "--no-mixed") mixed = false;
        else if (a == "--no-pause") pauses = false;
        else if (a == "--passes" && i + 1 < argc) passes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--word" && i + 1 < argc) only = argv[++i];
        else lang = a;
    }
    const std::string data = std::string(QP_SOURCE_DIR) + "/data/";
    const int language = languageByCode(lang.c_str());
    if (language < 0) {
        std::fprintf(stderr, "correction_scan: no language %s\n", lang.c_str());
        return 1;
    }
    // Every language as the program loads it: list, sound index (for a
    // language whose rules have one), pairs and known spellings, each
    // language's own rules part of the keystroke.
    static std::string held[LANGUAGE_CAPACITY][3];
    for (int l = 0; l < languageCount; ++l) {
        const std::string code = languageTable[l].code;
        std::string& words = held[l][0];
        words = readFile(data + "words_" + code + ".txt");
        if (parseWordList(l, reinterpret_cast<const uint8_t*>(words.data()), words.size()) == 0 && l == language) {
            std::fprintf(stderr, "correction_scan: no word list for %s\n", code.c_str());
            return 1;
        }
        buildSoundIndex(l);
        held[l][1] = readFile(data + "bigrams_" + code + ".bin");
        parseBigramTable(l, reinterpret_cast<const uint8_t*>(held[l][1].data()), held[l][1].size());
        held[l][2] = readFile(data + "known_" + code + ".bin");
        if (!held[l][2].empty())
            adoptKnownSet(l, reinterpret_cast<const uint8_t*>(held[l][2].data()), held[l][2].size(), false);
    }
    engineSettings = EngineSettings{};
    engineSettings.language = language;
    engineSettings.learn = learn;
    engineSettings.mixed = mixed;
    auto start = std::chrono::steady_clock::now();
    prepareLanguageWeights();
    findNearestWord(language, u"teh", 1); // builds the index
    for (int other = 0; other < languageCount; ++other) findExactWord(other, u"teh"); // and the others' lists
    std::printf("indexes and letter models built in %.1f ms\n", microseconds(std::chrono::steady_clock::now() - start) / 1000);

    std::vector<std::u16string> probes;
    std::istringstream typos(readFile(data + "dev/typos_en.tsv"));
    for (std::string line; std::getline(typos, line);) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) probes.emplace_back(line.begin(), line.begin() + tab);
    }
    std::mt19937 rng(3);
    const char* letters = "etaoinshrdlucmfwypvbgkqjxz"; // roughly by frequency
    for (int i = 0; i < 20000; ++i) {
        std::u16string w;
        for (int k = 0, len = 3 + int(rng() % 14); k < len; ++k)
            w += char16_t(letters[std::min<unsigned>(25, (rng() % 26) * (rng() % 26) / 25)]);
        probes.push_back(w);
    }
    for (int i = 0; i < wordLists[language].wordCount; i += 7) {
        std::u16string w = wordLists[language].word(i);
        if (w.size() >= 3) probes.push_back(w + u"s" + w.substr(0, 1));
    }
    std::vector<std::u16string> words;
    if (!only.empty()) probes.assign(1, std::u16string(only.begin(), only.end()));
    for (const std::u16string& p : probes)
        if (p.size() >= 3 && p.size() <= 31 && findExactWord(language, p.c_str()) < 0) words.push_back(p);

    // One word typed as a user types it; the time of each letter and of the Space.
    // After each letter a pause shows the correction Space would make (its own
    // event, timed apart as previewTimes).
    auto typeWord = [&](const std::u16string& w, double* letterTimes, double* previewTimes, double* spaceTime) {
        resetTypedWord();
        feedTypedText(wordLists[language].word(0)); // after the most frequent word: the most successors to weigh
        feedTypedChar(u' ');
        for (size_t i = 0; i < w.size(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            feedTypedChar(w[i]);
            letterTimes[i] = microseconds(std::chrono::steady_clock::now() - t0);
            t0 = std::chrono::steady_clock::now();
            if (pauses) showCorrectionPreview();
            previewTimes[i] = microseconds(std::chrono::steady_clock::now() - t0);
        }
        TypingDecision d;
        auto t0 = std::chrono::steady_clock::now();
        autocorrectWord(1, &d);
        feedTypedChar(u' ');
        *spaceTime = microseconds(std::chrono::steady_clock::now() - t0);
        discardAutocorrectUndo();
    };
    // Full learned data: made-up words of their own (not the probes, which
    // would be known the second time), each typed twice after another, so
    // that words and pairs reach their bounds; every pass starts from it.
    std::vector<uint8_t> full;
    if (learn) {
        std::mt19937 made(11);
        std::u16string previous = u"the";
        for (int i = 0; i < 3 * LEARNED_WORD_CAPACITY; ++i) {
            std::u16string w;
            for (int k = 0, len = 4 + int(made() % 7); k < len; ++k) w += char16_t(u'a' + made() % 26);
            for (int twice = 0; twice < 2; ++twice) {
                feedTypedText(previous.c_str());
                feedTypedChar(u' ');
                feedTypedText(w.c_str());
                feedTypedChar(u' ');
            }
            previous = w;
        }
        full = serializeLearnedWords(language);
        std::printf("learned data: %d words, %d pairs\n", learnedWordCount(language), learnedPairCount(language));
    }

    std::vector<double> nearest(words.size(), 1e18), space(words.size(), 1e18);
    std::vector<std::vector<double>> letter(words.size()), preview(words.size());
    for (size_t k = 0; k < words.size(); ++k) {
        letter[k].assign(words[k].size(), 1e18);
        preview[k].assign(words[k].size(), 1e18);
    }
    for (int pass = 0; pass < passes; ++pass) {
        if (learn) readLearnedWords(language, full.data(), full.size());
        for (size_t k = 0; k < words.size(); ++k) {
            const std::u16string& w = words[k];
            auto t0 = std::chrono::steady_clock::now();
            findNearestWord(language, w.c_str(), w.size() <= 5 ? 1 : 2);
            nearest[k] = std::min(nearest[k], microseconds(std::chrono::steady_clock::now() - t0));
            double letterTimes[32], previewTimes[32], spaceTime;
            typeWord(w, letterTimes, previewTimes, &spaceTime);
            for (size_t i = 0; i < w.size(); ++i) {
                letter[k][i] = std::min(letter[k][i], letterTimes[i]);
                preview[k][i] = std::min(preview[k][i], previewTimes[i]);
            }
            space[k] = std::min(space[k], spaceTime);
        }
    }

    if (!only.empty()) {
        for (size_t i = 0; i < letter[0].size(); ++i)
            std::printf("letter %zu: %.1f us, its pause %.1f us\n", i + 1, letter[0][i], preview[0][i]);
        std::printf("space: %.1f us\n", space[0]);
    }
    // Each word's slowest letter, and all keystrokes' median.
    std::vector<std::pair<double, size_t>> byNearest, byLetter, byPreview, bySpace;
    std::vector<double> all;
    for (size_t k = 0; k < words.size(); ++k) {
        byNearest.emplace_back(nearest[k], k);
        bySpace.emplace_back(space[k], k);
        byLetter.emplace_back(*std::max_element(letter[k].begin(), letter[k].end()), k);
        byPreview.emplace_back(*std::max_element(preview[k].begin(), preview[k].end()), k);
        all.insert(all.end(), letter[k].begin(), letter[k].end());
        all.insert(all.end(), preview[k].begin(), preview[k].end());
        all.push_back(space[k]);
    }
    for (auto* v : {&byNearest, &byLetter, &byPreview, &bySpace}) std::sort(v->rbegin(), v->rend());
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    std::vector<double> spaces(space), nearests(nearest);
    std::printf("words %zu, keystrokes %zu, %d passes, %s\n", words.size(), all.size(), passes,
                mixed ? "both languages at once" : "one language");
    std::printf("  nearest word alone        slowest letter           slowest pause's preview   the Space that ends it\n");
    for (size_t i = 0; i < 5 && i < words.size(); ++i)
        std::printf("%7.1f us  %-14s  %7.1f us  %-14s  %7.1f us  %-14s  %7.1f us  %s\n", byNearest[i].first,
                    narrow(words[byNearest[i].second]).c_str(), byLetter[i].first,
                    narrow(words[byLetter[i].second]).c_str(), byPreview[i].first,
                    narrow(words[byPreview[i].second]).c_str(), bySpace[i].first,
                    narrow(words[bySpace[i].second]).c_str());
    std::printf("median: nearest %.2f us, every event %.2f us, Space %.2f us\n", median(nearests), median(all),
                median(spaces));
    std::printf("slowest event %.1f us; over 50 us: %ld of %zu\n",
                std::max({byLetter[0].first, byPreview[0].first, bySpace[0].first}),
                long(std::count_if(all.begin(), all.end(), [](double t) { return t > 50.0; })), all.size());
    return 0;
}
