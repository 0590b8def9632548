// Key events as the target sees them: flags, order, pauses and the sticky states.
#include "app/state.h"
#include "app/testhooks.h"
#include "app/window.h"
#include "emoji/panel.h"
#include "input/inject.h"
#include "platform/keys.h"
#include "tests/fake/fixture.h"

// Each test drives the input functions, then compares the text of the fake platform's trace.
// Pauses are entries in that trace too, so one string checks key order, flags and waits together.
// Hex numbers are virtual key codes, and "ext" marks the extended flag.
class InjectTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
    }
    // One visible key of each kind whose repaint the sticky modifiers drive.
    void addShiftKeys() {
        // The order of these calls is part of the tests: it gives Shift index 0, Ctrl 1, ShiftCaps
        // 2 and CapsLock 3, the numbers the repaint checks expect.
        addKey(u"Shift", Modifier, 0, Shift, 0, 0, 1.0f, 0);
        addKey(u"Ctrl", Modifier, 0, Ctrl, 0, 0, 1.0f, 0);
        addKey(u"", ShiftCaps, 0, 0, 0, 0, 1.0f, 0);
        addKey(u"Caps", CapsLock, 0, 0, 0, 0, 1.0f, 0);
        // Ten-unit cells side by side let a rectangle name its key: key 2 spans 20 to 30.
        for (int i = 0; i < keyTable.keyCount; ++i)
            keyTable.keys[i].rect = plat::Rect{i * 10, 0, i * 10 + 10, 10};
    }
    // Left edges of the keys invalidated since the last clear, in order.
    std::vector<int> invalidatedKeys() {
        std::vector<int> out;
        // Dividing by the cell width turns the edge back into a key index, so left 20 gives 2.
        // Repeats are kept, so a key repainted twice would show up as a mismatch.
        for (const auto& inv : fake::invalidations) out.push_back(inv.rect.left / 10);
        return out;
    }
};

TEST_F(InjectTest, TapAppliesTheExtendedRuleToDownAndUp) {
    struct Case { int vk; const char* events; };
    const Case cases[] = {
        {vk::INSERT,  "down 2D ext, up 2D ext"},
        {vk::LWIN,    "down 5B ext, up 5B ext"},
        {vk::BACK,    "down 08, up 08"},
        {0x2B,        "down 2B, up 2B"},   // between the arrows and Insert, not extended
        {0x5C,        "down 5C, up 5C"},   // right Win is not in the set
        {vk::APPS,    "down 5D ext, up 5D ext"},
    };
    for (const Case& c : cases) {
        fake::clearTrace();
        tapKey(c.vk);
        EXPECT_EQ(fake::traceText(), c.events) << std::hex << c.vk;
    }
    // The last case is APPS. Its release is checked on the raw event as well, because the trace
    // shows the flags only as words.
    EXPECT_EQ(fake::keyEvents.back().flags, plat::KEY_EXTENDED | plat::KEY_UP);
}

TEST_F(InjectTest, ThreeTapsOnCtrlHoldItFromFirstToThird) {
    tapStickyModifier(Ctrl);
    EXPECT_EQ(modifierStates[Ctrl], Latched);
    // The second tap changes only the state. The key is already down from the first tap, so the
    // trace still holds a single "down 11".
    tapStickyModifier(Ctrl);
    EXPECT_EQ(modifierStates[Ctrl], Locked);
    EXPECT_EQ(fake::traceText(), "down 11");
    tapStickyModifier(Ctrl);
    EXPECT_EQ(modifierStates[Ctrl], Off);
    EXPECT_EQ(fake::traceText(), "down 11, up 11");
}

TEST_F(InjectTest, WinModifierCarriesTheExtendedFlag) {
    tapStickyModifier(Win);
    tapStickyModifier(Win);
    tapStickyModifier(Win);
    EXPECT_EQ(fake::traceText(), "down 5B ext, up 5B ext");
}

TEST_F(InjectTest, ModifierChangesRepaintOnlyThatModifiersKeys) {
    addShiftKeys();
    tapStickyModifier(Ctrl);
    // Index 1 is the Ctrl key; the Shift, ShiftCaps and CapsLock keys must stay untouched.
    EXPECT_EQ(invalidatedKeys(), std::vector<int>{1});
    EXPECT_FALSE(fake::invalidations[0].erase);
}

TEST_F(InjectTest, LatchedShiftGoesAfterOneStrokeLockedShiftStays) {
    tapStickyModifier(Shift);           // Latched
    tapKey('A');
    releaseLatchedModifiers();
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_EQ(fake::traceText(), "down 10, down 41, up 41, up 10");

    tapStickyModifier(Shift);
    tapStickyModifier(Shift);           // Locked
    // Drops the "down 10" sent by the first of the two taps, leaving only the strokes. A Shift
    // release after any of them would then be visible.
    fake::clearTrace();
    for (int i = 0; i < 3; ++i) {
        tapKey('B');
        releaseLatchedModifiers();
    }
    EXPECT_EQ(modifierStates[Shift], Locked);
    EXPECT_EQ(fake::traceText(), "down 42, up 42, down 42, up 42, down 42, up 42");
}

