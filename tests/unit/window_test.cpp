// The window's life, the pointer pipeline (hit test, capture, drag, toolbar
// clicks, the popup's pointer tracking) and the Caps Lock and topmost timers.
#include "tests/unit/pointer_fixture.h"

#include "input/inject.h"
#include "input/target.h"
#include "surface/toolbar.h"

namespace {

// Calls the window's handlers directly (creation, timers, pointer events, capture loss,
// destruction) and checks what they leave in the program's globals and in the fake platform's
// logs. Most pointer tests put records into `keyTable` with `key()`, which returns the index that
// `pointer` then holds as its target. A press sets that target, moves and timer ticks act on it,
// and a release or a lost capture puts it back to `PRESSED_NOTHING`. The fake's logs grow with
// every handler call, so a test with several phases clears them in between. `ToolbarClickTest`
// adds one toolbar button to this setup, and `CaptureLossTest` builds on that.
class WindowTest : public PointerTest {};

// ------------------------------------------------------------------ life

TEST_F(WindowTest, CreateReadsCapsLockArmsTheTwoLongTimersListensAndHooks) {
    fake::capsLock = true;
    app.mainWindow = nullptr; // creation has not returned yet
    onCreate(fake::ownWindow);
    EXPECT_EQ(app.capsLockShown, 1);
    // Comparing the whole log fixes the number and order of the timers as well as their ids and
    // periods.
    EXPECT_EQ(fake::timerLog, (std::vector<std::string>{"set 1 500", "set 6 1000"}));
    EXPECT_TRUE(fake::clipboardListener);
    EXPECT_TRUE(fake::hookInstalled);
    EXPECT_NE(app.foregroundHook, nullptr);
}

TEST_F(WindowTest, DestroyReleasesHeldModifiersWithoutChangingTheirStates) {
    // Latched and locked both mean that the key is down for the system, so both need a key-up;
    // `Off` must send none.
    modifierStates[Shift] = Latched;
    modifierStates[Alt] = Off;
    modifierStates[Win] = Locked;
    onDestroy();
    // Shift, then Win with the extended flag; Ctrl and Alt were not held.
    EXPECT_EQ(fake::keyText(), "up 10, up 5B ext");
    EXPECT_EQ(modifierStates[Shift], Latched);
    EXPECT_EQ(modifierStates[Win], Locked);
    EXPECT_EQ(fake::quitCode, 0);
}

TEST_F(WindowTest, DestroyUnpinsLiveWindowsRemovesTheHookAndPostsQuit) {
    plat::Window live = fake::addWindow(u"Notepad");
    plat::Window gone = fake::addWindow(u"Gone");
    fake::windows[live].topmost = true;
    fake::windows[gone].alive = false;
    // The dead window comes first, so the loop has to get past it to reach the live one.
    app.pinnedWindows[0] = gone;
    app.pinnedWindows[1] = live;
    app.pinnedWindowCount = 2;
    app.foregroundHook = plat::installForegroundHook();

    onDestroy();

    // One entry in the log: the closed window got no call at all.
    EXPECT_EQ(fake::windowLog, (std::vector<std::string>{"notopmost " + fake::nameOf(live)}));
    EXPECT_FALSE(fake::windows[live].topmost);
    EXPECT_EQ(app.pinnedWindowCount, 0);
    EXPECT_FALSE(fake::hookInstalled);
    EXPECT_EQ(app.foregroundHook, nullptr);
    EXPECT_EQ(fake::keyText(), ""); // no modifier was held
    EXPECT_EQ(fake::quitCode, 0);
    EXPECT_TRUE(fake::registry.count(u"X")); // saved while the window still existed
}

TEST_F(WindowTest, EndSessionSavesOnlyWhenTheSessionEnds) {
    onEndSession(false, false);
    EXPECT_TRUE(fake::registry.empty());
    onEndSession(true, false);
    EXPECT_TRUE(fake::registry.count(u"Scale"));
}

// A locked Ctrl left down by a process that ends would turn the next physical
// "a" into Ctrl+A.
TEST_F(WindowTest, EveryExitThatRunsCodeLetsTheLockedModifierGo) {
    struct Case {
        const char* what;
        void (*exit)();
        bool quits;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. An `ASSERT` inside
    // one returns from that lambda alone; the checks in the loop still run.
    const Case cases[] = {
        {"session ends",           [] { onEndSession(true, false); },                    false},
        {"restart manager closes", [] { onEndSession(true, true); },                     true},
        {"cancelled session end",  [] { onEndSession(false, true); },                    false},
        {"unhandled exception",    [] { ASSERT_NE(fake::crashHandler, nullptr); fake::crashHandler(); }, false},
        {"window destroyed",       [] { onDestroy(); },                                  true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        // Set again for each case, because the restart manager's case leaves `fake::ownWindow`
        // null.
        fake::ownWindow = app.mainWindow = reinterpret_cast<plat::Window>(0x4242);
        onCreate(fake::ownWindow);
        modifierStates[Ctrl] = Locked;
        // Drops what creation logged, so that `keyText()` holds just what the exit sent.
        fake::clearTrace();
        c.exit();
        bool cancelled = std::string(c.what) == "cancelled session end";
        EXPECT_EQ(fake::keyText(), cancelled ? "" : "up 11");
        // -1 means that no quit was posted.
        EXPECT_EQ(fake::quitCode, c.quits ? 0 : -1);
        // Closing for the restart manager destroys the window itself. The last case calls the
        // handler directly, with nothing destroying the window, so it quits and the handle stays.
        EXPECT_EQ(fake::ownWindow == nullptr, c.quits && std::string(c.what) != "window destroyed");
    }
}

// ---------------------------------------------------------------- timers

TEST_F(WindowTest, CapsPollRepaintsOnlyTheCapsKeysAndOnlyOnAChange) {
    int32_t caps = key(CapsLock);
    int32_t shiftCaps = key(ShiftCaps);
    key(Char, 0, 0, u'a', u'A');
    // A caps key in the settings row, which is closed here: it must be skipped although its type
    // matches.
    int32_t hiddenCaps = key(CapsLock, 0, 0, 0, 0, plat::Rect{0, 0, 9, 9}, SettingsRow);
    app.capsLockShown = 0;

    onTimer(TIMER_CAPS_POLL); // unchanged
    EXPECT_TRUE(fake::invalidations.empty());

    fake::capsLock = true;
    onTimer(TIMER_CAPS_POLL);
    EXPECT_EQ(app.capsLockShown, 1);
    // Exactly two of the four keys: neither the character key nor the hidden caps key was
    // repainted.
    ASSERT_EQ(fake::invalidations.size(), 2u);
    EXPECT_TRUE(invalidated(keyTable.keys[caps].rect));
    EXPECT_TRUE(invalidated(keyTable.keys[shiftCaps].rect));
    EXPECT_FALSE(invalidated(keyTable.keys[hiddenCaps].rect));

    fake::invalidations.clear();
    onTimer(TIMER_CAPS_POLL); // seen already
    EXPECT_TRUE(fake::invalidations.empty());
}

TEST_F(WindowTest, TopmostKeeperDropsClosedWindowsInOrderAndReTopsLiveOnes) {
    int32_t pin = key(SettingsAction, 10, 0, 0, 0, plat::Rect{5, 40, 50, 80}, SettingsRow);
    keyTable.keys[pin].command = Command::TogglePinWindow;
    // The "Pin" key belongs to the settings row, so that row must be open for its repaint to be
    // seen.
    app.view = View::SettingsRow;
    plat::Window a = fake::addWindow(u"A");
    plat::Window dead = fake::addWindow(u"Dead");
    plat::Window b = fake::addWindow(u"B");
    fake::windows[a].topmost = true;
    fake::windows[b].topmost = false; // something took topmost away
    fake::windows[dead].alive = false;
    app.pinnedWindows[0] = a;
    // The dead window sits in the middle, so closing the gap must move `b` from index 2 to 1 and
    // keep `a` before it.
    app.pinnedWindows[1] = dead;
    app.pinnedWindows[2] = b;
    app.pinnedWindowCount = 3;

    onTimer(TIMER_TOPMOST);

    EXPECT_EQ(app.pinnedWindowCount, 2);
    EXPECT_EQ(app.pinnedWindows[0], a);
    EXPECT_EQ(app.pinnedWindows[1], b);
    // `a` was still topmost and gets no call; `b` had lost it and gets one.
    EXPECT_EQ(fake::windowLog, (std::vector<std::string>{"topmost " + fake::nameOf(b)}));
    EXPECT_TRUE(invalidated(keyTable.keys[pin].rect));

    // Nothing dropped: the "Pin" key is left alone.
    fake::invalidations.clear();
    fake::windowLog.clear();
    onTimer(TIMER_TOPMOST);
    EXPECT_EQ(app.pinnedWindowCount, 2);
    EXPECT_TRUE(fake::windowLog.empty());
    EXPECT_TRUE(fake::invalidations.empty());
}

TEST_F(WindowTest, UnknownTimerIdsAreIgnored) {
    key(Char, 0, 0, u'a', u'A');
    // 0 is a valid key index, so a handler that wrongly ended the flash would change it.
    pointer.flashKey = 0;
    onTimer(0);
    onTimer(7);
    EXPECT_EQ(pointer.flashKey, 0);
    EXPECT_TRUE(fake::timerLog.empty());
    EXPECT_TRUE(fake::invalidations.empty());
}

// --------------------------------------------------------------- pointer

TEST_F(WindowTest, PressHitsTheFirstVisibleKeyInTableOrder) {
    plat::Rect r{10, 100, 62, 150};
    key(Char, 0, 0, u'x', u'X', r, SettingsRow); // hidden: settings row closed
    int32_t first = key(Char, 0, 0, u'a', u'A', r);
    key(Char, 0, 0, u'b', u'B', r);
    // The point lies in all three keys. Index 0 is hidden and passed over, and index 1 wins over
    // index 2.
    onMouseDown(20, 120);
    EXPECT_TRUE(fake::captured);
    EXPECT_EQ(pointer.pressedTarget, first);
    EXPECT_EQ(pointer.longPressKey, first);
}

TEST_F(WindowTest, PressOnEmptySpaceBelowTheBandDoesNothingButCapture) {
    key(Char, 0, 0, u'a', u'A');
    onMouseDown(700, 400);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
    EXPECT_TRUE(fake::captured);
    EXPECT_FALSE(pointer.dragging);
    onMouseUp(700, 400);
    EXPECT_FALSE(fake::captured);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
    EXPECT_EQ(fake::keyText(), "");
}

TEST_F(WindowTest, DragInTheTopBandMovesTheWindowAndSavesItsPosition) {
    app.scale = 1.5f; // the band is 45 pixels high
    fake::cursorX = 400;
    fake::cursorY = 240;
    onMouseDown(300, 44);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_DRAG_BAND);
    EXPECT_TRUE(pointer.dragging);
    // The offset is the screen cursor minus the window's corner, here (400, 240) - (100, 200) =
    // (300, 40). It does not come from the client point, whose y is 44.
    EXPECT_EQ(pointer.dragOffsetX, 300);
    EXPECT_EQ(pointer.dragOffsetY, 40);

    fake::cursorX = -50; // onto a monitor left of the primary one
    fake::cursorY = 500;
    // The client coordinates play no part during a drag: the new corner is the cursor minus the
    // offset, -50 - 300 = -350 and 500 - 40 = 460.
    onMouseMove(0, 0);
    EXPECT_EQ(fake::ownRect.left, -350);
    EXPECT_EQ(fake::ownRect.top, 460);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 720);

    onMouseUp(0, 0);
    EXPECT_FALSE(pointer.dragging);
    EXPECT_FALSE(fake::captured);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
    uint32_t x = 0;
    ASSERT_TRUE(fake::regDword(u"X", &x));
    // The registry holds an unsigned value, so a position left of the primary monitor has to be
    // cast back to get its sign.
    EXPECT_EQ(int32_t(x), -350);
}

TEST_F(WindowTest, PressJustBelowTheBandIsNoDrag) {
    app.scale = 1.5f;
    // 45 is the first row outside the band; the drag test above presses at 44, the last one
    // inside.
    onMouseDown(300, 45);
    EXPECT_FALSE(pointer.dragging);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
}

// The toolbar's own hit test decides; only the release point counts.
class ToolbarClickTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The button stands at index 1 but carries 2, and the pressed target is built from the 2.
        // Its rectangle lies within the drag band's height, so the toolbar has to be tested before
        // the drag.
        toolbarButtons[1] = ToolbarButton{2, u"\u2605", plat::Rect{200, 3, 236, 27}, 36, 1, 0};
    }
};

