// qp_evaluate: how much the prediction saves and how autocorrect behaves, as
// a user of the keyboard would meet them.
//
// The prediction engine (predict/) runs as the typing output in input/typing.cpp
// drives it: each event told to it, and what a decision asks for (a
// correction's Backspaces and replacement, its undo) applied to the text the
// "application" holds, so a correction the user did not want shows up as a
// difference from the intended text.
//
//   qp_evaluate [--lang en|id] [--words FILE] [--bigrams FILE] [--known FILE] [--no-autocaps] [--no-mixed]
//               [--text FILE] [--checked FILE] [--show] [--learn] [--undo | --no-undo]
//   qp_evaluate [--lang en|id] [--words FILE] [--bigrams FILE] --typos FILE [--show]
//
// Text mode replays a UTF-8 text: each character typed as from its key (Shift
// tapped first for capitals and shifted symbols, counted as a keystroke; at
// the start of a sentence the automatic capital needs none, and a lower-case
// letter there costs two more: the capital erased and the letter again), a
// suggestion accepted as soon as it offers the intended word, and
// Space otherwise. Typo mode reads "typo<TAB>intended" lines, types each typo
// (within a sentence) and a Space, and sorts the outcome: fixed, another
// word, or left alone; --show lists those not fixed (with a text, each
// changed word, its language as the figures count it). A text whose output
// does not have its number of words is an error (exit status 3), not figures.
// The defaults are the built-in data files and the development texts under
// data/ (the known spellings data/known_LANG.bin when there is one; --known
// "" runs without). Output: one "name value" line per figure. Correct words changed are
// also split into those typed all in lower case and those typed with a
// capital first (mostly names), each as a count and a share of all words,
// and counted once more over the words that a spelling dictionary accepts
// (--checked, one lower-case word a line; for the dev texts by default
// data/dev/checked_LANG.txt, which the dictionary builder writes): the share of correctly spelled words
// that autocorrect changes, without the names and dialect forms that no
// dictionary knows.
//
// The undo model (--undo, on with --learn unless --no-undo): the user undoes
// every wrong correction with one Backspace right after it, which brings the
// typed word back and takes the separator with it; the Backspace and the
// separator typed again are keystrokes, and the word kept is learned as the
// program learns it. Correct words changed then counts the corrections made,
// undone or not (undone_corrections says how many were undone).
//
// Each word of the text is given a language for the split of the changes
// (words_LANG, changed_LANG): the language whose list ranks it higher (the
// list's index is its frequency rank), else the language whose known
// spellings hold it, else "other" (regional words, chat forms, names no list
// has). Each list holds the other language's common loan words, so a word
// counts as English when English uses it more than Indonesian does.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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
#include "predict/learned.h"
#include "predict/offensive.h"
#include "predict/phonetic.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"

