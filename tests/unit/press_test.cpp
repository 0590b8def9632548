// The press lifecycle without a window: each event is played on a PressState
// at a stepped time, and the steps it returns are read back as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "input/press.h"
#include "platform/keys.h"

namespace {

// Joins an action's steps with ", " in the order they were returned, so a test checks order as
// well as content, and an action with no steps reads as "". Each effect prints only the fields it
// uses. A new effect needs its own case here: without one it adds an empty text, which leaves a
// bare separator, or no trace at all when it is the first step.
std::string describe(const PressAction& a) {
    std::string out;
    for (int32_t i = 0; i < a.count; ++i) {
        const PressStep& s = a.steps[i];
        std::string one;
        // Room for seven hex digits and the NUL; the widest text expected here is a four-digit
        // UTF-16 unit such as 00E9.
        char hex[8];
        switch (s.effect) {
        case PressEffect::SetTimer: one = "set " + std::to_string(s.a) + " " + std::to_string(s.b); break;
        case PressEffect::KillTimer: one = "kill " + std::to_string(s.a); break;
        case PressEffect::TypeKey: one = "type key " + std::to_string(s.a); break;
        case PressEffect::TypeChar:
            std::snprintf(hex, sizeof hex, "%04X", unsigned(s.a));
            one = std::string("type U+") + hex;
            break;
        case PressEffect::RepaintKey: one = "repaint key " + std::to_string(s.a); break;
        case PressEffect::RepaintRect:
            one = "repaint " + std::to_string(s.rect.left) + "," + std::to_string(s.rect.top) + "," +
                  std::to_string(s.rect.right) + "," + std::to_string(s.rect.bottom);
            break;
        case PressEffect::RepaintToolbarButton: one = "repaint button " + std::to_string(s.a); break;
        case PressEffect::RunToolbarButton: one = "run button " + std::to_string(s.a); break;
        case PressEffect::DispatchKey: one = "dispatch " + std::to_string(s.a); break;
        case PressEffect::OpenPopup: one = "popup " + std::to_string(s.a); break;
        case PressEffect::DeleteWord: one = "delete word"; break;
        // Virtual keys print as two hex digits, so Backspace reads "stroke 08" and Left "stroke
        // 25", while key indices elsewhere print in decimal.
        case PressEffect::StrokeKey:
            std::snprintf(hex, sizeof hex, "%02X", unsigned(s.a));
            one = std::string("stroke ") + hex;
            break;
        case PressEffect::TakeCapture: one = "capture"; break;
        case PressEffect::ReleaseCapture: one = "release capture"; break;
        case PressEffect::MoveWindow: one = "move " + std::to_string(s.a) + "," + std::to_string(s.b); break;
        case PressEffect::SavePosition: one = "save"; break;
        // Two points: a,b first, then the left and top of the rect. Its right and bottom are not
        // printed, so a test cannot see them change.
        case PressEffect::GlideBegin:
            one = "glide " + std::to_string(s.a) + "," + std::to_string(s.b) + " " + std::to_string(s.rect.left) + "," +
                  std::to_string(s.rect.top);
            break;
        case PressEffect::GlideFollow: one = "follow " + std::to_string(s.a) + "," + std::to_string(s.b); break;
        case PressEffect::GlideEnd: one = "glide end"; break;
        case PressEffect::GlideDrop: one = "glide drop"; break;
        }
        out += (out.empty() ? "" : ", ") + one;
    }
    return out;
}

// One event of a script: what it is, how it is played, the steps it returns.
struct Event {
    // Printed when the steps differ, to tell which event of the script failed.
    const char* what;
    std::function<PressAction(PressState&)> play;
    // The exact text describe() must give; "" means the event must ask for nothing.
    const char* steps;
};

// Plays the events in order on one state, so each starts from what the one before left behind. A
// mismatch is reported without stopping the script, and later failures may merely follow from the
// first.
void playScript(PressState& s, std::initializer_list<Event> events) {
    for (const Event& e : events) EXPECT_EQ(describe(e.play(s)), e.steps) << e.what;
}

// Keys of the scripts, by index.
constexpr int32_t Q = 1, E_KEY = 2, LEFT = 3, BS = 4, TAB = 5;
// The fields are the key's index, whether it types a character, whether it is Backspace, and the
// virtual key it repeats. A 0 in the last means no auto-repeat: charQ arms a long press instead,
// and tab arms neither.
const PressKey charQ{Q, true, false, 0};
const PressKey charE{E_KEY, true, false, 0};
const PressKey left{LEFT, false, false, vk::LEFT};
const PressKey backspace{BS, false, true, vk::BACK};
const PressKey tab{TAB, false, false, 0};

// The key is captured by value, so the event does not depend on the caller's reference when it is
// played later.
Event down(const PressKey& k, uint32_t now, const char* steps) {
    return {"key down", [k, now](PressState& s) { return pressKey(s, k, now); }, steps};
}
// buttonDown is what the caller saw of the mouse button as the timer fired. With false, a repeat
// or long-press tick ends the press instead of carrying it on.
Event timer(int id, bool buttonDown, const char* steps) {
    return {"timer", [id, buttonDown](PressState& s) { return pressTimer(s, id, buttonDown, 0); }, steps};
}
Event up(PressRelease r, uint32_t now, const char* steps) {
    return {"release", [r, now](PressState& s) { return pressEnd(s, r, now); }, steps};
}
// A default release: the pressed key is not Backspace and the popup's key is not reported as a
// Char key. Tests that need either build their own PressRelease.
Event up(uint32_t now, const char* steps) { return up(PressRelease{}, now, steps); }
Event lost(const char* steps) {
    return {"capture lost", [](PressState& s) { return pressCaptureLost(s); }, steps};
}

// True when nothing of a press is left. The flash is left out on purpose of the check's scope: a
// release returns no "kill 3", so the flash runs on until its own timer. backspaceReleaseTick is
// not looked at either, since it has to outlive the press.
bool idle(const PressState& s) {
    return s.pressedTarget == PRESSED_NOTHING && !s.dragging && s.popupKey == -1 && s.longPressKey == -1 &&
           s.repeatKey == -1;
}

// ------------------------------------------------------------ key presses

TEST(PressTest, AKeyPressFromEachStartingState) {
    struct Case {
        const char* name;
        int32_t pending;      // longPressKey before the press
        uint32_t lastRelease; // backspaceReleaseTick before the press
        PressKey key;
        uint32_t now;
        const char* steps;
        // Both are expected after the press, with -1 for none. No row arms both: a character waits
        // for its long press, a repeating key for its first repeat.
        int32_t longPressKey, repeatKey;
        // backspaceReleaseTick after the press. A double tap or any key other than Backspace
        // clears it to 0; a Backspace that comes too late leaves it alone.
        uint32_t releaseAfter;
        // True in the rows that delete a word, where that deletion takes the place of the key's
        // usual action.
        bool replaces;
    };
    // The double-tap window includes its limit: 5000 - 4600 = 400 deletes a word, 5000 - 4599 =
    // 401 does not. The subtraction is unsigned, so 0x10 - 0xFFFFFF00 gives 0x110, or 272 ms,
    // across the wrap. A tick of 0 stands for no release, which is why a press at 100 is a plain
    // one although 100 - 0 lies within the window.
    const Case cases[] = {
        // name                           pending last     key        now
        {"a character arms its long press", -1, 0,         charQ,     5000,
         "set 3 80, repaint key 1, set 4 400", Q, -1, 0, false},
        {"a character types the pending one after its flash", E_KEY, 0, charQ, 5000,
         "set 3 80, repaint key 1, kill 4, type key 2, set 4 400", Q, -1, 0, false},
        {"another key types the pending one before its flash", E_KEY, 0, left, 5000,
         "kill 4, type key 2, set 3 80, repaint key 3, set 2 450", -1, LEFT, 0, false},
        {"a key that does not repeat only flashes", -1, 4900, tab, 5000,
         "set 3 80, repaint key 5", -1, -1, 0, false},
        {"Backspace 400 ms after a Backspace release", -1, 4600, backspace, 5000,
         "set 3 80, repaint key 4, delete word, set 2 450", -1, BS, 0, true},
        {"Backspace 401 ms after", -1, 4599, backspace, 5000,
         "set 3 80, repaint key 4, set 2 450", -1, BS, 4599, false},
        {"Backspace across the wrap of the tick count", -1, 0xFFFFFF00u, backspace, 0x10,
         "set 3 80, repaint key 4, delete word, set 2 450", -1, BS, 0, true},
        {"Backspace with no release yet", -1, 0, backspace, 100,
         "set 3 80, repaint key 4, set 2 450", -1, BS, 0, false},
        {"a character between two Backspaces", -1, 4900, charQ, 5000,
         "set 3 80, repaint key 1, set 4 400", Q, -1, 0, false},
    };
    for (const Case& c : cases) {
        PressState s;
        s.longPressKey = c.pending;
        s.backspaceReleaseTick = c.lastRelease;
        PressAction a = pressKey(s, c.key, c.now);
        EXPECT_EQ(describe(a), c.steps) << c.name;
        EXPECT_EQ(s.flashKey, c.key.index) << c.name;
        EXPECT_EQ(s.longPressKey, c.longPressKey) << c.name;
        EXPECT_EQ(s.repeatKey, c.repeatKey) << c.name;
        // repeatVk has a meaning only while a key repeats, so it is not compared for the other
        // rows.
        if (c.repeatKey >= 0) {
            EXPECT_EQ(s.repeatVk, c.key.repeatVk) << c.name;
        }
        EXPECT_EQ(s.backspaceReleaseTick, c.releaseAfter) << c.name;
        EXPECT_EQ(a.replacesKeyAction, c.replaces) << c.name;
    }
}

TEST(PressTest, TheFlashEndsOnItsTimerAndOnlyRepaintsItsKey) {
    PressState s;
    playScript(s, {
        down(tab, 1000, "set 3 80, repaint key 5"),
        timer(TIMER_FLASH, true, "kill 3, repaint key 5"),
    });
    EXPECT_EQ(s.flashKey, -1);
    // pressFlash gives the same flash by itself, with neither a repeat nor a long press armed.
    EXPECT_EQ(describe(pressFlash(s, Q)), "set 3 80, repaint key 1");
}

// A held double tap repeats plain Backspaces; every release opens the window
// again, but a press whose release went unseen leaves none.
TEST(PressTest, BackspaceDoubleTapHeldThenTappedAgain) {
    PressState s;
    PressRelease onBackspace{};
    // The caller has to say at release that the pressed key was Backspace; only then is the tick
    // recorded. Here 1300 - 1100 = 200 and 2000 - 1900 = 100 both fall inside the window.
    onBackspace.pressedIsBackspace = true;
    playScript(s, {
        down(backspace, 1000, "set 3 80, repaint key 4, set 2 450"),
        up(onBackspace, 1100, "kill 4, release capture, kill 2"),
        down(backspace, 1300, "set 3 80, repaint key 4, delete word, set 2 450"),
        timer(TIMER_REPEAT, true, "stroke 08, kill 2, set 2 60"),
        up(onBackspace, 1900, "kill 4, release capture, kill 2"),
        down(backspace, 2000, "set 3 80, repaint key 4, delete word, set 2 450"),
    });
    // Deleting the word used up the release at 1900. Had the tick been kept, the press at 2100
    // would be only 200 ms after it and would delete another word.
    EXPECT_EQ(s.backspaceReleaseTick, 0u);
    playScript(s, {down(backspace, 2100, "set 3 80, repaint key 4, set 2 450")}); // no release between
}

// ------------------------------------------------------------- auto-repeat

TEST(PressTest, RepeatAfter450ThenEvery60UntilTheRelease) {
    // The first tick swaps the 450 ms timer for one of 60 ms, and the ticks after it only send the
    // stroke. A timer message can still arrive after its timer is killed, so a tick after the
    // release must return nothing.
    PressState s;
    playScript(s, {
        down(left, 0, "set 3 80, repaint key 3, set 2 450"),
        timer(TIMER_REPEAT, true, "stroke 25, kill 2, set 2 60"),
        timer(TIMER_REPEAT, true, "stroke 25"),
        timer(TIMER_REPEAT, true, "stroke 25"),
        up(600, "kill 4, release capture, kill 2"),
        timer(TIMER_REPEAT, true, ""), // a late tick
    });
    EXPECT_TRUE(idle(s));
    // A repeat can also be started directly for an index and a virtual key, without pressKey and
    // so without a flash.
    EXPECT_EQ(describe(pressRepeatBegin(s, 7, vk::SPACE)), "set 2 450");
    EXPECT_EQ(s.repeatVk, vk::SPACE);
}

// ------------------------------------------------------ long press, popup

PopupKey popupFor(int32_t index, char16_t alt) {
    // The key spans 300..352, so its middle is 326 and the popup's two cells, each as wide as the
    // key, meet there: 274..326 and 326..378. They end at 96, 4 above the key's top, and the
    // repainted area is 2 larger on each side: 272,44,380,98.
    PopupKey k;
    k.index = index;
    k.rect = plat::Rect{300, 100, 352, 150};
    k.normalChar = u'e';
    k.shiftedChar = u'E';
    k.altChar = alt;
    k.clientWidth = 720;
    k.bandHeight = 30;
    return k;
}

// The "popup 2" step only asks for a popup; the caller answers by passing the key's geometry and
// characters to pressPopupOpen. On release, the alternate goes out as a character, while the base
// half and anywhere outside go out as the key itself, as if tapped.
TEST(PressTest, LongPressPopupGivesTheAlternateTheBaseOrTheKeyAsTapped) {
    struct Case { const char* name; int x, y; const char* release; };
    const Case cases[] = {
        // The popup's cells: base 274..326, alternate 326..378, rows 46..96.
        {"over the alternate", 340, 60, "kill 4, kill 4, repaint 272,44,380,98, type U+00E9, release capture, kill 2"},
        {"over the base half", 300, 60, "kill 4, kill 4, repaint 272,44,380,98, type key 2, release capture, kill 2"},
        {"outside both halves", 300, 300, "kill 4, kill 4, repaint 272,44,380,98, type key 2, release capture, kill 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressState s;
        PressRelease r{};
        // Without this flag the release would type nothing for the popup's key.
        r.popupKeyIsChar = true;
        playScript(s, {
            down(charE, 0, "set 3 80, repaint key 2, set 4 400"),
            timer(TIMER_LONG_PRESS, true, "kill 4, popup 2"),
            {"popup", [](PressState& s) { return pressPopupOpen(s, popupFor(E_KEY, u'\u00E9')); },
             "repaint 272,44,380,98"},
            {"move", [&c](PressState& s) { return pressMove(s, PressPoint{c.x, c.y, 0, 0}, 0); },
             c.y == 300 ? "" : "repaint 272,44,380,98"},
            up(r, 500, c.release),
        });
        EXPECT_TRUE(idle(s));
    }
}

// The rows share one state, so each expected text depends on the row before. Hover is -1 for
// neither half, 0 for the base and 1 for the alternate. The right edge is exclusive: 378 is
// already outside.
TEST(PressTest, PopupHoverRepaintsOnlyOnAChange) {
    PressState s;
    pressPopupOpen(s, popupFor(E_KEY, u'\u00E9'));
    struct Move { int x, y, hover; const char* steps; };
    const Move moves[] = {
        {10, 10, -1, ""},
        {330, 50, 1, "repaint 272,44,380,98"},
        {370, 90, 1, ""},
        {325, 90, 0, "repaint 272,44,380,98"},
        {378, 60, -1, "repaint 272,44,380,98"}, // just past the right edge
    };
    for (const Move& m : moves) {
        EXPECT_EQ(describe(pressMove(s, PressPoint{m.x, m.y, 0, 0}, 0)), m.steps) << m.x << "," << m.y;
        EXPECT_EQ(s.popupHover, m.hover) << m.x << "," << m.y;
    }
}

TEST(PressTest, NoAlternateMeansNoPopupAndTheReleaseTypesTheKey) {
    PressState s;
    PopupKey plain = popupFor(E_KEY, 0);
    // With no alternate and a shifted character equal to the normal one, there is nothing to
    // offer. The popup stays closed, the key stays pending, and the release types it.
    plain.shiftedChar = u'e'; // shifted equals normal
    playScript(s, {
        down(charE, 0, "set 3 80, repaint key 2, set 4 400"),
        timer(TIMER_LONG_PRESS, true, "kill 4, popup 2"),
        {"popup", [plain](PressState& s) { return pressPopupOpen(s, plain); }, ""},
        up(500, "kill 4, kill 4, type key 2, release capture, kill 2"),
    });
    EXPECT_EQ(s.popupKey, -1);
    // The shifted character stands in for a missing alternate.
    pressPopupOpen(s, popupFor(E_KEY, 0));
    EXPECT_EQ(s.popupAltChar, u'E');
}

// A popup whose key is no longer a Char key (the table was rebuilt) types nothing.
TEST(PressTest, PopupOfAKeyThatIsNoLongerACharTypesNothing) {
    PressState s;
    pressKey(s, charE, 0);
    pressPopupOpen(s, popupFor(E_KEY, u'\u00E9'));
    // A default release does not report the key as a Char key, so the text has no "type" step, yet
    // the press still ends completely.
    EXPECT_EQ(describe(pressEnd(s, PressRelease{}, 500)), "kill 4, kill 4, release capture, kill 2");
    EXPECT_TRUE(idle(s));
}

// ------------------------------------------------------- pointer targets

TEST(PressTest, DragMovesByTheCursorAndSavesAtTheEnd) {
    // The grab offset is cursor minus window corner: 400 - 100 = 300 and 240 - 200 = 40. Each move
    // subtracts it from the screen cursor, the last two fields of PressPoint: -50 - 300 = -350 and
    // 500 - 40 = 460. Negative positions are passed on as they are.
    PressState s;
    PressTarget band;
    band.target = PRESSED_DRAG_BAND;
    band.cursorX = 400;
    band.cursorY = 240;
    band.windowLeft = 100;
    band.windowTop = 200;
    EXPECT_EQ(describe(pressBegin(s, band, 0)), "capture");
    EXPECT_EQ(s.dragOffsetX, 300);
    EXPECT_EQ(s.dragOffsetY, 40);
    EXPECT_EQ(describe(pressMove(s, PressPoint{0, 0, -50, 500}, 10)), "move -350,460");
    EXPECT_EQ(describe(pressEnd(s, PressRelease{}, 20)), "kill 4, save, release capture, kill 2");
    EXPECT_TRUE(idle(s));
    EXPECT_EQ(describe(pressMove(s, PressPoint{0, 0, 900, 500}, 30)), "");
}

// The button is repainted at every release, since it no longer looks pressed, but it runs only if
// the release hits the same index. Sliding off to button 3, or to a hit of 0, cancels it.
TEST(PressTest, ToolbarButtonActsOnlyWhenReleasedOverItself) {
    struct Case { int32_t hitAtRelease; const char* steps; };
    const Case cases[] = {
        {2, "kill 4, repaint button 2, run button 2, release capture, kill 2"},
        {3, "kill 4, repaint button 2, release capture, kill 2"},
        {0, "kill 4, repaint button 2, release capture, kill 2"},
    };
    for (const Case& c : cases) {
        PressState s;
        PressTarget t;
        // Toolbar targets are stored as an offset from PRESSED_TOOLBAR; the steps carry the plain
        // index, 2.
        t.target = PRESSED_TOOLBAR + 2;
        EXPECT_EQ(describe(pressBegin(s, t, 0)), "capture, repaint button 2");
        PressRelease r{};
        r.toolbarHit = c.hitAtRelease;
        EXPECT_EQ(describe(pressEnd(s, r, 100)), c.steps) << c.hitAtRelease;
        EXPECT_EQ(s.pressedTarget, PRESSED_NOTHING);
    }
}

TEST(PressTest, PressOnAKeyDispatchesItAndOnNothingOnlyCaptures) {
    PressState s;
    PressTarget key;
    // A key's target is its index itself. A default PressTarget is nothing, and beginning a press
    // with it replaces the earlier target even with no release between.
    key.target = LEFT;
    EXPECT_EQ(describe(pressBegin(s, key, 0)), "capture, dispatch 3");
    EXPECT_EQ(s.pressedTarget, LEFT);
    PressTarget nothing;
    EXPECT_EQ(describe(pressBegin(s, nothing, 0)), "capture");
    EXPECT_EQ(s.pressedTarget, PRESSED_NOTHING);
    EXPECT_FALSE(s.dragging);
}

TEST(PressTest, AReleaseOnBackspaceStartsTheDoubleTapWindow) {
    PressState s;
    PressRelease r{};
    r.pressedIsBackspace = true;
    pressEnd(s, r, 12500);
    EXPECT_EQ(s.backspaceReleaseTick, 12500u);
    // Releasing something else neither moves nor clears the recorded tick.
    r.pressedIsBackspace = false;
    pressEnd(s, r, 12600);
    EXPECT_EQ(s.backspaceReleaseTick, 12500u); // kept until a key other than Backspace is pressed
}

// ------------------------------------------- the press ends without release

// Another window took the mouse, or the button went up where the window could
// not see it: whatever the press had started stops, and a late release types
// and runs nothing.
TEST(PressTest, ThePressEndsWithoutItsReleaseWhateverItStarted) {
    // start sets up the press, end cuts it short, and lateRelease is what a release arriving
    // afterwards may still return: the same three cleanup steps in each row. Losing the capture
    // returns no "release capture", as it is already gone, but a drag still saves its position. A
    // tick that finds the button up kills its timers and sends no stroke and opens no popup.
    struct Case {
        const char* name;
        std::function<void(PressState&)> start;
        Event end;
        const char* lateRelease;
    };
    PressTarget band;
    band.target = PRESSED_DRAG_BAND;
    PressTarget button;
    button.target = PRESSED_TOOLBAR + 2;
    const Case cases[] = {
        {"held Backspace, capture lost", [](PressState& s) { pressKey(s, backspace, 0); },
         lost("kill 2, kill 4"), "kill 4, release capture, kill 2"},
        {"held Backspace, button up unseen at a repeat", [](PressState& s) { pressKey(s, backspace, 0); },
         timer(TIMER_REPEAT, false, "kill 2, kill 4"), "kill 4, release capture, kill 2"},
        {"held character, button up unseen at its long press", [](PressState& s) { pressKey(s, charQ, 0); },
         timer(TIMER_LONG_PRESS, false, "kill 4, kill 2, kill 4"), "kill 4, release capture, kill 2"},
        {"character in its popup, capture lost",
         [](PressState& s) { pressKey(s, charE, 0); pressPopupOpen(s, popupFor(E_KEY, u'\u00E9')); },
         lost("kill 2, kill 4, repaint 272,44,380,98"), "kill 4, release capture, kill 2"},
        {"drag, capture lost", [band](PressState& s) { pressBegin(s, band, 0); },
         lost("kill 2, kill 4, save"), "kill 4, release capture, kill 2"},
        {"toolbar button, capture lost", [button](PressState& s) { pressBegin(s, button, 0); },
         lost("kill 2, kill 4, repaint button 2"), "kill 4, release capture, kill 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressState s;
        c.start(s);
        PressRelease late{};
        late.toolbarHit = 2; // over the button that was pressed
        // Set so that a popup left open by mistake would type its key here and fail the test.
        late.popupKeyIsChar = true;
        playScript(s, {c.end});
        EXPECT_TRUE(idle(s));
        playScript(s, {up(late, 900, c.lateRelease)});
        // The press is already over, so a tick with the button up must not end it a second time.
        EXPECT_EQ(describe(pressTimer(s, TIMER_REPEAT, false, 950)), "");
    }
}

} // namespace
