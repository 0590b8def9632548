// Glide typing on the key area (see input/glide.h).
//
// Sections:
//   [units]   the letter keys and client points in the layout's own units
//   [stroke]  the stroke's life and its trail
//   [decode]  the decoder asked, the words handed to the typing output
#include "input/glide.h"

#include <cmath>

#include "base/text.h"
#include "input/prediction.h"
#include "input/press.h"
#include "input/privacy.h"
#include "input/typing.h"
#include "platform/platform.h"
#include "predict/engine.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/state.h"

GlideStroke glideStroke;

// ----------------------------------------------------------------- [units]

namespace {

bool isLetterKey(const KeyRecord& k) {
    return k.kind == Char && k.normalChar >= u'a' && k.normalChar <= u'z' && !plat::rectEmpty(k.rect);
}

// One letter key's width in client pixels: the unit of the layout. The
// widest letter key, so that a rounding pixel does not move the unit.
float letterWidth() {
    int32_t w = 0;
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (isLetterKey(k) && isClassVisible(k.rowClass) && k.rect.right - k.rect.left > w) w = k.rect.right - k.rect.left;
    }
    return w > 0 ? float(w) : 1.0f;
}

// The trail's bounds around one point, as far as its widest dot reaches.
plat::Rect dotBounds(int32_t x, int32_t y) {
    const int32_t r = displayPixels(GLIDE_TRAIL_WIDTH) + 2;
    return plat::Rect{x - r, y - r, x + r + 1, y + r + 1};
}

void repaintSegment(int32_t from) {
    if (!app.mainWindow || glideStroke.count == 0) return;
    const int32_t a = from < 0 ? 0 : from;
    plat::Rect r = dotBounds(glideStroke.x[a], glideStroke.y[a]);
    for (int32_t i = a + 1; i < glideStroke.count; ++i) {
        const plat::Rect d = dotBounds(glideStroke.x[i], glideStroke.y[i]);
        r.left = d.left < r.left ? d.left : r.left;
        r.top = d.top < r.top ? d.top : r.top;
        r.right = d.right > r.right ? d.right : r.right;
        r.bottom = d.bottom > r.bottom ? d.bottom : r.bottom;
    }
    plat::invalidateRect(app.mainWindow, &r, false);
}

void addPoint(int32_t x, int32_t y, uint32_t now) {
    GlideStroke& g = glideStroke;
    if (g.count > 0 && g.x[g.count - 1] == x && g.y[g.count - 1] == y) return;
    if (g.count == GLIDE_STROKE_CAPACITY) {
        // A very long stroke keeps every other point of its first half: the
        // decoder reads its shape, not its samples.
        int32_t kept = 0;
        for (int32_t i = 0; i < g.count; i += (i < g.count / 2 ? 2 : 1)) {
            g.x[kept] = g.x[i];
            g.y[kept] = g.y[i];
            g.tick[kept] = g.tick[i];
            ++kept;
        }
        g.count = kept;
    }
    g.x[g.count] = x;
    g.y[g.count] = y;
    g.tick[g.count] = now;
    ++g.count;
    repaintSegment(g.count - 2);
}

} // namespace

GlideLayout glideLayoutFromKeys() {
    GlideLayout layout;
    const float unit = letterWidth();
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (!isLetterKey(k) || !isClassVisible(k.rowClass)) continue;
        const int letter = k.normalChar - u'a';
        layout.x[letter] = float(k.rect.left + k.rect.right) / 2.0f / unit;
        layout.y[letter] = float(k.rect.top + k.rect.bottom) / 2.0f / unit;
        layout.present[letter] = true;
    }
    return layout;
}

GlidePoint glideUnits(int32_t x, int32_t y) {
    const float unit = letterWidth();
    return GlidePoint{float(x) / unit, float(y) / unit};
}

int32_t glideLetterKeyAt(int32_t x, int32_t y) {
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (isLetterKey(k) && isClassVisible(k.rowClass) && plat::pointInRect(k.rect, x, y)) return i;
    }
    return -1;
}

bool glideAllowed(const PressState& s) {
    if (!app.glideEnabled || app.recordingSlot >= 0) return false;
    if (app.view != View::Keys && app.view != View::SettingsRow && app.view != View::QuickRow) return false;
    return !glideStroke.active || glideStroke.owner == &s;
}

// ---------------------------------------------------------------- [stroke]

void glideBegin(const PressState& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t now) {
    if (glideStroke.fading) repaintSegment(0); // the last trail goes at once
    glideStroke = GlideStroke{};
    glideStroke.active = true;
    glideStroke.owner = &s;
    addPoint(x0, y0, now);
    addPoint(x1, y1, now);
    if (app.mainWindow) plat::setTimer(app.mainWindow, TIMER_GLIDE, GLIDE_TICK_MS);
}

void glideFollow(int32_t x, int32_t y, uint32_t now) {
    if (glideStroke.active) addPoint(x, y, now);
}

void glideDrop() {
    if (!glideStroke.active && !glideStroke.fading) return;
    repaintSegment(0);
    glideStroke.active = false;
    glideStroke.fading = false;
    glideStroke.owner = nullptr;
    glideStroke.count = 0;
    if (app.mainWindow) plat::killTimer(app.mainWindow, TIMER_GLIDE);
}

void onGlideTimer() {
    GlideStroke& g = glideStroke;
    const uint32_t now = plat::tickCount();
    if (g.count > 0) repaintSegment(0);
    if (g.fading && uint32_t(now - g.endTick) > GLIDE_TRAIL_MS) {
        g.fading = false;
        g.count = 0;
    }
    if (!g.active && !g.fading && app.mainWindow) plat::killTimer(app.mainWindow, TIMER_GLIDE);
}