namespace {

bool showChanges = false; // --show: each changed word, or each typo not fixed, on stderr
bool autoCaps = true;     // --no-autocaps: without the automatic capitals
// --learn: the personal dictionary learns from the text as it is typed, in
// order, so that its second half shows what the first half taught.
bool learnFromText = false;
int undoModel = -1; // --undo / --no-undo: 1 or 0; -1 follows --learn
bool mixed = true; // --no-mixed: the main language alone
std::set<std::u16string> checkedWords; // --checked: the spelling dictionary's verdicts

// ---------------------------------------------------------------- keyboard

// The US layout's symbol keys: the unshifted character, the shifted one.
//   base    shifted
constexpr char16_t symbolPairs[][2] = {
    {u'`',   u'~'}, {u'1', u'!'}, {u'2', u'@'}, {u'3', u'#'}, {u'4', u'$'},
    {u'5',   u'%'}, {u'6', u'^'}, {u'7', u'&'}, {u'8', u'*'}, {u'9', u'('},
    {u'0',   u')'}, {u'-', u'_'}, {u'=', u'+'}, {u'[', u'{'}, {u']', u'}'},
    {u'\\',  u'|'}, {u';', u':'}, {u'\'', u'"'}, {u',', u'<'}, {u'.', u'>'},
    {u'/',   u'?'},
};

// The text the application holds after what was sent so far.
std::u16string application;

void applyDecision(const TypingDecision& d) {
    for (int i = 0; i < d.deleteUnits && !application.empty(); ++i) application.pop_back();
    application += d.text;
}

// The typed word ends: the engine's correction, if it makes one, is sent.
void correctTypedWord() {
    TypingDecision d;
    if (autocorrectWord(1, &d)) applyDecision(d);
}

// A character key or a text (a long-press alternate, an accepted word): a
// single separator may correct the word before it.
void typeText(const std::u16string& text) {
    discardAutocorrectUndo();
    if (text.size() == 1 && endsWordWithCorrection(text[0]) && typedWord.typedLength > 0) correctTypedWord();
    application += text;
    feedTypedText(text.c_str());
}

void pressEnter() {
    discardAutocorrectUndo();
    if (typedWord.typedLength > 0) correctTypedWord();
    application += u'\n';
    endLine();
}

void pressTab() {
    discardAutocorrectUndo();
    application += u'\t';
    clearTypedWord();
}

// Backspace: right after a correction it brings the typed word back.
void pressBackspace() {
    if (correctionUndoable()) {
        applyDecision(undoAutocorrect());
        return;
    }
    if (!application.empty()) application.pop_back();
    eraseTypedChar();
}

void acceptSuggestion(int slot) {
    discardAutocorrectUndo();
    SuggestionChoice choice = chooseSuggestion(slot);
    if (choice.kind == SuggestionChoice::KeepTyped) {
        typeText(u" ");
    } else if (choice.kind == SuggestionChoice::Replace) {
        for (int i = 0; i < choice.deleteUnits; ++i) pressBackspace();
        typeText(choice.word);
        typeText(u" ");
    }
}

// Types one character as a user would: Shift first for capitals and shifted
// symbols, a long press for characters without a key. The keystrokes it took.
int typeOne(char16_t c) {
    if (c == u'\n') { pressEnter(); return 1; }
    if (c == u'\t') { pressTab(); return 1; }
    // At the start of a sentence the keyboard gives the capital; a lower-case
    // letter there is typed, erased (which declines the capital) and typed again.
    const bool capitalNext = capitalComesNext();
    if (isAsciiLower(c) && capitalNext) {
        char16_t capital = c;
        applyAutoCapital(&capital);
        typeText(std::u16string(1, capital));
        pressBackspace();
        typeText(std::u16string(1, c));
        return 3;
    }
    if (isAsciiUpper(c) && capitalNext) {
        // The letter's key without Shift: the keyboard gives the capital, and
        // the engine knows it gave it.
        char16_t capital = char16_t(c + 32);
        applyAutoCapital(&capital);
        typeText(std::u16string(1, capital));
        return 1;
    }
    typeText(std::u16string(1, c));
    if (isAsciiUpper(c)) return 2;
    for (const auto& p : symbolPairs) {
        if (p[0] == c) return 1;
        if (p[1] == c) return 2;
    }
    return 1;
}

// ------------------------------------------------------------------- setup

std::string readFile(const std::string& path, bool* ok) {
    std::ifstream f(path, std::ios::binary);
    *ok = bool(f);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::u16string decodeUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        uint32_t cp;
        int extra;
        if (b < 0x80) { cp = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else { ++i; continue; }
        if (i + extra >= s.size()) break; // cut short
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += extra + 1;
        if (cp == u'\r') continue;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

void resetState() {
    application.clear();
    resetTypedWord();
    suggestions = SuggestionState{}; // its reset would drop the word index too
    resetAutocorrect();
    resetLearning();
    resetSentenceLanguages();
}

bool loadDictionary(int language, const std::string& wordsPath, const std::string& bigramsPath,
                    const std::string& knownPath) {
    bool ok;
    std::string words = readFile(wordsPath, &ok);
    if (!ok || parseWordList(language, reinterpret_cast<const uint8_t*>(words.data()), words.size()) == 0) {
        std::fprintf(stderr, "qp_evaluate: no words in %s\n", wordsPath.c_str());
        return false;
    }
    buildSoundIndex(language);
    std::string bigrams = readFile(bigramsPath, &ok);
    if (ok) parseBigramTable(language, reinterpret_cast<const uint8_t*>(bigrams.data()), bigrams.size());
    if (bigramTables[language].pairCount == 0)
        std::fprintf(stderr, "qp_evaluate: no bigrams from %s\n", bigramsPath.c_str());
    // The known spellings, when the language has them (read in place: the
    // buffer stays for the run).
    if (!knownPath.empty()) {
        static std::string knownSets[LANGUAGE_CAPACITY]; // one each: a set is read in place
        std::string& known = knownSets[language];
        known = readFile(knownPath, &ok);
        if (ok && !adoptKnownSet(language, reinterpret_cast<const uint8_t*>(known.data()), known.size(), false))
            std::fprintf(stderr, "qp_evaluate: %s is not a known set\n", knownPath.c_str());
    }
    return true;
}

bool isKnown(const std::u16string& word) {
    char16_t folded[WORD_SLOT_UNITS];
    if (word.empty() || word.size() > TYPED_WORD_MAX) return false;
    for (size_t i = 0; i < word.size(); ++i) folded[i] = foldAscii(word[i]);
    folded[word.size()] = 0;
    return findExactWord(engineSettings.language, folded) >= 0;
}

std::vector<std::u16string> wordsOf(const std::u16string& text) {
    std::vector<std::u16string> out;
    std::u16string w;
    for (char16_t c : text) {
        if (isWordChar(c)) { w += c; continue; }
        if (!w.empty()) out.push_back(w);
        w.clear();
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// The slot offering the word as acceptSuggestion would type it, -1 for none.
int offeringSlot(const std::u16string& word) {
    for (int s = 0; s < SUGGESTION_COUNT; ++s) {
        std::u16string w = suggestionTexts[s];
        if (w.empty()) continue;
        if (typedWord.typedLength > 0 && isAsciiUpper(typedWord.typedChars[0]) && isAsciiLower(w[0]))
            w[0] = char16_t(w[0] - 32);
        if (w == word) return s;
    }
    return -1;
}

// The language a word of the text is counted in (see the file's head):
// a row of the table, or languageCount for "other".
int languageOfWord(const std::u16string& word) {
    char16_t folded[WORD_SLOT_UNITS];
    if (word.empty() || word.size() >= WORD_SLOT_UNITS) return languageCount;
    for (size_t i = 0; i < word.size(); ++i) folded[i] = foldAscii(word[i]);
    folded[word.size()] = 0;
    int best = languageCount;
    int32_t bestRank = 0;
    for (int l = 0; l < languageCount; ++l) {
        if (!isWordListUsable(l)) continue;
        const int32_t r = findExactWord(l, folded);
        if (r >= 0 && (best == languageCount || r < bestRank)) best = l, bestRank = r;
    }
    if (best < languageCount) return best;
    for (int l = 0; l < languageCount; ++l)
        if (findKnownSpelling(l, folded, int32_t(word.size())) != KnownSpelling::Unknown) return l;
    return languageCount;
}

// The word just before the separator that ends the application's text.
std::u16string lastWordBeforeSeparator() {
    if (application.empty()) return {};
    size_t end = application.size() - 1, start = end;
    while (start > 0 && isWordChar(application[start - 1])) --start;
    return application.substr(start, end - start);
}

// -------------------------------------------------------------------- modes

int evaluateText(const std::u16string& text) {
    resetState();
    long keystrokes = 0, words = 0, offeredFirst = 0, accepted = 0;
    size_t pos = 0;
    size_t halfPos = text.size(); // where the second half's first word starts
    long halfKeystrokes = 0;
    long undone = 0;
    std::u16string lastWord;                // the text's word before the separator being typed
    // The intended words whose correction was undone, and what they became.
    std::vector<std::pair<std::u16string, std::u16string>> undoneWords;
    while (pos < text.size()) {
        if (halfPos == text.size() && pos >= text.size() / 2) {
            halfPos = pos;
            halfKeystrokes = keystrokes;
        }
        if (!isWordChar(text[pos])) {
            const char16_t separator = text[pos++];
            keystrokes += typeOne(separator);
            // A wrong correction is undone at once: one Backspace, which takes
            // the separator too, and the separator again.
            if (undoModel == 1 && correctionUndoable() && !lastWord.empty() && lastWordBeforeSeparator() != lastWord) {
                undoneWords.emplace_back(lastWord, lastWordBeforeSeparator());
                pressBackspace();
                keystrokes += 1 + typeOne(separator);
                ++undone;
            }
            lastWord.clear();
            continue;
        }
        size_t end = pos;
        while (end < text.size() && isWordChar(text[end])) ++end;
        std::u16string word = text.substr(pos, end - pos);
        lastWord = word;
        ++words;
        size_t typed = 0;
        bool done = false;
        while (!done) {
            showCorrectionPreview(); // the user looks at the row: a pause
            int slot = offeringSlot(word);
            if (typed == 0 && slot >= 0) ++offeredFirst;
            if (slot >= 0) {
                bool spaceFollows = end < text.size() && text[end] == u' ';
                if (spaceFollows) {
                    acceptSuggestion(slot); // the word and its space
                    keystrokes += 1;
                    lastWord.clear();
                    pos = end + 1;
                    ++accepted;
                    done = true;
                    break;
                }
                if (word.size() - typed > 2) {
                    acceptSuggestion(slot); // then take the space back
                    pressBackspace();
                    keystrokes += 2;
                    pos = end;
                    ++accepted;
                    done = true;
                    break;
                }
            }
            if (typed == word.size()) {
                pos = end;
                done = true;
                break;
            }
            keystrokes += typeOne(word[typed++]);
        }
    }

    std::u16string out = application;
    std::vector<std::u16string> want = wordsOf(text), got = wordsOf(out);
    // The figures compare the texts word by word, which needs as many words
    // on each side.
    if (want.size() != got.size()) {
        size_t k = 0;
        while (k < want.size() && k < got.size() && want[k] == got[k]) ++k;
        auto ascii = [](const std::vector<std::u16string>& v, size_t i) {
            return i < v.size() ? std::string(v[i].begin(), v[i].end()) : std::string("(end)");
        };
        std::fprintf(stderr,
                     "qp_evaluate: the output has %zu words where the text has %zu; they part at word %zu "
                     "(text \"%s\", output \"%s\")\n",
                     got.size(), want.size(), k + 1, ascii(want, k).c_str(), ascii(got, k).c_str());
        return 3;
    }
    // Changed words split by how they were typed: all lower case (the list
    // lacks the word or ranks a neighbour above it) against a capital first
    // (mostly names). A word with a capital inside only is in neither.
    long changed = 0, changedKnown = 0, changedLower = 0, changedCapital = 0;
    long checked = 0, changedChecked = 0;
    std::vector<long> wordsIn(languageCount + 1), changedIn(languageCount + 1);
    auto countChange = [&](const std::u16string& meant, const std::u16string& made, bool isChecked, const char* how) {
        ++changedIn[languageOfWord(meant)];
        changedChecked += isChecked;
        ++changed;
        if (isKnown(meant)) ++changedKnown;
        bool anyUpper = false;
        for (char16_t c : meant) anyUpper = anyUpper || isAsciiUpper(c);
        if (!anyUpper) ++changedLower;
        if (isAsciiUpper(meant[0])) ++changedCapital;
        if (showChanges) {
            const int l = languageOfWord(meant);
            std::fprintf(stderr, "%s %s %s (%s)\n", how, std::string(meant.begin(), meant.end()).c_str(),
                         std::string(made.begin(), made.end()).c_str(),
                         l < languageCount ? languageTable[l].code : "other");
        }
    };
    auto isCheckedWord = [&](const std::u16string& w) {
        std::u16string folded = w;
        for (char16_t& c : folded) c = foldAscii(c);
        return checkedWords.count(folded) != 0;
    };
    for (const auto& [meant, made] : undoneWords) countChange(meant, made, isCheckedWord(meant), "undone");
    if (want.size() == got.size()) {
        for (size_t i = 0; i < want.size(); ++i) {
            const bool isChecked = isCheckedWord(want[i]);
            checked += isChecked;
            ++wordsIn[languageOfWord(want[i])];
            if (want[i] != got[i]) countChange(want[i], got[i], isChecked, "changed");
        }
    }
    double chars = double(text.size());
    std::printf("characters %zu\n", text.size());
    std::printf("keystrokes %ld\n", keystrokes);
    std::printf("keystroke_savings_rate %.4f\n", chars > 0 ? 1.0 - keystrokes / chars : 0.0);
    const double secondHalf = double(text.size() - halfPos);
    std::printf("second_half_keystroke_savings_rate %.4f\n",
                secondHalf > 0 ? 1.0 - (keystrokes - halfKeystrokes) / secondHalf : 0.0);
    std::printf("learning %d\n", learnFromText ? 1 : 0);
    std::printf("learned_words %d\n", learnedWordCount(engineSettings.language));
    std::printf("words %ld\n", words);
    std::printf("suggestions_accepted %ld\n", accepted);
    std::printf("next_word_offered_share %.4f\n", words ? double(offeredFirst) / words : 0.0);
    std::printf("words_aligned %d\n", want.size() == got.size() ? 1 : 0);
    std::printf("undo_model %d\n", undoModel == 1 ? 1 : 0);
    std::printf("undone_corrections %ld\n", undone);
    std::printf("correct_words_changed %ld\n", changed);
    std::printf("known_words_changed %ld\n", changedKnown);
    std::printf("correct_words_changed_share %.4f\n", words ? double(changed) / words : 0.0);
    for (int l = 0; l <= languageCount; ++l) {
        const char* code = l < languageCount ? languageTable[l].code : "other";
        std::printf("words_%s %ld\n", code, wordsIn[l]);
        std::printf("changed_%s %ld\n", code, changedIn[l]);
        std::printf("changed_%s_share %.4f\n", code, wordsIn[l] ? double(changedIn[l]) / wordsIn[l] : 0.0);
    }
    std::printf("output_matches_text %d\n", out == text ? 1 : 0);
    std::printf("lower_case_words_changed %ld\n", changedLower);
    std::printf("lower_case_words_changed_share %.4f\n", words ? double(changedLower) / words : 0.0);
    std::printf("capitalised_words_changed %ld\n", changedCapital);
    std::printf("capitalised_words_changed_share %.4f\n", words ? double(changedCapital) / words : 0.0);
    if (!checkedWords.empty()) {
        std::printf("checked_words %ld\n", checked);
        std::printf("checked_words_changed %ld\n", changedChecked);
        std::printf("checked_words_changed_share %.4f\n", checked ? double(changedChecked) / checked : 0.0);
    }
    return 0;
}

int evaluateTypos(const std::string& data) {
    long pairs = 0, fixed = 0, other = 0, unchanged = 0, typoKnown = 0;
    std::istringstream in(data);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::u16string typo = decodeUtf8(line.substr(0, tab));
        std::u16string intended = decodeUtf8(line.substr(tab + 1));
        if (typo.empty() || intended.empty()) continue;
        ++pairs;
        if (isKnown(typo)) ++typoKnown;
        resetState();
        clearTypedWord(); // typed within a sentence, where nothing is capitalised for it
        for (char16_t c : typo) typeOne(c);
        typeOne(u' ');
        std::u16string out = application;
        if (!out.empty() && out.back() == u' ') out.pop_back();
        // English I comes out as a capital, which the list writes in lower case.
        if (!out.empty() && out[0] == u'I' && !intended.empty() && intended[0] == u'i')
            out[0] = u'i';
        if (out == intended) ++fixed;
        else if (out == typo) ++unchanged;
        else ++other;
        if (showChanges && out != intended)
            std::fprintf(stderr, "%s %s %s %s\n", out == typo ? "unchanged" : "other", line.substr(0, tab).c_str(),
                         line.substr(tab + 1).c_str(), std::string(out.begin(), out.end()).c_str());
    }
    std::printf("typos %ld\n", pairs);
    std::printf("typos_fixed %ld\n", fixed);
    std::printf("typos_other_word %ld\n", other);
    std::printf("typos_unchanged %ld\n", unchanged);
    std::printf("typos_known_word %ld\n", typoKnown);
    std::printf("typos_fixed_share %.4f\n", pairs ? double(fixed) / pairs : 0.0);
    std::printf("typos_other_word_share %.4f\n", pairs ? double(other) / pairs : 0.0);
    std::printf("typos_unchanged_share %.4f\n", pairs ? double(unchanged) / pairs : 0.0);
    return 0;
}

void usage() {
    std::fprintf(stderr,
                 "usage: qp_evaluate [--lang en|id] [--words FILE] [--bigrams FILE] [--known FILE]\n"
                 "                   [--no-autocaps] [--no-mixed] [--text FILE [--checked FILE] [--show] [--learn] [--undo | --no-undo] |\n"
                 "                    --typos FILE [--show]]\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string lang = "en", wordsPath, bigramsPath, knownPath = "-", textPath, typosPath, checkedPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--show") { showChanges = true; continue; }
        if (a == "--no-autocaps") { autoCaps = false; continue; }
        if (a == "--learn") { learnFromText = true; continue; }
        if (a == "--undo") { undoModel = 1; continue; }
        if (a == "--no-undo") { undoModel = 0; continue; }
        if (a == "--no-mixed") { mixed = false; continue; }
        if (i + 1 >= argc) { usage(); return 2; }
        std::string v = argv[++i];
        if (a == "--lang") lang = v;
        else if (a == "--words") wordsPath = v;
        else if (a == "--bigrams") bigramsPath = v;
        else if (a == "--known") knownPath = v;
        else if (a == "--text") textPath = v;
        else if (a == "--typos") typosPath = v;
        else if (a == "--checked") checkedPath = v;
        else { usage(); return 2; }
    }
    const int language = languageByCode(lang.c_str());
    if (language < 0) { usage(); return 2; }
    const std::string data = std::string(QP_SOURCE_DIR) + "/data/";
    if (wordsPath.empty()) wordsPath = data + "words_" + lang + ".txt";
    if (bigramsPath.empty()) bigramsPath = data + "bigrams_" + lang + ".bin";
    if (knownPath == "-") {
        knownPath = data + "known_" + lang + ".bin";
        if (!std::filesystem::exists(knownPath)) knownPath.clear();
    }
    if (textPath.empty() && typosPath.empty()) textPath = data + "dev/dev_" + lang + ".txt";

    bool ok;
    engineSettings = EngineSettings{};
    engineSettings.language = language;
    engineSettings.autoCaps = autoCaps;
    engineSettings.mixed = mixed;
    engineSettings.learn = learnFromText;
    if (undoModel < 0) undoModel = learnFromText ? 1 : 0;
    if (!loadDictionary(engineSettings.language, wordsPath, bigramsPath, knownPath)) return 1;
    // The program loads every language: the others' words are weighed too
    // (Mixed), or tell names and words of them typed within a text.
    for (int other = 0; other < languageCount; ++other) {
        if (other == language) continue;
        const std::string code = languageTable[other].code;
        std::string known = data + "known_" + code + ".bin";
        if (!std::filesystem::exists(known)) known.clear();
        if (!loadDictionary(other, data + "words_" + code + ".txt", data + "bigrams_" + code + ".bin", known)) return 1;
    }
    prepareLanguageWeights();
    // The offensive words of every language, as the program has them (read
    // in place: the buffers stay for the run).
    {
        static std::string lists[LANGUAGE_CAPACITY];
        for (int l = 0; l < languageCount; ++l) {
            lists[l] = readFile(data + "offensive_" + languageTable[l].code + ".txt", &ok);
            if (ok) adoptOffensiveWords(l, reinterpret_cast<const uint8_t*>(lists[l].data()), lists[l].size());
        }
    }

    if (!typosPath.empty()) {
        std::string typos = readFile(typosPath, &ok);
        if (!ok) { std::fprintf(stderr, "qp_evaluate: cannot read %s\n", typosPath.c_str()); return 1; }
        return evaluateTypos(typos);
    }
    // The built-in verdicts cover the dev texts only; another text needs its own.
    std::error_code err;
    std::filesystem::path folder = std::filesystem::absolute(textPath, err).parent_path();
    if (checkedPath.empty() && std::filesystem::equivalent(folder, data + "dev", err))
        checkedPath = data + "dev/checked_" + lang + ".txt";
    if (!checkedPath.empty()) {
        std::istringstream lines(readFile(checkedPath, &ok));
        if (!ok) { std::fprintf(stderr, "qp_evaluate: cannot read %s\n", checkedPath.c_str()); return 1; }
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) checkedWords.insert(decodeUtf8(line));
        }
    }
    std::string text = readFile(textPath, &ok);
    if (!ok) { std::fprintf(stderr, "qp_evaluate: cannot read %s\n", textPath.c_str()); return 1; }
    return evaluateText(decodeUtf8(text));
}
