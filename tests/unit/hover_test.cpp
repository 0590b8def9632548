// Hover typing's dwell and switch scanning's steps as tables of
// (state, event, time) -> (state, action), without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/hover.h"
#include "input/scan.h"

namespace {

// ------------------------------------------------------------------ hover

std::string describe(const HoverAction& a) {
    // Indexed by the numeric value of HoverEffect, so the order must match the enumerators.
    // Inserting an effect in the enum without a name here shifts the texts or reads past the
    // array.
    static const char* const names[] = {"start", "stop", "repaint", "click", "open", "pick", "close"};
    std::string out;
    for (int32_t i = 0; i < a.count; ++i) {
        const HoverEffect e = a.steps[i].effect;
        if (!out.empty()) out += ", ";
        out += names[int(e)];
        // Only these effects print their target; for the others the value is left out of the
        // expected strings.
        if (e == HoverEffect::Repaint || e == HoverEffect::Click || e == HoverEffect::OpenPopup ||
            e == HoverEffect::PickPopup)
            out += " " + std::to_string(a.steps[i].a);
    }
    return out;
}

// Selects which of hoverMove, hoverTick and hoverLeave a table row calls.
enum class Ev { Move, Tick, Leave };

// The popup's two halves are targets of their own beside the key indices. In the expected actions
// ALT prints as -11 and BASE as -10.
constexpr int32_t NONE = HOVER_NOTHING, ALT = HOVER_POPUP_ALT, BASE = HOVER_POPUP_BASE;
constexpr uint32_t DWELL = 1000;

// Builds a state in which the pointer has rested on target since the given time and nothing has
// been pressed yet.
HoverState dwelling(int32_t target, uint32_t since, bool repeats = false, bool hasPopup = false) {
    HoverState s;
    s.target = target;
    s.since = since;
    s.repeats = repeats;
    s.hasPopup = hasPopup;
    return s;
}
// The key has already been pressed in this stay. Since is 0, so the rows that expect 0 afterwards
// also prove that the time is left alone.
HoverState spent(int32_t target) {
    HoverState s = dwelling(target, 0);
    s.spent = true;
    return s;
}
// A popup is open for key while the pointer rests on target, which may be the key or one of the
// halves. hasPopup is true only on the key itself, as it describes the target and not the popup.
HoverState inPopup(int32_t target, uint32_t since, int32_t key = 9) {
    HoverState s = dwelling(target, since, false, target == key);
    s.popupKey = key;
    return s;
}

// Filled by position, so the field order is part of the table's format: inputs up to now, then the
// expected state and the effects in order.
struct HoverCase {
    const char* name;
    HoverState before;
    Ev event;
    HoverSpot spot;
    uint32_t now;
    // after
    int32_t target;
    uint32_t since;
    bool spent;
    int32_t popupKey;
    std::string action;
};

TEST(HoverTest, DwellTable) {
    // After the target come the flags for repeating and for having a popup, so 7 repeats and 9
    // opens a popup.
    const HoverSpot none{}, key5{5}, key6{6}, key3{3}, repeat7{7, true}, popup9{9, false, true};
    const HoverSpot alt{ALT}, base{BASE};
    // The dwell ends when now - since reaches 1000: from 100, a tick at 1099 only repaints and one
    // at 1100 presses. The subtraction is unsigned, so it survives the wrap: from 0xFFFFFF00,
    // 0x100 is 512 ms later and 0x300 is 1024. Opening a popup sets since to the time of the tick,
    // so the pick needs another full dwell, 1100 to 2100.
    const HoverCase cases[] = {
        // name                                   before               event      spot     now
        //   target since spent popup action
        {"resting starts the dwell",              HoverState{},        Ev::Move,  key5,    100,
           5, 100, false, -1, "start, repaint 5"},
        {"a move inside the key changes nothing", dwelling(5, 100),    Ev::Move,  key5,    400,
           5, 100, false, -1, ""},
        {"a tick before the dwell moves the mark", dwelling(5, 100),   Ev::Tick,  key5,    1099,
           5, 100, false, -1, "repaint 5"},
        {"the dwell presses once",                dwelling(5, 100),    Ev::Tick,  key5,    1100,
           5, 100, true, -1, "repaint 5, click 5, stop"},
        {"a pressed key waits for the pointer",   spent(5),            Ev::Tick,  key5,    5000,
           5, 0, true, -1, "stop"},
        {"resting on a pressed key does nothing", spent(5),            Ev::Move,  key5,    5000,
           5, 0, true, -1, ""},
        {"leaving a pressed key starts afresh",   spent(5),            Ev::Move,  key6,    5000,
           6, 5000, false, -1, "start, repaint 6"},
        {"moving off cancels the dwell",          dwelling(5, 100),    Ev::Move,  key6,    900,
           6, 900, false, -1, "repaint 5, start, repaint 6"},
        {"moving onto nothing stops",             dwelling(5, 100),    Ev::Move,  none,    900,
           NONE, 900, false, -1, "repaint 5, stop"},
        {"a move the window missed, at a tick",   dwelling(5, 100),    Ev::Tick,  key6,    1500,
           6, 1500, false, -1, "repaint 5, start, repaint 6"},
        {"leaving the window clears the mark",    dwelling(5, 100),    Ev::Leave, none,    900,
           NONE, 0, false, -1, "repaint 5, stop"},
        {"a repeating key presses every dwell",   dwelling(7, 100, true), Ev::Tick, repeat7, 1100,
           7, 1100, false, -1, "repaint 7, click 7"},
        {"the tick count wraps inside a dwell",   dwelling(5, 0xFFFFFF00u), Ev::Tick, key5, 0x100,
           5, 0xFFFFFF00u, false, -1, "repaint 5"},
        {"and the dwell ends across the wrap",    dwelling(5, 0xFFFFFF00u), Ev::Tick, key5, 0x300,
           5, 0xFFFFFF00u, true, -1, "repaint 5, click 5, stop"},
        // The alternates: the first dwell shows them, the second picks.
        {"a key with an alternate opens its popup", dwelling(9, 100, false, true), Ev::Tick, popup9, 1100,
           9, 1100, false, 9, "repaint 9, open 9"},
        {"onto the alternate: a dwell of its own", inPopup(9, 1100),   Ev::Move,  alt,     1200,
           ALT, 1200, false, 9, "repaint 9, start, repaint -11"},
        {"the second dwell picks the alternate",  inPopup(ALT, 1200),  Ev::Tick,  alt,     2200,
           ALT, 1200, true, -1, "repaint -11, pick -11, stop"},
        {"resting on the key picks its own",      inPopup(9, 1100),    Ev::Tick,  popup9,  2100,
           9, 1100, true, -1, "repaint 9, pick 9, stop"},
        {"between the halves the dwell restarts", inPopup(ALT, 1200),  Ev::Move,  base,    1500,
           BASE, 1500, false, 9, "repaint -11, start, repaint -10"},
        {"elsewhere the popup closes untyped",    inPopup(ALT, 1200),  Ev::Move,  key3,    1500,
           3, 1500, false, -1, "repaint -11, close, start, repaint 3"},
        {"leaving the window closes it too",      inPopup(9, 1100),    Ev::Leave, none,    1500,
           NONE, 0, false, -1, "repaint 9, close, stop"},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy because the hover functions update the state in place and return only
        // the effects.
        HoverState s = c.before;
        HoverAction a;
        switch (c.event) {
        // A move takes no dwell time because it cannot press anything; only a tick does. Leaving
        // takes no time either and sets since to 0, whereas a move onto nothing records its own
        // time.
        case Ev::Move: a = hoverMove(s, c.spot, c.now); break;
        case Ev::Tick: a = hoverTick(s, c.spot, c.now, DWELL); break;
        case Ev::Leave: a = hoverLeave(s); break;
        }
        // Compared as one string, so the order of effects is checked too: a click must come after
        // the repaint and before the stop.
        EXPECT_EQ(describe(a), c.action);
        EXPECT_EQ(s.target, c.target);
        EXPECT_EQ(s.since, c.since);
        EXPECT_EQ(s.spent, c.spent);
        EXPECT_EQ(s.popupKey, c.popupKey);
    }
}

TEST(HoverTest, ProgressIsTheDwellGoneByInThousandths) {
    struct Case { HoverState s; uint32_t now, dwell; int32_t progress; };
    // The result is elapsed * 1000 / dwell, truncated and capped at 1000: 1750 of 3000 gives 583,
    // and 8900 of 500 gives 1000. In the last row the clock wraps, and 0x10 - 0xFFFFFFF0 is 32.
    const Case cases[] = {
        {dwelling(5, 100), 100, 1000, 0},
        {dwelling(5, 100), 350, 1000, 250},
        {dwelling(5, 100), 1850, 3000, 583},
        {dwelling(5, 100), 9000, 500, 1000},  // a late tick never overfills
        {spent(5), 9000, 500, 0},            // a pressed key shows no mark
        {HoverState{}, 9000, 500, 0},
        {dwelling(5, 0xFFFFFFF0u), 0x10, 1000, 32},
    };
    for (const Case& c : cases) EXPECT_EQ(hoverProgress(c.s, c.now, c.dwell), c.progress) << c.now;
}

// ------------------------------------------------------------------- scan

std::string describe(const ScanAction& a) {
    std::string out;
    for (int32_t i = 0; i < a.count; ++i) {
        if (!out.empty()) out += ", ";
        // A press is written as row.item, so "press 2.3" is the fourth item of the third row, both
        // counted from 0.
        if (a.steps[i].effect == ScanEffect::Restart) out += "restart";
        else out += "press " + std::to_string(a.steps[i].a) + "." + std::to_string(a.steps[i].b);
    }
    return out;
}

// Item and passes keep their defaults. Used as an expected state, this therefore also demands that
// going back to the rows has cleared both.
ScanState atRow(int32_t row) {
    ScanState s;
    s.row = row;
    return s;
}
// The highlight is on an item inside the row; passes counts the full rounds already made without a
// choice.
ScanState inRow(int32_t row, int32_t item, int32_t passes = 0) {
    ScanState s;
    s.inRow = true;
    s.row = row;
    s.item = item;
    s.passes = passes;
    return s;
}

TEST(ScanTest, StepAndSwitchTable) {
    // The toolbar's 7 buttons, three suggestions, two rows of keys.
    const int32_t counts[] = {7, 3, 15, 14};
    // A shape is the number of rows followed by the item count of each. Row 2 has 15 items, so its
    // last item is 14.
    const ScanShape shape{4, counts};
    // Smaller shapes stand for a layout that changed while a highlight was up: here rows 2 and 3
    // are gone, and in the next array row 1 has lost its third item.
    const int32_t fewer[] = {7, 3};
    const ScanShape shrunk{2, fewer};
    const int32_t shorter[] = {7, 2};
    struct Case {
        const char* name;
        ScanState before;
        // True presses the switch through scanSelect, false lets one interval pass through
        // scanStep.
        bool select;
        ScanShape shape;
        ScanState after;
        std::string action;
    };
    // Running off the end of a row counts a pass: item 14 goes to item 0 with one pass, and the
    // second time the scan returns to the row level with the same row lit. An item that vanished
    // also goes back to 0, but this is not counted as a pass. A press on a vanished row returns to
    // the top with no effect at all, not even a restart.
    const Case cases[] = {
        {"the rows step down",                atRow(0),       false, shape,  atRow(1),        ""},
        {"past the last row to the toolbar",  atRow(3),       false, shape,  atRow(0),        ""},
        {"the switch opens the row lit",      atRow(2),       true,  shape,  inRow(2, 0),     "restart"},
        {"its keys step left to right",       inRow(2, 5),    false, shape,  inRow(2, 6),     ""},
        {"past the last key, round again",    inRow(2, 14),   false, shape,  inRow(2, 0, 1),  ""},
        {"twice round without a choice: up",  inRow(2, 14, 1), false, shape, atRow(2),        ""},
        {"the switch presses the key lit",    inRow(2, 3, 1), true,  shape,  atRow(0),        "press 2.3, restart"},
        {"a key of the toolbar",              inRow(0, 6),    true,  shape,  atRow(0),        "press 0.6, restart"},
        {"rows gone under the highlight: top", atRow(3),      false, shrunk, atRow(0),        ""},
        {"keys gone under it: the first",     inRow(1, 2),    false, ScanShape{2, shorter},
                                                                             inRow(1, 0),     ""},
        {"a press on a row gone: nothing",    inRow(3, 2),    true,  shrunk, atRow(0),        ""},
        {"no rows at all: nothing moves",     atRow(0),       false, ScanShape{0, counts}, atRow(0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanState s = c.before;
        const ScanAction a = c.select ? scanSelect(s, c.shape) : scanStep(s, c.shape);
        EXPECT_EQ(describe(a), c.action);
        // All four fields are compared, so a stale item or pass count shows up even where the
        // highlight itself looks right.
        EXPECT_EQ(s.inRow, c.after.inRow);
        EXPECT_EQ(s.row, c.after.row);
        EXPECT_EQ(s.item, c.after.item);
        EXPECT_EQ(s.passes, c.after.passes);
    }
}

} // namespace
