// Glide typing on the key area: a press on a letter that moves across further
// letters draws a word, typed at the release as the decoder (predict/glide.h)
// reads it.
//
// The press lifecycle (input/press.cpp) decides when a press becomes a glide
// and when it ends; this file keeps the stroke (its points in client pixels,
// with their times, for the fading trail), turns it into the layout's own
// units, asks the decoder and hands the words to the typing output. One
// stroke at a time: a second finger or pen keeps pressing keys.
#pragma once

#include <cstdint>

#include "predict/glide.h"
#include "predict/typed.h"

struct PressState;

constexpr int GLIDE_STROKE_CAPACITY = 512; // client points kept of one stroke
// The trail: a point fades out over this time, and the trail is redrawn this
// often while it does (a window timer numbered after the hover timer).
constexpr uint32_t GLIDE_TRAIL_MS = 600;
constexpr int TIMER_GLIDE = 10; // after app/modes.h TIMER_SWITCH_CHOICE
constexpr uint32_t GLIDE_TICK_MS = 30;
constexpr int32_t GLIDE_TRAIL_WIDTH = 6; // at 96 DPI, grown with the display's scale

struct GlideStroke {
    bool active = false;          // a press is drawing it
    const PressState* owner = nullptr;
    int32_t count = 0;
    int32_t x[GLIDE_STROKE_CAPACITY] = {};
    int32_t y[GLIDE_STROKE_CAPACITY] = {};
    uint32_t tick[GLIDE_STROKE_CAPACITY] = {};
    uint32_t endTick = 0;         // when it ended; the trail fades after
    bool fading = false;          // ended, its trail still shown
    bool hover = false;           // hover typing draws it (owner null)
    int32_t hoverKey = -1;        // the letter its dwell typed
    TypedWord before;             // the record before that letter
};

extern GlideStroke glideStroke;

// The current key table's letter keys in the layout's own units (one letter
// key's width is 1), and a client point in the same units.
GlideLayout glideLayoutFromKeys();
GlidePoint glideUnits(int32_t x, int32_t y);

// Whether a press may become a glide now: glide typing on, no other stroke,
// no shortcut being recorded, the main keys shown.
bool glideAllowed(const PressState& s);
// The letter key (a..z) under a client point, -1 for none.
int32_t glideLetterKeyAt(int32_t x, int32_t y);

// The stroke's life: begun at the press point and the first point on another
// letter, followed, then ended (decoded and typed) or dropped.
void glideBegin(const PressState& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t now);
void glideFollow(int32_t x, int32_t y, uint32_t now);
void glideEnd(uint32_t now);
void glideDrop();
// The trail's timer: fades, and stops when nothing is left to show.
void onGlideTimer();
// Hover typing's glide: a dwell on a letter types it as ever and starts a
// stroke that follows the pointer; the next dwell on a letter ends it. When
// the stroke turned on the way (its length well over the straight line
// between its ends: it passed over further letters) that letter is taken
// back and the stroke's word typed in its place; otherwise the second dwell
// types its letter as ever and starts the next stroke. Letter by letter
// typing moves in straight lines from key to key, so it stays as it was;
// a word whose keys lie in one line is typed letter by letter.
// hoverGlideStart: the dwell on key is about to type it (with the record as it
// is now); hoverGlideEnds: a dwell on key, true when it ended a glide and typed
// its word (the dwell's own click is then not made).
void hoverGlideStart(int32_t key, int32_t x, int32_t y);
bool hoverGlideEnds(int32_t key, int32_t x, int32_t y);
void hoverGlideFollow(int32_t x, int32_t y);
void hoverGlideDrop();
// The trail as the paint shows it now: each point's dot shrinks as it ages.
struct PaintInput;
void fillGlideTrail(PaintInput& in);
// The decoder's words for the stroke so far, as the typing would ask (tools, tests).
int32_t decodeStroke(GlideCandidate* out, int32_t capacity);
void resetGlide();
