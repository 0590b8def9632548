// Auto-show: when a focus change or a hardware key shows or hides the
// keyboard, where it goes so that the caret stays in sight, and the whole
// path from the backend's notices to the window.
#include <string>

#include "app/autoshow.h"
#include "app/presence.h"
#include "tests/fake/fixture.h"

namespace {

using plat::PointerKind;
using plat::Rect;
using A = AutoShowAction;

// Turns a rectangle into text so that one EXPECT_EQ compares all four edges and a failure prints
// both rectangles in full.
std::string show(const Rect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// The decision is tested from facts alone, with no fixture, window or clock. Neighbouring rows
// often differ in a single fact, so a failure points at the rule that broke: the first and third
// rows differ only in the pointer, the third and fourth only in whether any pointer counts.
TEST(AutoShowDecision, ShowsOnlyForAFieldTheUserTouchedAndHidesOnlyWhatItShowed) {
    struct Case {
        const char* name;
        bool autoShow, anyPointer, hidden, byItself;
        bool focus, hardwareKey;
        FocusKind kind;
        PointerKind press;
        uint32_t ageMs;
        A want;
    };
    // The largest 32-bit age, paired with PointerKind::None: with no press at all, the age must
    // not pass for a recent one.
    const uint32_t NEVER = 0xFFFFFFFF;
    const Case cases[] = {
        // name                                   auto any   hidden byself focus key    kind                    press               age   want
        {"touch into a field",                    true, false, true, false, true, false, FocusKind::Editable,    PointerKind::Touch, 80,   A::Show},
        {"pen into a field",                      true, false, true, false, true, false, FocusKind::Editable,    PointerKind::Pen,   80,   A::Show},
        {"a mouse's click does not count",        true, false, true, false, true, false, FocusKind::Editable,    PointerKind::Mouse, 80,   A::Nothing},
        {"... unless any pointer counts",         true, true,  true, false, true, false, FocusKind::Editable,    PointerKind::Mouse, 80,   A::Show},
        {"off: nothing",                          false, true, true, false, true, false, FocusKind::Editable,    PointerKind::Touch, 80,   A::Nothing},
        {"focus set by the program, no input",    true, true,  true, false, true, false, FocusKind::Editable,    PointerKind::None,  NEVER, A::Nothing},
        {"a touch long before: not its doing",    true, true,  true, false, true, false, FocusKind::Editable,    PointerKind::Touch, 1500, A::Nothing},
        {"shown by itself: on to the new field",  true, false, false, true, true, false, FocusKind::Editable,    PointerKind::Touch, 50,   A::Show},
        {"shown by the user: left where it is",   true, false, false, false, true, false, FocusKind::Editable,   PointerKind::Touch, 50,   A::Nothing},
        {"to a button: hides what it showed",     true, false, false, true, true, false, FocusKind::NotEditable, PointerKind::Touch, 50,   A::Hide},
        {"to a button: the user's stays",         true, false, false, false, true, false, FocusKind::NotEditable, PointerKind::Touch, 50,  A::Nothing},
        {"to a button while hidden",              true, false, true, false, true, false, FocusKind::NotEditable, PointerKind::Touch, 50,   A::Nothing},
        {"the keyboard's own process",            true, true,  true, false, true, false, FocusKind::Own,         PointerKind::Touch, 50,   A::Nothing},
        {"a hardware key hides what it showed",   true, false, false, true, false, true, FocusKind::Editable,    PointerKind::Touch, 50,   A::Hide},
        {"a hardware key: the user's stays",      true, false, false, false, false, true, FocusKind::Editable,   PointerKind::Touch, 50,   A::Nothing},
        {"a hardware key, auto-show off",         false, false, false, true, false, true, FocusKind::Editable,   PointerKind::Touch, 50,   A::Nothing},
    };
    for (const Case& c : cases) {
        AutoShowFacts f;
        f.autoShow = c.autoShow;
        f.anyPointer = c.anyPointer;
        f.hidden = c.hidden;
        f.shownByItself = c.byItself;
        // Each row sets exactly one of focusChanged and hardwareKey, since a decision answers one
        // event. A row with hidden set has shownByItself clear.
        f.focusChanged = c.focus;
        f.hardwareKey = c.hardwareKey;
        f.focus = c.kind;
        f.lastPress = c.press;
        f.pressAgeMs = c.ageMs;
        // Compared as integers so that a failure prints plain numbers; the row's name tells which
        // case it was.
        EXPECT_EQ(int(decideAutoShow(f)), int(c.want)) << c.name;
    }
}

// For a single line the result mixes two rectangles: left and right (316, 784) from the field, top
// and bottom (456, 472) from the caret. A field 700 high is too much to keep clear, so only the
// caret counts there. Without a known caret the whole field is used, even though the caret
// rectangle is still filled in.
TEST(AutoShowPlacement, WhatOfTheFieldStaysInSight) {
    plat::FocusFacts one;
    one.caretKnown = true;
    one.caret = Rect{317, 456, 318, 472};
    one.field = Rect{316, 455, 784, 479};
    EXPECT_EQ(show(fieldToKeepInSight(one)), show(Rect{316, 456, 784, 472})) << "one line: the line across the field";
    plat::FocusFacts page = one;
    page.field = Rect{0, 0, 1000, 700};
    EXPECT_EQ(show(fieldToKeepInSight(page)), show(one.caret)) << "a page: the caret";
    plat::FocusFacts noCaret = one;
    noCaret.caretKnown = false;
    EXPECT_EQ(show(fieldToKeepInSight(noCaret)), show(one.field)) << "no caret: the field";
}

// The keyboard is 720 by 416 in each row and must keep that size; only its position may change. In
// a work area 760 high, the bottom position starts at 760 - 416 = 344 and the top position ends at
// 416.
TEST(AutoShowPlacement, TheKeyboardLeavesTheCaretInSight) {
    const Rect work{0, 0, 1280, 760};
    struct Case {
        const char* name;
        Rect keyboard, caret, want;
    };
    const Case cases[] = {
        {"clear of the caret: stays", {520, 304, 1240, 720}, {100, 100, 102, 118}, {520, 304, 1240, 720}},
        {"over the caret: to the bottom", {100, 50, 820, 466}, {300, 200, 302, 218}, {100, 344, 820, 760}},
        {"caret low: to the top", {520, 304, 1240, 720}, {600, 600, 602, 618}, {520, 0, 1240, 416}},
        {"partly off the work area: onto it", {900, 400, 1620, 816}, {100, 100, 102, 118}, {560, 344, 1280, 760}},
        {"a selection across the middle: the side with more room", {0, 0, 720, 416}, {0, 300, 1000, 400},
         {0, 344, 720, 760}},
    };
    // The caret at 600 to 618 would still be covered from 344 down, so that keyboard goes to the
    // top. The selection from 300 to 400 leaves 300 above and 360 below, neither enough for 416,
    // so the bottom wins although the two still overlap.
    for (const Case& c : cases) {
        const Rect got = placeClearOf(c.keyboard, c.caret, work);
        EXPECT_EQ(show(got), show(c.want)) << c.name;
    }
}

class AutoShowTest : public ProgramTest {
protected:
    // The resource and the AutoShow value are set before runKeyboard so that startup finds them.
    // Hiding the keyboard afterwards gives each test the same start: running, watching and hidden.
    void SetUp() override {
        ProgramTest::SetUp();
        fake::resources[101] = {'a', 'k', 'u', ' ', '1', '\n'};
        fake::regSetDword(u"AutoShow", 1);
        runKeyboard(nullptr);
        hideKeyboard();
    }
    // Builds an editable field a little larger than its caret: {2000, 900, 2002, 918} gives a
    // field of {1995, 895, 2302, 923}, low enough to be a single line.
    static plat::FocusFacts field(const Rect& caret) {
        plat::FocusFacts f;
        f.editable = true;
        f.caretKnown = true;
        f.caret = caret;
        f.field = Rect{caret.left - 5, caret.top - 5, caret.left + 300, caret.bottom + 5};
        return f;
    }
    // Stamps a press at the present tick, then moves the clock on, so a focus event sent next sees
    // a press 40 ms old. Call it before the event it should explain.
    static void touched(PointerKind kind = PointerKind::Touch) {
        fake::lastPress = kind;
        fake::lastPressTick = fake::tick;
        fake::tick += 40;
    }
};

TEST_F(AutoShowTest, ATouchedFieldShowsTheKeyboardOnItsMonitorClearOfTheCaret) {
    ASSERT_TRUE(fake::autoShowWatch);
    // A pen display to the right of the primary.
    fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3200, 1080}, Rect{1280, 0, 3200, 1040}, 96});
    touched(PointerKind::Pen);
    // The caret starts at 900 and the work area ends at 1040, so there is no room for the keyboard
    // below it.
    onFocusEvent(field(Rect{2000, 900, 2002, 918}));
    EXPECT_FALSE(presence.hidden);
    EXPECT_FALSE(fake::ownHidden);
    const Rect& r = fake::ownRect;
    EXPECT_GE(r.left, 1280) << show(r); // on the field's monitor, not the primary
    EXPECT_LE(r.bottom, 900) << show(r); // above the caret near the bottom
    EXPECT_GE(r.top, 0);
    // The focus goes to a button: hidden again.
    touched();
    // Only the rectangle is filled in; editable keeps its default, which makes this a field that
    // takes no text.
    plat::FocusFacts button;
    button.field = Rect{2000, 100, 2100, 130};
    onFocusEvent(button);
    EXPECT_TRUE(presence.hidden);

    // Shown again by a touch, a hardware key hides it.
    touched();
    onFocusEvent(field(Rect{100, 100, 102, 118}));
    ASSERT_FALSE(presence.hidden);
    onHardwareKey();
    EXPECT_TRUE(presence.hidden);
}

