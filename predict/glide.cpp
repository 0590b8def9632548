// The glide decoder (see predict/glide.h).
//
// Sections:
//   [tuning]    the model's constants
//   [strokes]   templates, resampling and normalisation
//   [language]  the language model's part of a word's score
//   [decode]    the candidates, scored and ranked
#include "predict/glide.h"

#include <cmath>

#include "base/text.h"
#include "predict/index.h"
#include "predict/learned.h"

// ---------------------------------------------------------------- [tuning]

namespace {

// The first and last letters' keys may lie this far from the stroke's ends
// (key widths): a finger lands within about a key of where it aims.
constexpr float END_RADIUS = 1.3f;
// How far apart the stroke and a template may lie (mean distance of their
// points, key widths), how unlike their shapes may be (mean distance after
// normalisation) and how far each end may land from its key, as the spreads
// of the three channels' Gaussians. Tuned with tools/glidesim on the dev
// texts; the ends weigh most, as a stroke starts and stops on purpose.
constexpr float SIGMA_LOCATION = 0.22f;
constexpr float SIGMA_SHAPE = 0.08f;
constexpr float SIGMA_END = 0.3f;
// A template whose keys lie in a line has no shape to tell it by: scaled to
// its larger side, you and tot, type and tire are the same flat stroke, and
// noise across it is blown up. Its shape counts half, so that where the
// stroke turns back (its location) decides.
constexpr float LINE_ASPECT = 0.2f; // minor side over major side under which it is a line
constexpr float LINE_SHAPE_WEIGHT = 0.5f;
// A template this short (key widths) is a point: one letter, or one key.
constexpr float POINT_LENGTH = 0.05f;
// The language model: a word's frequency rank counts as Zipf's law has it,
// a usual successor of the previous word gains (less the further down its
// followers it is), a word the user writes gains.
constexpr float UNIGRAM_WEIGHT = 1.0f;
constexpr float BIGRAM_BONUS = 4.5f;
constexpr float BIGRAM_RANK_WEIGHT = 0.35f;
constexpr float LEARNED_BONUS = 2.5f;
constexpr int32_t LEARNED_ONLY_RANK = 3000; // the rank a learned word missing from the list counts as
constexpr int32_t FOLLOWERS = MAX_SUGGESTED_SUCCESSORS;
constexpr int32_t FOLLOWER_SLOTS = 2048; // a power of two above FOLLOWERS
static_assert((FOLLOWER_SLOTS & (FOLLOWER_SLOTS - 1)) == 0 && FOLLOWER_SLOTS >= 2 * FOLLOWERS);
constexpr int32_t KEEP_CAPACITY = 16;

// ---------------------------------------------------------------- [strokes]

// The key of a character: 0..25, SKIP for a character without a key of its
// own that a user passes over (' and -), NO_KEY for any other.
constexpr int SKIP = -1;
constexpr int NO_KEY = -2;
int keyOf(char16_t c) {
    c = foldAscii(c);
    if (c >= u'a' && c <= u'z') return c - u'a';
    if (c == u'\'' || c == u'-') return SKIP;
    return NO_KEY;
}

// keyOf for the ASCII characters, as a table the scan reads.
struct QuickKeys {
    int8_t key[128];
    constexpr QuickKeys() : key() {
        for (int c = 0; c < 128; ++c)
            key[c] = int8_t(c >= 'a' && c <= 'z' ? c - 'a' : c >= 'A' && c <= 'Z' ? c - 'A' : (c == '\'' || c == '-') ? SKIP : NO_KEY);
    }
    constexpr int operator[](char16_t c) const { return key[c]; }
};
constexpr QuickKeys QUICK_KEYS;

struct Stroke {
    GlidePoint p[GLIDE_SAMPLES];
    GlidePoint shape[GLIDE_SAMPLES];
    float length = 0.0f;
    bool line = false; // its points lie in a line
};

float distance(GlidePoint a, GlidePoint b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// GLIDE_SAMPLES points equally spaced along the polyline.
void resample(const GlidePoint* in, int32_t n, Stroke& s) {
    float total = 0.0f;
    for (int32_t i = 1; i < n; ++i) total += distance(in[i - 1], in[i]);
    s.length = total;
    if (n == 1 || total < 1e-6f) {
        for (GlidePoint& p : s.p) p = in[0];
        return;
    }
    const float step = total / float(GLIDE_SAMPLES - 1);
    int32_t seg = 1;
    float before = 0.0f; // length up to in[seg - 1]
    float segLength = distance(in[0], in[1]);
    for (int k = 0; k < GLIDE_SAMPLES; ++k) {
        const float at = step * float(k);
        while (seg < n - 1 && before + segLength < at) {
            before += segLength;
            ++seg;
            segLength = distance(in[seg - 1], in[seg]);
        }
        float t = segLength > 0.0f ? (at - before) / segLength : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        s.p[k] = GlidePoint{in[seg - 1].x + (in[seg].x - in[seg - 1].x) * t, in[seg - 1].y + (in[seg].y - in[seg - 1].y) * t};
    }
}

// The shape: the larger side of the bounding box scaled to 1, the centroid at
// the origin.
void normalise(Stroke& s) {
    float minX = s.p[0].x, maxX = minX, minY = s.p[0].y, maxY = minY, cx = 0.0f, cy = 0.0f;
    for (const GlidePoint& p : s.p) {
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
        cx += p.x;
        cy += p.y;
    }
    cx /= float(GLIDE_SAMPLES);
    cy /= float(GLIDE_SAMPLES);
    const float w = maxX - minX, h = maxY - minY;
    const float major = w > h ? w : h, minor = w > h ? h : w;
    const float scale = major > 1e-6f ? 1.0f / major : 1.0f;
    s.line = major > POINT_LENGTH && minor < LINE_ASPECT * major;
    for (int k = 0; k < GLIDE_SAMPLES; ++k) s.shape[k] = GlidePoint{(s.p[k].x - cx) * scale, (s.p[k].y - cy) * scale};
}

void makeStroke(const GlidePoint* in, int32_t n, Stroke& s) {
    resample(in, n, s);
    normalise(s);
}

// The keys of a word, a doubled letter once: the count, 0 when a character
// has no key or the layout lacks it.
int32_t templateKeys(const GlideLayout& layout, const char16_t* word, int32_t n, int8_t keys[WORD_SLOT_UNITS]) {
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int k = keyOf(word[i]);
        if (k == SKIP) continue;
        if (k == NO_KEY || !layout.present[k]) return 0;
        if (count > 0 && keys[count - 1] == k) continue;
        keys[count++] = int8_t(k);
    }
    return count;
}

// ---------------------------------------------------------------- [language]

// The previous word's usual followers in one language, by word index, with
// their place among the followers.
struct Followers {
    int32_t word[FOLLOWER_SLOTS];
    int16_t place[FOLLOWER_SLOTS];
    bool any = false;