TEST_F(ToolbarClickTest, ReleaseOverTheSameButtonRunsItsAction) {
    onMouseDown(210, 10);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_TOOLBAR + 2);
    EXPECT_TRUE(invalidated(plat::Rect{200, 3, 236, 27}));
    EXPECT_FALSE(pointer.dragging);
    onMouseMove(500, 300); // out and back in
    onMouseUp(230, 20);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
    EXPECT_EQ(app.view, View::QuickRow);
    EXPECT_FALSE(fake::captured);
}

TEST_F(ToolbarClickTest, ReleaseOutsideRedrawsTheButtonAndRunsNothing) {
    onMouseDown(210, 10);
    fake::invalidations.clear();
    // x = 240 is past the right edge at 236.
    onMouseUp(240, 10);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
    EXPECT_TRUE(invalidated(plat::Rect{200, 3, 236, 27})); // drawn released
    EXPECT_NE(app.view, View::QuickRow);
}

TEST_F(WindowTest, PopupHoverFollowsThePointerAndRepaintsOnlyOnAChange) {
    pointer.popupKey = key(Char, 0, 0, u'a', u'A');
    pointer.popupBaseRect = plat::Rect{100, 40, 152, 90};
    pointer.popupAltRect = plat::Rect{152, 40, 204, 90};
    pointer.popupBounds = plat::Rect{98, 38, 206, 92};

    struct Move { int x, y, hover; size_t repaints; };
    // `hover` is -1 for none, 0 for the base and 1 for the alternate; `repaints` is the running
    // total, as the log is not cleared between moves. The halves meet at x = 152, which belongs to
    // the alternate. 204 is outside both halves though still within `popupBounds`.
    const Move moves[] = {
        {10, 10, -1, 0},  // still outside
        {160, 50, 1, 1},  // onto the alternate
        {170, 60, 1, 1},  // same half
        {151, 60, 0, 2},  // the base half
        {204, 60, -1, 3}, // just past the right edge
    };
    for (const Move& m : moves) {
        onMouseMove(m.x, m.y);
        EXPECT_EQ(pointer.popupHover, m.hover) << m.x << "," << m.y;
        EXPECT_EQ(fake::invalidations.size(), m.repaints) << m.x << "," << m.y;
    }
    EXPECT_TRUE(invalidated(pointer.popupBounds));
}