TEST_F(AutoShowTest, NoInputNoShowAndTheWatchFollowsTheSwitch) {
    // The program set the focus itself, a while after any touch.
    touched();
    // Added to the 40 ms from touched(), this puts the press just past the time in which it still
    // explains a focus change.
    fake::tick += AUTO_SHOW_INPUT_MS + 1;
    onFocusEvent(field(Rect{100, 100, 102, 118}));
    EXPECT_TRUE(presence.hidden);
    // Shown by the user, the focus leaving does not hide it.
    showKeyboard();
    // A fresh press rules out age as the reason: the keyboard stays only because the user showed
    // it.
    touched();
    onFocusEvent(plat::FocusFacts{});
    EXPECT_FALSE(presence.hidden);
    // Off from the menu: the watch stops; closed, it is gone.
    fake::trayMenuChoice = 3;
    onTrayEvent(TrayEvent::Menu);
    EXPECT_FALSE(fake::autoShowWatch);
    fake::trayMenuChoice = 3;
    onTrayEvent(TrayEvent::Menu);
    EXPECT_TRUE(fake::autoShowWatch);
    // Comes last, with the watch on again, so that its end can only be due to the window closing.
    plat::destroyWindow(app.mainWindow);
    EXPECT_FALSE(fake::autoShowWatch);
}

} // namespace