    void fill(int language, int32_t previous) {
        for (int32_t& w : word) w = -1;
        int32_t list[FOLLOWERS];
        const int32_t n = findSuccessors(language, previous, list, FOLLOWERS);
        any = n > 0;
        for (int32_t j = 0; j < n; ++j) {
            uint32_t h = uint32_t(list[j]) * 2654435761u & (FOLLOWER_SLOTS - 1);
            while (word[h] >= 0 && word[h] != list[j]) h = (h + 1) & (FOLLOWER_SLOTS - 1);
            if (word[h] < 0) {
                word[h] = list[j];
                place[h] = int16_t(j);
            }
        }
    }
    int32_t placeOf(int32_t w) const {
        if (!any) return -1;
        uint32_t h = uint32_t(w) * 2654435761u & (FOLLOWER_SLOTS - 1);
        while (word[h] >= 0) {
            if (word[h] == w) return place[h];
            h = (h + 1) & (FOLLOWER_SLOTS - 1);
        }
        return -1;
    }
};

float unigramScore(int32_t rank) { return -UNIGRAM_WEIGHT * std::log(float(rank) + 2.0f); }

float bigramScore(int32_t place) {
    return place < 0 ? 0.0f : BIGRAM_BONUS - BIGRAM_RANK_WEIGHT * std::log(float(place) + 1.0f);
}

// ---------------------------------------------------------------- [decode]

struct Ranked {
    GlideCandidate c[KEEP_CAPACITY];
    char16_t folded[KEEP_CAPACITY][WORD_SLOT_UNITS];
    int32_t count = 0;
    int32_t capacity = 0;

    float worst() const { return count < capacity ? -1e30f : c[count - 1].score; }