TEST_F(InjectTest, ReleaseAllLetsGoOfLockedAndLatchedInModifierOrder) {
    // Win is tapped before Shift on purpose: the expected text releases Shift first, so the order
    // can't come from the taps.
    tapStickyModifier(Win);                        // Latched
    tapStickyModifier(Shift);
    tapStickyModifier(Shift);                      // Locked
    fake::clearTrace();
    releaseAllModifiers();
    EXPECT_EQ(fake::traceText(), "up 10, up 5B ext");
    for (int m = 0; m < STICKY_MODIFIER_COUNT; ++m) EXPECT_EQ(modifierStates[m], Off);
}

TEST_F(InjectTest, CombinationWinLPausesAroundTheKey) {
    sendCombination(MASK_WIN, 0x4C);
    EXPECT_EQ(fake::traceText(), "down 5B ext, sleep 30, down 4C, up 4C, sleep 30, up 5B ext");
}

TEST_F(InjectTest, CombinationPressesCtrlShiftAltWinAndReleasesInReverse) {
    // The mask names Shift first, yet Ctrl goes down first: the press order is fixed and doesn't
    // follow how the mask is written.
    sendCombination(MASK_SHIFT | MASK_CTRL | MASK_ALT | MASK_WIN, vk::DELETE_);
    EXPECT_EQ(fake::traceText(),
              "down 11, down 10, down 12, down 5B ext, sleep 30, down 2E ext, up 2E ext, sleep 30, "
              "up 5B ext, up 12, up 10, up 11");
}

TEST_F(InjectTest, CombinationWithoutMaskStillReleasesLatchedModifiers) {
    tapStickyModifier(Alt);
    fake::clearTrace();
    // With no mask nothing is pressed around V, but both pauses remain. Alt is still down from its
    // latch during the stroke and goes up only after the second pause.
    sendCombination(0, 'V');
    EXPECT_EQ(fake::traceText(), "sleep 30, down 56, up 56, sleep 30, up 12");
    EXPECT_EQ(modifierStates[Alt], Off);
}

TEST_F(InjectTest, CombinationOverALatchedCtrlSendsItAgainThenReleasesIt) {
    tapStickyModifier(Ctrl);
    fake::clearTrace();
    sendCombination(MASK_CTRL, 'C');
    // The first "up 11" ends the combination's own Ctrl, the second comes from releasing the
    // latch. keyText leaves the pauses out.
    EXPECT_EQ(fake::keyText(), "down 11, down 43, up 43, up 11, up 11");
    EXPECT_EQ(modifierStates[Ctrl], Off);
}

TEST_F(InjectTest, CombinationHandsTheFocusBackFirst) {
    plat::Window editor = fake::addWindow(u"Edit");
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd", 3, 30);
    target.targetWindow = editor;
    fake::foreground = tray;
    sendCombination(MASK_CTRL, 'V');
    EXPECT_EQ(fake::foreground, editor);
    // The hand-back's own pause comes before any key.
    EXPECT_EQ(fake::trace.front(), "sleep 30");
    EXPECT_EQ(fake::trace[1], "down 11");
}

TEST_F(InjectTest, UnicodeTextSendsEachUnitDownAndUp) {
    // U+1F600 lies above FFFF, so it is two UTF-16 units: 1F600 - 10000 = F600, whose upper ten
    // bits give D83D and lower ten DE00. Each half gets its own down and up.
    sendUnicodeText(u"a\U0001F600");
    EXPECT_EQ(fake::traceText(),
              "uni down 0061, uni up 0061, uni down D83D, uni up D83D, uni down DE00, uni up DE00");
    for (const auto& e : fake::keyEvents) EXPECT_EQ(e.vk, 0);
    fake::clearTrace();
    sendUnicodeText(u"");
    EXPECT_TRUE(fake::trace.empty());
}

TEST_F(InjectTest, ShiftCapsDoubleTapWithinTheWindowTogglesCapsLock) {
    addShiftKeys();
    tapShiftCapsKey();
    EXPECT_EQ(modifierStates[Shift], Latched);
    EXPECT_TRUE(injection.shiftDoubleTapPending);
    EXPECT_EQ(fake::timers.at(TIMER_SHIFT_TAP), 350u);
    EXPECT_EQ(invalidatedKeys(), (std::vector<int>{0, 2}));

    fake::invalidations.clear();
    tapShiftCapsKey();
    // Shift goes up before Caps Lock (14) is tapped, so the toggle is not sent with Shift held.
    EXPECT_EQ(fake::traceText(), "down 10, up 10, down 14, up 14");
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_FALSE(injection.shiftDoubleTapPending);
    EXPECT_EQ(fake::timers.count(TIMER_SHIFT_TAP), 0u);
    EXPECT_TRUE(fake::capsLock);
    EXPECT_EQ(invalidatedKeys(), (std::vector<int>{0, 2, 3}));
}

