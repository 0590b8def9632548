// Per-keystroke cost of prediction on the built-in English list: completions
// for a common, a rare and an unmatched prefix, the correction search for a
// typical typo and for a long word with nothing in reach, the engine's
// decision at Space, and the edit distance. Each indexed lookup runs beside
// the plain scan of the list it replaces, which gives the same answers.
// Where Hunspell is available, its suggestions for the same typos (Debian's
// en_US) run too, as the spelling reference a user would otherwise have.
//
// Every case is timed once per pass over the whole table (each typo of a set
// once a pass), as a user meets it, and keeps its fastest pass:
//
//   predict_bench [--passes N]
//
// Key events go to the fake platform, which only records them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/state.h"
#include "bench/bench_data.h"
#include "base/text.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/settings.h"
#include "predict/index.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fake.h"
#include "tests/fake/reference_scans.h"

#if defined(QP_HAVE_HUNSPELL)
#include <hunspell/hunspell.h>
#endif

namespace {

// ------------------------------------------------------------------ set-up

using bench::Clock;
using bench::loadEnglish;
using bench::nsSince;
using bench::readData;

void setTyped(const char16_t* s) {
    u16copy(typedWord.typedChars, TYPED_WORD_MAX + 1, s);
    typedWord.typedLength = u16len(typedWord.typedChars);
    typedWord.previousWordIndex = -1;
}

// The first typos of the development set (ASCII, lower case, 3+ letters).
std::vector<std::u16string> typoSet() {
    static std::vector<std::u16string> typos;
    if (!typos.empty()) return typos;
    auto data = readData("dev/typos_en.tsv");
    std::istringstream in(std::string(data.begin(), data.end()));
    std::string line;
    while (typos.size() < 200 && std::getline(in, line)) {
        std::string t = line.substr(0, line.find('\t'));
        bool ok = t.size() >= 3 && t.size() <= 31;
        for (char c : t) ok = ok && ((c >= 'a' && c <= 'z') || c == '\'');
        if (ok) typos.push_back(std::u16string(t.begin(), t.end()));
    }
    return typos;
}

// ------------------------------------------------------- the plain scans

int linearCompletions(const char16_t* prefix, int n, int32_t out[3]) {
    const WordList& l = wordLists[1];
    int count = 0;
    for (int i = 0; i < l.wordCount && count < 3; ++i) {
        int k = 0;
        while (k < n && l.word(i)[k] == prefix[k]) ++k;
        if (k == n) out[count++] = i;
    }
    return count;
}

// The known-word test and the search of a correction, scanning the list.
int linearCorrection(const char16_t* w) {
    const WordList& l = wordLists[1];
    for (int i = 0; i < l.wordCount; ++i)
        if (u16eq(l.word(i), w)) return -1;
    return linearNearest(1, w, u16len(w) <= 5 ? 1 : 2);
}

int indexedCorrection(const char16_t* w) {
    if (findExactWord(1, w) >= 0) return -1;
    int n = u16len(w);
    return findNearestWord(1, w, n <= 5 ? 1 : 2);
}

// ------------------------------------------------------------------ cases

std::string narrow(const char16_t* w) { return std::string(w, w + u16len(w)); }

// The completions for p (after the word `after`, or none): their update alone.
bench::TimedInput suggest(const char16_t* p, const char16_t* after = nullptr) {
    return [=](size_t) {
        setTyped(p);
        if (after) typedWord.previousWordIndex = findExactWord(1, after);
        const Clock::time_point t0 = Clock::now();
        updateSuggestions();
        const double ns = nsSince(t0);
        benchmark::DoNotOptimize(suggestions.suggestionTexts[0][0]);
        return ns;
    };
}

bench::TimedInput suggestLinear(const char16_t* p) {
    return [=](size_t) {
        int32_t out[3];
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(linearCompletions(p, u16len(p), out));
        return nsSince(t0);
    };
}

// A typo of the set (`typos`) or the one word w, corrected by `correct`.
bench::TimedInput correction(int (*correct)(const char16_t*), const std::vector<std::u16string>* typos,
                             const char16_t* w = nullptr) {
    return [=](size_t i) {
        const char16_t* word = typos ? (*typos)[i].c_str() : w;
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(correct(word));
        return nsSince(t0);
    };
}

// A typical typo, a long word that has no word within two edits, a
// mid-length one with none (most of the list is of a length in its reach),
// and a six-letter one that shares strings with many words. correction_scan
// looks for the slowest words.
const char16_t* const CORRECTIONS[] = {u"recieve", u"qwertyuiopasdf", u"sterentian", u"sheses"};

std::vector<bench::PassRow> cases(const std::vector<std::u16string>& typos) {
    std::vector<bench::PassRow> rows;
    for (const char16_t* p : {u"th", u"xyl", u"qzx"}) // common, rare, no match
        rows.push_back({"suggestions \"" + narrow(p) + "\"", {suggest(p), suggestLinear(p)}});
    // After "the", the word with the most followers: the completions look
    // through up to MAX_SUGGESTED_SUCCESSORS of them first.
    for (const char16_t* p : {u"s", u"th", u"qzx"})
        rows.push_back({"suggestions after \"the\", \"" + narrow(p) + "\"", {suggest(p, u"the")}});
    for (const char16_t* w : CORRECTIONS) {
        const int r = indexedCorrection(w);
        rows.push_back({"correcting " + narrow(w) + " -> " + (r >= 0 ? narrow(wordLists[1].word(r)) : "none"),
                        {correction(indexedCorrection, nullptr, w), correction(linearCorrection, nullptr, w)}});
    }
    rows.push_back({std::to_string(typos.size()) + " typos, per typo",
                    {correction(indexedCorrection, &typos), correction(linearCorrection, &typos)},
                    typos.size()});
    // The engine's whole decision at Space: guards, search, the new word in
    // the record, the undo record. A set, because the engine keeps its last
    // decision for the same word and context (the pause's preview made it).
    rows.push_back({"the whole decision at Space, per typo", {[&typos](size_t i) {
                        setTyped(typos[i].c_str());
                        discardAutocorrectUndo();
                        TypingDecision d;
                        const Clock::time_point t0 = Clock::now();
                        benchmark::DoNotOptimize(autocorrectWord(1, &d));
                        return nsSince(t0);
                    }},
                    typos.size()});
    rows.push_back({"edit distance, two pairs", {[](size_t) {
                        const Clock::time_point t0 = Clock::now();
                        benchmark::DoNotOptimize(editDistance(u"recieve", u"receive", 2));
                        benchmark::DoNotOptimize(editDistance(u"kitten", u"sitting", 2));
                        return nsSince(t0);
                    }}});
#if defined(QP_HAVE_HUNSPELL)
    static Hunhandle* h = Hunspell_create("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    static std::vector<std::string> narrowed;
    for (const auto& t : typos) narrowed.emplace_back(t.begin(), t.end());
    rows.push_back({"the same typos through Hunspell's suggest (en_US), per typo", {[](size_t i) {
                        char** list = nullptr;
                        const Clock::time_point t0 = Clock::now();
                        const int n = Hunspell_suggest(h, &list, narrowed[i].c_str());
                        const double ns = nsSince(t0);
                        Hunspell_free_list(h, &list, n);
                        return ns;
                    }},
                    narrowed.size()});
#endif
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    const int passes = bench::passesArgument(argc, argv, 21);
    loadEnglish();
    const std::vector<std::u16string> typos = typoSet();
    // The decision at Space is timed where it corrects.
    setTyped(u"recieve");
    if (!bench::typedWordCorrected("predict_bench")) return 1;
    const std::vector<bench::PassRow> rows = cases(typos);
    bench::printPassTable(rows, bench::fastestOfPasses(rows, passes), passes, "Quillpane", "plain scan");
    return 0;
}