    void add(const char16_t* word, int32_t n, int32_t language, float score) {
        char16_t f[WORD_SLOT_UNITS];
        u16fold(f, word, n);
        f[n] = 0;
        // The same word from the other list, or in another case: the better one stays.
        for (int32_t i = 0; i < count; ++i) {
            if (!u16eq(folded[i], f)) continue;
            if (c[i].score >= score) return;
            for (int32_t j = i; j + 1 < count; ++j) {
                c[j] = c[j + 1];
                u16copy(folded[j], WORD_SLOT_UNITS, folded[j + 1]);
            }
            --count;
            break;
        }
        if (count == capacity && score <= c[count - 1].score) return;
        int32_t at = count < capacity ? count++ : capacity - 1;
        while (at > 0 && c[at - 1].score < score) {
            c[at] = c[at - 1];
            u16copy(folded[at], WORD_SLOT_UNITS, folded[at - 1]);
            --at;
        }
        u16copy(c[at].word, WORD_SLOT_UNITS, word);
        c[at].word[n < WORD_SLOT_UNITS ? n : WORD_SLOT_UNITS - 1] = 0;
        c[at].language = language;
        c[at].score = score;
        u16copy(folded[at], WORD_SLOT_UNITS, f);
    }
};

struct Gesture {
    Stroke stroke;
    GlidePoint start, end;
    const GlideLayout* layout;
    bool nearStart[GLIDE_LETTERS];
    bool nearEnd[GLIDE_LETTERS];
    // The end points' part of the score for each first key, then each last key.
    float endScore[2 * GLIDE_LETTERS];
};

// The stroke's likelihood for a word's keys, or false when its ends are out of reach.
bool gestureScore(const Gesture& g, const int8_t* keys, int32_t n, float* score) {
    if (!g.nearStart[keys[0]] || !g.nearEnd[keys[n - 1]]) return false;
    GlidePoint pts[WORD_SLOT_UNITS];
    float raw = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        pts[i] = GlidePoint{g.layout->x[keys[i]], g.layout->y[keys[i]]};
        if (i > 0) raw += distance(pts[i - 1], pts[i]);
    }
    // A template far longer or shorter than the stroke cannot match it: the
    // cheap test before the resampling.
    const float longer = raw > g.stroke.length ? raw : g.stroke.length;
    if (std::fabs(raw - g.stroke.length) > 0.5f * longer + 2.0f) return false;
    Stroke t;
    makeStroke(pts, n, t);
    float location = 0.0f, shape = 0.0f;
    for (int k = 0; k < GLIDE_SAMPLES; ++k) {
        location += distance(g.stroke.p[k], t.p[k]);
        shape += distance(g.stroke.shape[k], t.shape[k]);
    }
    location /= float(GLIDE_SAMPLES);
    shape /= float(GLIDE_SAMPLES);
    float sw = 1.0f;
    if (t.length < POINT_LENGTH) sw = 0.0f; // a point has no shape: location says how far the stroke strayed
    else if (t.line) sw = LINE_SHAPE_WEIGHT;
    const float ds = distance(g.start, pts[0]), de = distance(g.end, pts[n - 1]);
    *score = -(ds * ds + de * de) / (2.0f * SIGMA_END * SIGMA_END) -
             location * location / (2.0f * SIGMA_LOCATION * SIGMA_LOCATION) -
             sw * shape * shape / (2.0f * SIGMA_SHAPE * SIGMA_SHAPE);
    return true;
}

// The first and last letters of a word, or false for a word without a key.
bool endKeys(const char16_t* w, int32_t n, int* first, int* last) {
    int32_t i = 0, j = n - 1;
    while (i < n && keyOf(w[i]) == SKIP) ++i;
    while (j >= 0 && keyOf(w[j]) == SKIP) --j;
    if (i > j) return false;
    *first = keyOf(w[i]);
    *last = keyOf(w[j]);
    return *first >= 0 && *last >= 0;
}

