// qp_glidesim: glides a whole text through the engine's glide decoder, each
// word drawn as a user would draw it (simulate.h: the noise model), on the
// program's own key layout, and reports how often the decoder reads it.
//
//   qp_glidesim [--lang en|id] [--text FILE] [--data DIR] [--compact] [--seed N]
//               [--sigma S] [--cut C] [--jitter J] [--sweep] [--show]
//
// Every word of the text that the language's list holds (compared without
// case; names with their capital too) is glided; the others (numbers, words
// the list lacks) would be typed key by key and are counted apart. Each word
// is decoded twice from the same stroke: with the previous word as context
// (none at a sentence start) and without. Output, one "name value" line
// each: top-1 and top-3 word accuracy with and without context, words per
// gesture (a word missed is drawn again, with new noise, until the row
// shows it, at most three strokes), the error rate by word length, and the
// rates of the words with a doubled letter, of one letter and whose keys lie
// in a line. --sweep repeats the top figures as the via-point noise grows;
// --show lists the words missed on stderr.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/metrics.h"
#include "app/state.h"
#include "base/text.h"
#include "input/glide.h"
#include "predict/dictionary.h"
#include "predict/glide.h"
#include "predict/index.h"
#include "predict/langweight.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "tests/fake/fake.h"
#include "tools/glidesim/simulate.h"

namespace {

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
        if (i + extra >= s.size()) break;
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += extra + 1;
        out += cp < 0x10000 ? char16_t(cp) : char16_t(0xFFFD);
    }
    return out;
}

std::string utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
        else { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
    }
    return out;
}

bool loadLanguage(const std::string& dir, int language) {
    const std::string tag = languageTable[language].code;
    bool ok;
    std::string words = readFile(dir + "/words_" + tag + ".txt", &ok);
    if (!ok || parseWordList(language, reinterpret_cast<const uint8_t*>(words.data()), words.size()) == 0) return false;
    std::string bigrams = readFile(dir + "/bigrams_" + tag + ".bin", &ok);
    if (ok) parseBigramTable(language, reinterpret_cast<const uint8_t*>(bigrams.data()), bigrams.size());
    return true;
}

// A word of the text and what came before it.
struct Token {
    std::u16string word;
    std::u16string previous; // empty at a sentence start
};

std::vector<Token> tokensOf(const std::u16string& text) {
    std::vector<Token> out;
    std::u16string w, previous;
    bool sentenceEnd = true;
    auto flush = [&]() {
        if (w.empty()) return;
        out.push_back(Token{w, sentenceEnd ? std::u16string() : previous});
        previous = w;
        sentenceEnd = false;
        w.clear();
    };
    for (char16_t c : text) {
        if (isWordChar(c)) {
            w += c;
            continue;
        }
        flush();
        if (c == u'.' || c == u'!' || c == u'?' || c == u'\n') sentenceEnd = true;
    }
    flush();
    return out;
}

std::u16string folded(const std::u16string& s) {
    std::u16string f = s;
    for (char16_t& c : f) c = foldAscii(c);
    return f;
}

bool inList(int language, const std::u16string& w) {
    if (w.size() >= WORD_SLOT_UNITS) return false;
    for (char16_t c : w)
        if (isAsciiDigit(c)) return false;
    return findExactWord(language, folded(w).c_str()) >= 0 || findExactWord(language, w.c_str()) >= 0;
}

bool hasDouble(const std::u16string& w) {
    for (size_t i = 1; i < w.size(); ++i)
        if (foldAscii(w[i]) == foldAscii(w[i - 1])) return true;
    return false;
}

// The template's keys lie in a line: its bounding box's minor side is under
// a fifth of the major one (the decoder's own test).
bool inALine(const GlideLayout& layout, const std::u16string& w) {
    GlidePoint t[WORD_SLOT_UNITS];
    const int32_t n = glideTemplate(layout, w.c_str(), t);
    if (n < 2) return false;
    float minX = t[0].x, maxX = t[0].x, minY = t[0].y, maxY = t[0].y;
    for (int32_t i = 1; i < n; ++i) {
        minX = std::min(minX, t[i].x), maxX = std::max(maxX, t[i].x);
        minY = std::min(minY, t[i].y), maxY = std::max(maxY, t[i].y);
    }
    const float major = std::max(maxX - minX, maxY - minY), minor = std::min(maxX - minX, maxY - minY);
    return major > 0.05f && minor < 0.2f * major;
}

