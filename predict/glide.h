// The glide decoder: a word drawn across the letters in one stroke, matched
// against the ideal stroke of every word that could start and end where it
// does, and ranked with the language model.
//
// A pure function of its arguments and of the engine's read-only data (the
// word lists and bigram tables, and the learned words when the context says
// so); it keeps nothing between calls and builds no index, so its first use
// costs what every use does.
//
// How a word is matched (template matching for word gestures):
//   - its template runs straight through the centres of its letters' keys
//     (a doubled letter is one key; ' and - have no key of their own and are
//     passed over), so a one-letter word's template is a point;
//   - the stroke and the template are resampled to GLIDE_SAMPLES points
//     equally spaced along their length, then compared point by point twice:
//     where they lie (location, in key widths) and what they look like
//     (shape, each scaled so that its bounding box's larger side is 1 and
//     moved so that its centroid is at the origin), and where each end lies
//     from its key;
//   - only words whose first letter's key lies near the stroke's start and
//     whose last letter's key lies near its end are looked at;
//   - where the shapes are alike, the language model decides: the word's
//     frequency in its list, whether it usually follows the previous word,
//     and whether the user writes it (learned), each list weighted by its
//     language's weight.
// Three cases are kept apart because the shape alone misleads there: a point
// template (one letter) is judged by location and by how little the stroke
// moved; a template whose keys lie in a line (you / tot, type / tire) has a
// shape that scaling turns into the same flat stroke, so its shape counts
// less and where it turns back decides; and a double letter leaves no trace in the stroke, so the list
// decides between "hello" and "helo".
#pragma once

#include <cstdint>

#include "predict/dictionary.h"
#include "predict/languages.h"

constexpr int GLIDE_SAMPLES = 32;          // points both strokes are resampled to
constexpr int GLIDE_PATH_CAPACITY = 512;   // raw points of one stroke the decoder reads
constexpr int GLIDE_CANDIDATES = 5;        // the word typed and the next candidates shown
constexpr int GLIDE_LETTERS = 26;

// The letter keys' centres in the layout's own units: one letter key's width
// is 1, on both axes, so that the display's scale and DPI fall out. A letter
// missing from the layout has present false; a word using it is not offered.
struct GlideLayout {
    float x[GLIDE_LETTERS] = {};
    float y[GLIDE_LETTERS] = {};
    bool present[GLIDE_LETTERS] = {};
};

struct GlidePoint {
    float x = 0.0f, y = 0.0f;
};

// What the language model is told: the word before the stroke (as typed,
// null or empty for none or a sentence start), the weight of each language
// of the table (predict/languages.h; 0 leaves its list out, and the weights
// need not sum to 1: the engine's currentLanguageWeights gives them), and
// whether the learned words count (learning on, not a password field).
struct GlideContext {
    const char16_t* previousWord = nullptr;
    float languageWeights[LANGUAGE_CAPACITY] = {};
    bool useLearned = false;
};

struct GlideCandidate {
    char16_t word[WORD_SLOT_UNITS] = {}; // as its list writes it
    int32_t language = 0;
    float score = 0.0f;                  // log-likelihood: higher is likelier
};

// The likeliest words for the stroke (count points, at most
// GLIDE_PATH_CAPACITY are read, spread evenly over it), best first; the count
// written, at most capacity. A word in both lists comes once.
int32_t decodeGlide(const GlideLayout& layout, const GlidePoint* path, int32_t count, const GlideContext& context,
                    GlideCandidate* out, int32_t capacity);

// The template of a word: its keys' centres in order, a doubled letter once;
// the count, 0 when a character of it has no key. Used by the decoder and by
// the gesture simulator (tools/glidesim), which draws a word as a user would.
int32_t glideTemplate(const GlideLayout& layout, const char16_t* word, GlidePoint out[WORD_SLOT_UNITS]);