void decodeLanguage(const Gesture& g, const GlideContext& context, int language, Ranked& ranked) {
    const float weight = context.languageWeights[language];
    if (!(weight > 0.0f)) return;
    const float languageScore = std::log(weight);
    const bool learned = context.useLearned && learning.tables[language] != nullptr;

    Followers followers;
    followers.any = false;
    if (context.previousWord && context.previousWord[0] && isWordListUsable(language)) {
        char16_t prev[WORD_SLOT_UNITS];
        const int32_t n = u16len(context.previousWord);
        if (n < WORD_SLOT_UNITS) {
            u16fold(prev, context.previousWord, n);
            prev[n] = 0;
            int32_t p = findExactWord(language, prev);
            if (p < 0) p = findExactWord(language, context.previousWord);
            if (p >= 0) followers.fill(language, p);
        }
    }

    if (isWordListUsable(language)) {
        const WordList& list = wordLists[language];
        for (int32_t i = 0; i < list.wordCount; ++i) {
            const char16_t* w = list.word(i);
            const int32_t n = list.length(i);
            // Most words fail at their first or last letter: looked up in a
            // table before anything else.
            const int quickFirst = w[0] < 128 ? QUICK_KEYS[w[0]] : NO_KEY;
            const int quickLast = w[n - 1] < 128 ? QUICK_KEYS[w[n - 1]] : NO_KEY;
            if ((quickFirst >= 0 && !g.nearStart[quickFirst]) || (quickLast >= 0 && !g.nearEnd[quickLast])) continue;
            int first = 0, last = 0;
            if (!endKeys(w, n, &first, &last) || !g.nearStart[first] || !g.nearEnd[last]) continue;
            // The best a word of this rank can score, its ends' part and its
            // place among the previous word's followers known: no better than
            // the worst kept, it need not be matched.
            const float known = languageScore + unigramScore(i) + bigramScore(followers.placeOf(i)) +
                                g.endScore[first] + g.endScore[GLIDE_LETTERS + last];
            if (known + (learned ? LEARNED_BONUS : 0.0f) <= ranked.worst()) continue;
            int8_t keys[WORD_SLOT_UNITS];
            const int32_t k = templateKeys(*g.layout, w, n, keys);
            if (k == 0) continue;
            float score = 0.0f;
            if (!gestureScore(g, keys, k, &score)) continue;
            score += languageScore + unigramScore(i) + bigramScore(followers.placeOf(i));
            if (score + (learned ? LEARNED_BONUS : 0.0f) <= ranked.worst()) continue;
            if (learned) {
                char16_t f[WORD_SLOT_UNITS];
                u16fold(f, w, n);
                f[n] = 0;
                if (isLearnedWord(language, f)) score += LEARNED_BONUS;
            }
            ranked.add(w, n, language, score);
        }
    }

    // The words the user writes that the list lacks.
    if (!learned) return;
    const LearnedTables& t = *learning.tables[language];
    for (int32_t i = 0; i < t.wordCount; ++i) {
        const LearnedWord& lw = t.words[i];
        if (lw.listed) continue;
        const int32_t n = u16len(lw.text);
        char16_t f[WORD_SLOT_UNITS];
        u16fold(f, lw.text, n);
        f[n] = 0;
        if (!isLearnedWord(language, f)) continue;
        int8_t keys[WORD_SLOT_UNITS];
        const int32_t k = templateKeys(*g.layout, lw.text, n, keys);
        if (k == 0) continue;
        float score = 0.0f;
        if (!gestureScore(g, keys, k, &score)) continue;
        score += languageScore + unigramScore(LEARNED_ONLY_RANK) + LEARNED_BONUS;
        ranked.add(lw.text, n, language, score);
    }
}

} // namespace

int32_t glideTemplate(const GlideLayout& layout, const char16_t* word, GlidePoint out[WORD_SLOT_UNITS]) {
    const int32_t n = u16len(word);
    if (n <= 0 || n >= WORD_SLOT_UNITS) return 0;
    int8_t keys[WORD_SLOT_UNITS];
    const int32_t k = templateKeys(layout, word, n, keys);
    for (int32_t i = 0; i < k; ++i) out[i] = GlidePoint{layout.x[keys[i]], layout.y[keys[i]]};
    return k;
}

int32_t decodeGlide(const GlideLayout& layout, const GlidePoint* path, int32_t count, const GlideContext& context,
                    GlideCandidate* out, int32_t capacity) {
    if (!path || count <= 0 || capacity <= 0) return 0;
    // A longer stroke is read at evenly spread points; the ends always.
    GlidePoint pts[GLIDE_PATH_CAPACITY];
    int32_t n = count;
    if (count <= GLIDE_PATH_CAPACITY) {
        for (int32_t i = 0; i < count; ++i) pts[i] = path[i];
    } else {
        n = GLIDE_PATH_CAPACITY;
        for (int32_t i = 0; i < n; ++i) pts[i] = path[int64_t(i) * (count - 1) / (n - 1)];
    }
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return 0;

    Gesture g;
    g.layout = &layout;
    makeStroke(pts, n, g.stroke);
    g.start = pts[0];
    g.end = pts[n - 1];
    // The nearest key to each end is always in reach, however far the stroke strays.
    int nearestStart = -1, nearestEnd = -1;
    float bestStart = 1e30f, bestEnd = 1e30f;
    for (int k = 0; k < GLIDE_LETTERS; ++k) {
        g.nearStart[k] = g.nearEnd[k] = false;
        if (!layout.present[k]) continue;
        const GlidePoint c{layout.x[k], layout.y[k]};
        const float ds = distance(c, g.start), de = distance(c, g.end);
        g.endScore[k] = -ds * ds / (2.0f * SIGMA_END * SIGMA_END);
        g.endScore[GLIDE_LETTERS + k] = -de * de / (2.0f * SIGMA_END * SIGMA_END);
        g.nearStart[k] = ds <= END_RADIUS;
        g.nearEnd[k] = de <= END_RADIUS;
        if (ds < bestStart) bestStart = ds, nearestStart = k;
        if (de < bestEnd) bestEnd = de, nearestEnd = k;
    }
    if (nearestStart < 0) return 0;
    g.nearStart[nearestStart] = true;
    g.nearEnd[nearestEnd] = true;

    Ranked ranked;
    ranked.capacity = capacity < KEEP_CAPACITY ? capacity : KEEP_CAPACITY;
    for (int language = 0; language < languageCount; ++language) decodeLanguage(g, context, language, ranked);
    for (int32_t i = 0; i < ranked.count; ++i) out[i] = ranked.c[i];
    return ranked.count;
}