struct Tally {
    int64_t words = 0, top1 = 0, top3 = 0, top1Bare = 0, top3Bare = 0;
    void add(bool t1, bool t3, bool b1, bool b3) {
        ++words;
        top1 += t1, top3 += t3, top1Bare += b1, top3Bare += b3;
    }
    double rate(int64_t n) const { return words ? 100.0 * double(n) / double(words) : 0.0; }
};

int rankOf(const GlideCandidate* c, int32_t n, const std::u16string& word) {
    const std::u16string f = folded(word);
    for (int32_t i = 0; i < n; ++i)
        if (folded(c[i].word) == f) return i;
    return -1;
}

struct Result {
    Tally all, doubles, single, line;
    std::map<int, Tally> byLength;
    int64_t outOfList = 0, strokes = 0, entered = 0;
    double slowestMs = 0.0, totalMs = 0.0;
    int64_t decodes = 0;
};

Result run(const std::vector<Token>& tokens, int language, const GlideLayout& layout, const NoiseModel& noise,
           uint32_t seed, bool show) {
    std::mt19937 random(seed);
    Result r;
    GlideContext context;
    resetSentenceLanguages();
    GlideCandidate c[GLIDE_CANDIDATES], bare[GLIDE_CANDIDATES];
    for (const Token& t : tokens) {
        if (!inList(language, t.word)) {
            ++r.outOfList;
            continue;
        }
        std::vector<GlidePoint> path = simulateGesture(layout, t.word.c_str(), noise, random);
        if (path.empty()) {
            ++r.outOfList;
            continue;
        }
        // The languages as the engine weighs them after the sentence so far
        // (with Mixed on, the main one ahead), and the previous word.
        const bool starts = t.previous.empty();
        languageWeightsFor(u"", 0, false, starts, context.languageWeights);
        {
            const std::u16string f = folded(t.word);
            noteWordLanguage(f.c_str(), int32_t(f.size()), starts);
        }
        context.previousWord = starts ? nullptr : t.previous.c_str();
        const auto start = std::chrono::steady_clock::now();
        const int32_t n = decodeGlide(layout, path.data(), int32_t(path.size()), context, c, GLIDE_CANDIDATES);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        r.slowestMs = std::max(r.slowestMs, ms);
        r.totalMs += ms;
        ++r.decodes;
        GlideContext none = context;
        none.previousWord = nullptr;
        const int32_t nb = decodeGlide(layout, path.data(), int32_t(path.size()), none, bare, GLIDE_CANDIDATES);
        const int rank = rankOf(c, n, t.word), rankBare = rankOf(bare, nb, t.word);
        const bool t1 = rank == 0, t3 = rank >= 0 && rank < 3, b1 = rankBare == 0, b3 = rankBare >= 0 && rankBare < 3;
        r.all.add(t1, t3, b1, b3);
        r.byLength[std::min<int>(int(t.word.size()), 10)].add(t1, t3, b1, b3);
        if (hasDouble(t.word)) r.doubles.add(t1, t3, b1, b3);
        if (t.word.size() == 1) r.single.add(t1, t3, b1, b3);
        if (inALine(layout, t.word)) r.line.add(t1, t3, b1, b3);
        if (show && !t1) {
            std::string seen;
            for (int32_t i = 0; i < n && i < 3; ++i) seen += (i ? " " : "") + utf8(c[i].word);
            std::fprintf(stderr, "%s%s -> %s (after %s)\n", t3 ? "" : "[not in 3] ", utf8(t.word).c_str(), seen.c_str(),
                         t.previous.empty() ? "." : utf8(t.previous).c_str());
        }
        // The word as entered: the row shows the four candidates after a
        // stroke; one missed is drawn again.
        int strokes = 1;
        bool got = rank >= 0 && rank < 4;
        while (!got && strokes < 3) {
            ++strokes;
            std::vector<GlidePoint> again = simulateGesture(layout, t.word.c_str(), noise, random);
            const int32_t m = decodeGlide(layout, again.data(), int32_t(again.size()), context, c, GLIDE_CANDIDATES);
            const int k = rankOf(c, m, t.word);
            got = k >= 0 && k < 4;
        }
        r.strokes += strokes;
        r.entered += got;
    }
    return r;
}

void print(const char* name, double v) { std::printf("%s %.2f\n", name, v); }