TEST_F(WindowTest, ReleaseAfterBackspaceRecordsTheTickAndOtherKeysDoNot) {
    int32_t bs = key(VirtualKey, vk::BACK);
    int32_t del = key(VirtualKey, vk::DELETE_);
    fake::tick = 12345;
    tap(del);
    EXPECT_EQ(pointer.backspaceReleaseTick, 0u);
    press(bs);
    // The clock moves on between press and release, which shows that the release's time is the one
    // kept.
    fake::tick = 12500;
    release(bs);
    EXPECT_EQ(pointer.backspaceReleaseTick, 12500u);
}

TEST_F(WindowTest, ReleaseEndsAutoRepeatWhateverWasPressed) {
    int32_t left = key(VirtualKey, vk::LEFT);
    press(left);
    EXPECT_EQ(pointer.repeatKey, left);
    onMouseUp(-500, -500); // outside the window, thanks to the capture
    EXPECT_EQ(pointer.repeatKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_REPEAT), 0u);
    EXPECT_FALSE(fake::captured);
}

} // namespace

// Another window took the mouse during a hold (a menu, the lock screen), and
// the release went to it: the held Backspace went on deleting the user's text.
class CaptureLossTest : public ToolbarClickTest {};

TEST_F(CaptureLossTest, LosingTheCaptureEndsThePressAndNothingMoreIsTyped) {
    struct Case {
        const char* what;
        void (*lose)();
    };
    // The second way brings no capture message: the repeat tick itself finds the button up and
    // must end the press without sending a stroke.
    const Case losses[] = {
        {"capture changed", [] { onCaptureLost(); }},
        {"button up unseen", [] { fake::primaryButton = false; onTimer(TIMER_REPEAT); }},
    };
    for (const Case& loss : losses) {
        SCOPED_TRACE(loss.what);
        // Empties the table so that Backspace is key 0 and `q` is key 1 in every round; the popup
        // part after the loop relies on that index.
        keyTable.keyCount = 0;
        int32_t bs = key(VirtualKey, vk::BACK);
        int32_t q = key(Char, 0, 0, u'q', u'Q');
        keyTable.keys[q].altChar = u'1';

        // A held Backspace: one stroke at the press, then repeats until the loss.
        fake::primaryButton = true;
        clearLogs();
        press(bs);
        onTimer(TIMER_REPEAT);
        onTimer(TIMER_REPEAT);
        loss.lose();
        std::string sent = fake::keyText();
        // Ticks that arrive after the loss must add nothing. `sent` holds three strokes: the press
        // and the two repeats before it.
        for (int i = 0; i < 5; ++i) onTimer(TIMER_REPEAT);
        EXPECT_EQ(fake::keyText(), sent);
        EXPECT_EQ(sent, "down 08, up 08, down 08, up 08, down 08, up 08");
        EXPECT_EQ(pointer.repeatKey, -1);
        EXPECT_EQ(fake::timers.count(TIMER_REPEAT), 0u);
        EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
        // Undoes the second case's released button, which would otherwise carry over into the
        // parts after the loop.
        fake::primaryButton = true;
        onMouseUp(-500, -500); // a late release, if one comes, starts no double tap
        EXPECT_EQ(pointer.backspaceReleaseTick, 0u);
        EXPECT_EQ(fake::keyText(), sent);
    }

    // A character held into its popup is not typed, and the popup closes.
    clearLogs();
    int32_t q = 1;
    press(q);
    // The key has an `altChar`, so the long press opens its popup.
    onTimer(TIMER_LONG_PRESS);
    ASSERT_EQ(pointer.popupKey, q);
    onCaptureLost();
    onMouseUp(cx(q), cy(q));
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_EQ(pointer.popupKey, -1);
    EXPECT_TRUE(invalidated(pointer.popupBounds));

    // A pressed toolbar button is drawn released and does not act.
    onMouseDown(210, 10);
    fake::invalidations.clear();
    onCaptureLost();
    EXPECT_TRUE(invalidated(plat::Rect{200, 3, 236, 27}));
    onMouseUp(230, 20);
    EXPECT_NE(app.view, View::QuickRow);
}

TEST_F(CaptureLossTest, ADragCutShortStopsWhereItWasAndKeepsThatPosition) {
    app.scale = 1.5f;
    fake::cursorX = 400;
    fake::cursorY = 240;
    onMouseDown(300, 44);
    ASSERT_TRUE(pointer.dragging);
    fake::cursorX = 500;
    onMouseMove(0, 0);
    // No release follows in this test, so the position found in the registry below was saved by
    // the capture loss.
    onCaptureLost();
    EXPECT_FALSE(pointer.dragging);
    fake::cursorX = 900;
    onMouseMove(0, 0); // no longer follows the pointer
    // The last move before the loss gave 500 - 300 = 200; following the cursor to 900 would have
    // given 600.
    EXPECT_EQ(fake::ownRect.left, 200);
    uint32_t x = 0;
    ASSERT_TRUE(fake::regDword(u"X", &x));
    EXPECT_EQ(int32_t(x), 200);
}
