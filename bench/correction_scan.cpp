// Looks for the slowest correction search: every typo of the typo file, 20,000
// made-up words of 3 to 16 letters (common letters more often) and a variant
// of every seventh list word are searched as autocorrect would search them,
// each timed as the fastest of five runs so that other work on the machine
// does not make a word look slow. Prints the slowest words and the median,
// of the search for the nearest word alone and, beside it, of the whole
// keystroke that ends the word: the correction's choice among all the
// candidates (slip costs, frequency, the previous word's successors), the
// record's update and the next suggestions.
//
//   correction_scan [en|id] [--learn]
//
// With --learn the personal dictionary learns every word ended, so that it
// fills to its bound as the scan goes on.
#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "predict/phonetic.h"
#include "predict/settings.h"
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

} // namespace

int main(int argc, char** argv) {
    const std::string lang = argc > 1 ? argv[1] : "en";
    const std::string data = std::string(QP_SOURCE_DIR) + "/data/";
    // Each list in its own language's place, both loaded as the program does:
    // the language's own rules (Indonesian word forms) and the other list's
    // words are part of the keystroke.
    const int language = languageByCode(lang.c_str());
    if (language < 0) {
        std::fprintf(stderr, "correction_scan: no language %s\n", lang.c_str());
        return 1;
    }
    std::string words = readFile(data + "words_" + lang + ".txt");
    if (parseWordList(language, reinterpret_cast<const uint8_t*>(words.data()), words.size()) == 0) {
        std::fprintf(stderr, "correction_scan: no word list for %s\n", lang.c_str());
        return 1;
    }
    buildSoundIndex(language); // for a language whose rules have one
    for (int other = 0; other < languageCount; ++other) {
        if (other == language) continue;
        std::string otherWords = readFile(data + "words_" + languageTable[other].code + ".txt");
        parseWordList(other, reinterpret_cast<const uint8_t*>(otherWords.data()), otherWords.size());
    }
    std::string bigrams = readFile(data + "bigrams_" + lang + ".bin");
    parseBigramTable(language, reinterpret_cast<const uint8_t*>(bigrams.data()), bigrams.size());
    // The known spellings, which every word not in the list is looked up in.
    std::string known = readFile(data + "known_" + lang + ".bin");
    if (!known.empty()) adoptKnownSet(language, reinterpret_cast<const uint8_t*>(known.data()), known.size(), false);
    engineSettings = EngineSettings{};
    engineSettings.language = language;
    engineSettings.learn = argc > 2 && std::string(argv[2]) == "--learn";
    auto start = std::chrono::steady_clock::now();
    findNearestWord(language, u"teh", 1); // builds the index
    for (int other = 0; other < languageCount; ++other) findExactWord(other, u"teh"); // and the others' lists
    std::printf("index built in %.1f ms\n", microseconds(std::chrono::steady_clock::now() - start) / 1000);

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

    std::vector<std::pair<double, std::u16string>> times, whole;
    for (const std::u16string& p : probes) {
        if (p.size() < 3 || p.size() > 31 || findExactWord(language, p.c_str()) >= 0) continue;
        const int maxDistance = p.size() <= 5 ? 1 : 2;
        double best = 1e18, bestWhole = 1e18;
        for (int run = 0; run < 5; ++run) {
            auto t0 = std::chrono::steady_clock::now();
            findNearestWord(language, p.c_str(), maxDistance);
            best = std::min(best, microseconds(std::chrono::steady_clock::now() - t0));
        }
        for (int run = 0; run < 5; ++run) {
            resetTypedWord();
            typedWord.previousWordIndex = 0; // the most frequent word: the most successors to weigh
            typedWord.sentencePlace = SentenceInside;
            feedTypedText(p.c_str());
            TypingDecision d;
            auto t0 = std::chrono::steady_clock::now();
            autocorrectWord(1, &d);
            feedTypedChar(u' ');
            bestWhole = std::min(bestWhole, microseconds(std::chrono::steady_clock::now() - t0));
            discardAutocorrectUndo();
        }
        times.emplace_back(best, p);
        whole.emplace_back(bestWhole, p);
    }
    std::sort(times.rbegin(), times.rend());
    std::sort(whole.rbegin(), whole.rend());
    std::printf("words searched %zu\n", times.size());
    std::printf("  nearest word alone            the keystroke that ends the word\n");
    for (size_t i = 0; i < 5 && i < times.size(); ++i)
        std::printf("%8.1f us  %-20s  %8.1f us  %s\n", times[i].first,
                    std::string(times[i].second.begin(), times[i].second.end()).c_str(), whole[i].first,
                    std::string(whole[i].second.begin(), whole[i].second.end()).c_str());
    std::printf("median %.2f us                   median %.2f us\n", times[times.size() / 2].first,
                whole[whole.size() / 2].first);
    return 0;
}