void usage() {
    std::fprintf(stderr, "usage: qp_glidesim [--lang en|id] [--text FILE] [--data DIR] [--compact] [--seed N]\n"
                         "                   [--sigma S] [--cut C] [--jitter J] [--sweep] [--show]\n");
}

} // namespace

int main(int argc, char** argv) {
    fake::reset();
    std::string dataDir = std::string(QP_SOURCE_DIR) + "/data", textPath, lang = "en";
    NoiseModel noise;
    uint32_t seed = 1;
    bool sweep = false, show = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) { usage(); std::exit(2); }
            return argv[++i];
        };
        if (a == "--lang") lang = next();
        else if (a == "--text") textPath = next();
        else if (a == "--data") dataDir = next();
        else if (a == "--compact") app.compactMode = 1;
        else if (a == "--seed") seed = uint32_t(std::atoi(next()));
        else if (a == "--sigma") noise.sigma = float(std::atof(next()));
        else if (a == "--cut") noise.cornerCut = float(std::atof(next()));
        else if (a == "--jitter") noise.jitter = float(std::atof(next()));
        else if (a == "--sweep") sweep = true;
        else if (a == "--show") show = true;
        else { usage(); return 2; }
    }
    const int language = languageByCode(lang.c_str());
    if (language < 0) { usage(); return 2; }
    if (textPath.empty()) textPath = dataDir + "/dev/dev_" + lang + ".txt";
    for (int l = 0; l < languageCount; ++l)
        if (!loadLanguage(dataDir, l)) {
            std::fprintf(stderr, "qp_glidesim: no word list in %s\n", dataDir.c_str());
            return 1;
        }
    bool ok;
    const std::u16string text = decodeUtf8(readFile(textPath, &ok));
    if (!ok) {
        std::fprintf(stderr, "qp_glidesim: cannot read %s\n", textPath.c_str());
        return 1;
    }
    // The word indexes come carried with the program; here they are built
    // before the first stroke is timed.
    for (int l = 0; l < languageCount; ++l) findExactWord(l, u"a");
    prepareLanguageWeights();
    app.language = language;
    engineSettings.language = language;
    buildKeyTable();
    layoutSurface(windowWidth(), windowHeight());
    const GlideLayout layout = glideLayoutFromKeys();
    const std::vector<Token> tokens = tokensOf(text);

    if (sweep) {
        std::printf("# sigma top1_context top3_context top1_bare top3_bare\n");
        for (float s : {0.0f, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f}) {
            NoiseModel m = noise;
            m.sigma = s;
            const Result r = run(tokens, language, layout, m, seed, false);
            std::printf("sweep %.2f %.2f %.2f %.2f %.2f\n", s, r.all.rate(r.all.top1), r.all.rate(r.all.top3),
                        r.all.rate(r.all.top1Bare), r.all.rate(r.all.top3Bare));
        }
        return 0;
    }
    const Result r = run(tokens, language, layout, noise, seed, show);
    std::printf("words_glided %lld\nwords_not_in_list %lld\n", (long long)r.all.words, (long long)r.outOfList);
    print("top1_context", r.all.rate(r.all.top1));
    print("top3_context", r.all.rate(r.all.top3));
    print("top1_no_context", r.all.rate(r.all.top1Bare));
    print("top3_no_context", r.all.rate(r.all.top3Bare));
    print("words_per_gesture", r.strokes ? double(r.entered) / double(r.strokes) : 0.0);
    const struct { const char* name; const Tally* t; } groups[] = {
        {"double_letters", &r.doubles}, {"one_letter", &r.single}, {"keys_in_a_line", &r.line}};
    for (const auto& g : groups) {
        std::printf("%s_words %lld\n", g.name, (long long)g.t->words);
        std::printf("%s_top1_context %.2f\n", g.name, g.t->rate(g.t->top1));
        std::printf("%s_top3_context %.2f\n", g.name, g.t->rate(g.t->top3));
    }
    for (const auto& [len, t] : r.byLength)
        std::printf("error_rate_length_%d%s %.2f (%lld words)\n", len, len == 10 ? "_or_more" : "",
                    100.0 - t.rate(t.top1), (long long)t.words);
    print("decode_ms_mean", r.decodes ? r.totalMs / double(r.decodes) : 0.0);
    print("decode_ms_slowest", r.slowestMs);
    return 0;
}