TEST_F(InjectTest, ShiftCapsSecondTapAfterTheWindowOnlyReleasesShift) {
    tapShiftCapsKey();
    // Called by hand in place of the timer. It ends the double-tap wait but leaves Shift latched,
    // which is why the next tap has something to release.
    shiftDoubleTapTimeout(); // timer 5 fired
    EXPECT_FALSE(injection.shiftDoubleTapPending);
    EXPECT_EQ(fake::timers.count(TIMER_SHIFT_TAP), 0u);
    fake::timerLog.clear();
    tapShiftCapsKey();
    EXPECT_EQ(fake::traceText(), "down 10, up 10");
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_FALSE(fake::capsLock);
    EXPECT_TRUE(fake::timerLog.empty()); // releasing starts no new window
}

TEST_F(InjectTest, ShiftCapsCharacterBetweenTapsStillTogglesWithoutSecondShiftUp) {
    tapShiftCapsKey();
    tapKey('A');
    // This turns Shift off but leaves the double-tap wait running. The second tap therefore still
    // toggles Caps Lock, and has no held Shift to let go.
    releaseLatchedModifiers(); // what typing a character does after its stroke
    tapShiftCapsKey();
    EXPECT_EQ(fake::traceText(), "down 10, down 41, up 41, up 10, down 14, up 14");
    EXPECT_TRUE(fake::capsLock);
}

TEST_F(InjectTest, TestHookDecodesItsCommands) {
    // The argument packs two values: the modifier mask from bit 16 up and the key code below it.
    EXPECT_EQ(onTestHook(TEST_SEND_COMBINATION, intptr_t(MASK_CTRL) << 16 | 'V'), 1);
    EXPECT_EQ(fake::traceText(), "down 11, sleep 30, down 56, up 56, sleep 30, up 11");
    fake::clearTrace();
    EXPECT_EQ(onTestHook(TEST_SEND_TEXT, 0), 1);
    EXPECT_EQ(fake::unicodeText(), u"Hi\U0001F600");
    fake::clearTrace();
    // Text 1 is accepted but sends no events, as the empty trace below shows; an unknown text
    // number or command returns 0.
    EXPECT_EQ(onTestHook(TEST_SEND_TEXT, 1), 1);
    EXPECT_EQ(onTestHook(TEST_SEND_TEXT, 2), 0);
    EXPECT_EQ(onTestHook(99, 0), 0);
    EXPECT_TRUE(fake::trace.empty());
    EXPECT_EQ(onTestHook(TEST_TAP_KEY, vk::INSERT), 1);
    EXPECT_EQ(fake::traceText(), "down 2D ext, up 2D ext");
}

// The suite lays out what the view answer says: each panel state it cannot see
// would put its presses where nothing is (the emoji panel is shorter than the keys).
TEST_F(InjectTest, TestViewAnswersTheEmojiPanelAndTheNotice) {
    // Masks out three flags this test doesn't set, so the comparisons rest on the panel and notice
    // bits.
    const auto flags = [] { return uint32_t(onTestHook(TEST_VIEW, 0)) & ~(VIEW_SHOW_FN | VIEW_PREDICT | VIEW_HIGHLIGHT); };
    const uint32_t keys = flags();
    EXPECT_EQ(keys & (VIEW_EMOJI_PANEL | VIEW_EMOJI_SEARCH | VIEW_EMOJI_TONES | VIEW_NOTICE), 0u);
    app.view = View::EmojiPanel;
    EXPECT_EQ(flags(), keys | VIEW_EMOJI_PANEL);
    emojiPanel.searching = true;
    EXPECT_EQ(flags(), keys | VIEW_EMOJI_PANEL | VIEW_EMOJI_SEARCH);
    emojiPanel.searching = false;
    emojiPanel.toneFor = TONE_FOR_DEFAULT;
    EXPECT_EQ(flags(), keys | VIEW_EMOJI_PANEL | VIEW_EMOJI_TONES);
    // toneFor is still set here, so the tones flag has to depend on the view as well.
    app.view = View::Keys; // the panel's state alone is no view
    EXPECT_EQ(flags(), keys);
    app.learnNotice = 1;
    EXPECT_EQ(flags(), keys | VIEW_NOTICE);
    // Only the value 1 raises the notice flag; a plain non-zero test would wrongly report 2 as
    // well.
    app.learnNotice = 2; // tapped away
    EXPECT_EQ(flags(), keys);
}