void fillGlideTrail(PaintInput& in) {
    static TrailPoint dots[GLIDE_STROKE_CAPACITY]; // what the paint reads, made anew by each paint
    const GlideStroke& g = glideStroke;
    if (!g.active && !g.fading) return;
    const uint32_t now = plat::tickCount();
    const int32_t full = displayPixels(GLIDE_TRAIL_WIDTH) / 2 + 1;
    int32_t n = 0;
    for (int32_t i = 0; i < g.count; ++i) {
        // While the stroke is drawn its older part thins to a third; after
        // the release the whole trail fades out from its end's time.
        uint32_t age = 0;
        int32_t least = 0;
        if (g.active) {
            age = uint32_t(now - g.tick[i]);
            if (age > GLIDE_TRAIL_MS) age = GLIDE_TRAIL_MS;
            least = full / 3;
        } else {
            age = uint32_t(now - g.endTick) + uint32_t(g.endTick - g.tick[i]) / 4;
            if (age >= GLIDE_TRAIL_MS) continue;
        }
        int32_t r = int32_t(int64_t(full) * (GLIDE_TRAIL_MS - age) / GLIDE_TRAIL_MS) + 1;
        dots[n++] = TrailPoint{g.x[i], g.y[i], r > least ? r : least + 1};
    }
    in.trail = dots;
    in.trailCount = n;
}

// ---------------------------------------------------------------- [decode]

int32_t decodeStroke(GlideCandidate* out, int32_t capacity) {
    const GlideLayout layout = glideLayoutFromKeys();
    static GlidePoint path[GLIDE_STROKE_CAPACITY]; // scratch, filled anew by each call
    const float unit = letterWidth();
    for (int32_t i = 0; i < glideStroke.count; ++i)
        path[i] = GlidePoint{float(glideStroke.x[i]) / unit, float(glideStroke.y[i]) / unit};
    handSettingsToEngine();
    GlideContext context;
    // The languages as the sentence so far weighs them, as for a word typed here.
    currentLanguageWeights(context.languageWeights);
    const bool secret = typingIsPrivate();
    context.useLearned = app.learnEnabled && !secret;
    // The word before: the one being typed, which the glide ends, or the last one ended.
    const char16_t* previous = nullptr;
    if (secret) {
    } else if (typedWord.typedLength > 0) {
        previous = typedWord.typedChars;
    } else if (typedWord.sentencePlace != SentenceStart && typedWord.previousWordIndex >= 0 &&
               isWordListUsable(app.language)) {
        previous = wordLists[app.language].word(typedWord.previousWordIndex);
    }
    context.previousWord = previous;
    return decodeGlide(layout, path, glideStroke.count, context, out, capacity);
}

void glideEnd(uint32_t now) {
    if (!glideStroke.active) return;
    GlideCandidate words[GLIDE_CANDIDATES];
    const int32_t n = decodeStroke(words, GLIDE_CANDIDATES);
    glideStroke.active = false;
    glideStroke.owner = nullptr;
    glideStroke.fading = true;
    glideStroke.endTick = now;
    if (n > 0) typeGlidedWords(words, n);
}

// --------------------------------------------------------------- [hover]

namespace {

// The stroke turned on its way: its length well over the straight line
// between its ends, by more than a key.
bool strokeTurned() {
    const GlideStroke& g = glideStroke;
    if (g.count < 3) return false;
    const float unit = letterWidth();
    float length = 0.0f;
    for (int32_t i = 1; i < g.count; ++i) {
        const float dx = float(g.x[i] - g.x[i - 1]), dy = float(g.y[i] - g.y[i - 1]);
        length += std::sqrt(dx * dx + dy * dy);
    }
    const float dx = float(g.x[g.count - 1] - g.x[0]), dy = float(g.y[g.count - 1] - g.y[0]);
    const float straight = std::sqrt(dx * dx + dy * dy);
    return length / unit > 1.5f * straight / unit + 1.0f;
}

bool isLetterIndex(int32_t key) { return key >= 0 && key < keyTable.keyCount && isLetterKey(keyTable.keys[key]); }

} // namespace

void hoverGlideStart(int32_t key, int32_t x, int32_t y) {
    if (!app.glideEnabled || !isLetterIndex(key) || (glideStroke.active && !glideStroke.hover)) return;
    if (glideStroke.fading) repaintSegment(0);
    glideStroke = GlideStroke{};
    glideStroke.active = true;
    glideStroke.hover = true;
    glideStroke.hoverKey = key;
    glideStroke.before = typedWord;
    addPoint(x, y, plat::tickCount());
    if (app.mainWindow) plat::setTimer(app.mainWindow, TIMER_GLIDE, GLIDE_TICK_MS);
}

void hoverGlideFollow(int32_t x, int32_t y) {
    if (glideStroke.active && glideStroke.hover) addPoint(x, y, plat::tickCount());
}

void hoverGlideDrop() {
    if (glideStroke.hover) glideDrop();
}

bool hoverGlideEnds(int32_t key, int32_t x, int32_t y) {
    GlideStroke& g = glideStroke;
    if (!g.active || !g.hover || !app.glideEnabled || !isLetterIndex(key)) return false;
    addPoint(x, y, plat::tickCount());
    if (!strokeTurned()) return false;
    GlideCandidate words[GLIDE_CANDIDATES];
    // The first letter is not part of what the decoder is told came before.
    const TypedWord typed = typedWord;
    typedWord = g.before;
    const int32_t n = decodeStroke(words, GLIDE_CANDIDATES);
    typedWord = typed;
    g.active = false;
    g.fading = true;
    g.endTick = plat::tickCount();
    if (n == 0) return false;
    replaceLetterWithGlide(g.before, words, n);
    return true;
}

void resetGlide() { glideStroke = GlideStroke{}; }
