// Hover typing and switch scanning in the keyboard window: the dwell types
// through the same press as a click, the popup's two dwells, the switch by
// click or by key, and the marks the painter is handed.
#include "tests/unit/pointer_fixture.h"

#include <climits>

#include "app/commands.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/presencestate.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/toolbar.h"

namespace {

// The window's own steps, as its creation hands them in.
const ModePresses WINDOW_PRESSES{[](int32_t key) { runKeyPress(key); }, onToolbarButton, cancelPress};

class HoverWindowTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        modes.presses = WINDOW_PRESSES;
        app.hoverEnabled = 1;
        app.hoverDwellMs = 1000;
    }
    // The pointer rests at a client point: the move, and the cursor the timer reads.
    void restAt(int x, int y) {
        fake::cursorX = fake::ownRect.left + x;
        fake::cursorY = fake::ownRect.top + y;
        onMouseMove(x, y);
    }
    void restOn(int32_t k) { restAt(cx(k), cy(k)); }
    // The hover timer's ticks over ms milliseconds.
    void wait(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += HOVER_TICK_MS) {
            fake::tick += HOVER_TICK_MS;
            if (fake::timers.count(TIMER_HOVER)) onTimer(TIMER_HOVER);
        }
    }
};

TEST_F(HoverWindowTest, ADwellTypesTheKeyOnceUntilThePointerLeavesIt) {
    int32_t a = key(Char, 0, 0, u'a', u'A');
    int32_t b = key(Char, 0, 0, u'b', u'B');
    restOn(a);
    EXPECT_EQ(fake::timers[TIMER_HOVER], HOVER_TICK_MS);
    EXPECT_GT(fake::mouseLeaveTracks, 0); // WM_MOUSELEAVE ends the dwell at the edge
    wait(950);
    EXPECT_EQ(fake::keyText(), "");
    wait(50);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    EXPECT_EQ(fake::timers.count(TIMER_HOVER), 0u);
    EXPECT_FALSE(fake::captured); // a dwell never takes the mouse
    wait(5000);
    restAt(cx(a) + 3, cy(a)); // still on the key
    wait(2000);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");

    restOn(b);
    wait(500);
    restOn(a); // moving off cancels; back on, the dwell starts again
    wait(950);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    wait(50);
    EXPECT_EQ(fake::keyText(), "down 41, up 41, down 41, up 41");
}

TEST_F(HoverWindowTest, RepeatingKeysPressAgainEveryDwellAndTheToolbarClicks) {
    int32_t bs = key(VirtualKey, vk::BACK);
    restOn(bs);
    wait(3000);
    EXPECT_EQ(fake::keyText(), "down 08, up 08, down 08, up 08, down 08, up 08");
    onMouseLeave();
    wait(3000);
    EXPECT_EQ(fake::timers.count(TIMER_HOVER), 0u);

    buildKeyTable();
    updateToolbarButtons();
    layoutSurface(720, 416);
    const ToolbarButton* found = nullptr;
    for (const ToolbarButton& b : toolbarButtons)
        if (b.command == Command::ToggleSettingsRow) found = &b;
    ASSERT_NE(found, nullptr);
    const ToolbarButton& gear = *found;
    restAt((gear.rect.left + gear.rect.right) / 2, (gear.rect.top + gear.rect.bottom) / 2);
    wait(1000);
    EXPECT_EQ(app.view, View::SettingsRow);
}

const ToolbarButton* buttonOf(Command c) {
    for (const ToolbarButton& b : toolbarButtons)
        if (b.command == c && b.visible) return &b;
    return nullptr;
}

// A user who only hovers could not start the program again: a dwell on the
// close button asks on the button itself, and only a second dwell there ends it.
TEST_F(HoverWindowTest, ADwellOnCloseAloneDoesNotEndTheKeyboard) {
    buildKeyTable();
    updateToolbarButtons();
    layoutSurface(720, 416);
    const ToolbarButton* close = buttonOf(Command::CloseKeyboard);
    ASSERT_NE(close, nullptr);
    const int x = (close->rect.left + close->rect.right) / 2, y = (close->rect.top + close->rect.bottom) / 2;
    restAt(x, y);
    wait(1000);
    EXPECT_NE(fake::ownWindow, nullptr);
    EXPECT_EQ(app.closeArmed, 1);
    EXPECT_EQ(std::u16string(close->label), u"Sure?");
    wait(5000); // resting on it does not count twice
    EXPECT_NE(fake::ownWindow, nullptr);

    // Another key takes the question back.
    const int32_t q = [] {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == Char && keyTable.keys[i].normalChar == u'q') return i;
        return -1;
    }();
    ASSERT_GE(q, 0);
    restOn(q);
    wait(1000);
    EXPECT_EQ(app.closeArmed, 0);
    EXPECT_EQ(std::u16string(close->label), u"\u2715");

    // Asked and answered: the second dwell ends the keyboard.
    restAt(x, y);
    wait(1000);
    restAt(x, y + 1);
    restOn(q);
    restAt(x, y);
    EXPECT_EQ(app.closeArmed, 1);
    wait(1000);
    EXPECT_EQ(fake::ownWindow, nullptr);
}

// Hidden, only the tray or the hotkey bring the keyboard back: the hide
// button asks once more as close does.
TEST_F(HoverWindowTest, ADwellOnHideAloneDoesNotHideTheKeyboard) {
    buildKeyTable();
    updateToolbarButtons();
    layoutSurface(720, 416);
    const ToolbarButton* hide = buttonOf(Command::HideKeyboard);
    ASSERT_NE(hide, nullptr);
    const int x = (hide->rect.left + hide->rect.right) / 2, y = (hide->rect.top + hide->rect.bottom) / 2;
    restAt(x, y);
    wait(1000);
    EXPECT_FALSE(presence.hidden);
    EXPECT_EQ(app.hideArmed, 1);
    EXPECT_EQ(std::u16string(hide->label), u"Sure?");
    restAt(x + 200, y + 200); // off and back on: a second dwell
    restAt(x, y);
    wait(1000);
    EXPECT_TRUE(presence.hidden);
    EXPECT_EQ(app.hideArmed, 0);
    EXPECT_EQ(std::u16string(hide->label), u"\u25BE");
}

TEST_F(HoverWindowTest, TheFirstDwellShowsTheAlternateAndTheSecondPicks) {
    int32_t q = key(Char, 0, 0, u'q', u'Q');
    keyTable.keys[q].altChar = u'1';
    fake::ownRect = plat::Rect{100, 200, 820, 616};
    restOn(q);
    wait(1000);
    EXPECT_EQ(pointer.popupKey, q);
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_EQ(fake::timers.count(TIMER_LONG_PRESS), 0u); // no button to wait for
    const plat::Rect alt = pointer.popupAltRect;
    restAt((alt.left + alt.right) / 2, (alt.top + alt.bottom) / 2);
    wait(950);
    EXPECT_EQ(fake::keyText(), "");
    wait(50);
    EXPECT_EQ(fake::keyText(), "uni down 0031, uni up 0031");
    EXPECT_EQ(pointer.popupKey, -1);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);

    // Two dwells without moving give the key's own character; moving away
    // from the popup gives nothing.
    fake::clearTrace();
    restOn(q);
    wait(2000);
    EXPECT_EQ(fake::keyText(), "down 51, up 51");
    fake::clearTrace();
    int32_t w = key(Char, 0, 0, u'w', u'W');
    restAt(cx(q) + 2, cy(q)); // a new dwell on the same key
    restOn(w);
    restOn(q);
    wait(1000);
    ASSERT_EQ(pointer.popupKey, q);
    restOn(w);
    EXPECT_EQ(pointer.popupKey, -1);
    EXPECT_EQ(fake::keyText(), "");
}

TEST_F(HoverWindowTest, AClickStillPressesAndTheDwellDoesNotPressItAgain) {
    int32_t a = key(Char, 0, 0, u'a', u'A');
    restOn(a);
    wait(500);
    tap(a);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    wait(3000);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");

    // The capture a press takes may report the pointer gone; it has not left the key.
    restAt(cx(a) + 2, cy(a));
    press(a);
    onMouseLeave();
    release(a);
    restAt(cx(a) + 4, cy(a));
    wait(3000);
    EXPECT_EQ(fake::keyText(), "down 41, up 41, down 41, up 41");
}

TEST_F(HoverWindowTest, TheMarkFillsOnTheKeyAndSwitchingOffClearsIt) {
    int32_t a = key(Char, 0, 0, u'a', u'A');
    restOn(a);
    wait(250);
    PaintInput in;
    fillModeMarks(in);
    EXPECT_EQ(in.hoverRect.left, keyTable.keys[a].rect.left);
    EXPECT_EQ(in.hoverProgress, 250);
    EXPECT_TRUE(invalidated(keyTable.keys[a].rect));

    runCommand(Command::ToggleHover);
    EXPECT_EQ(fake::timers.count(TIMER_HOVER), 0u);
    PaintInput off;
    fillModeMarks(off);
    EXPECT_TRUE(plat::rectEmpty(off.hoverRect));
    restOn(a);
    wait(3000);
    EXPECT_EQ(fake::keyText(), "");
}

// ------------------------------------------------------------------- scan

class ScanWindowTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        modes.presses = WINDOW_PRESSES;
        loadTestWords(0, "aku\nkamu\n");
        buildKeyTable();
        updateToolbarButtons();
        layoutSurface(720, 416);
        app.scanStepMs = 1000;
    }
    void start() {
        app.scanEnabled = 1;
        modesChanged();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) onTimer(TIMER_SCAN);
    }
    int32_t labelled(const char16_t* label) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (std::u16string(keyTable.keys[i].label) == label && isClassVisible(keyTable.keys[i].rowClass))
                return i;
        return -1;
    }
};

TEST_F(ScanWindowTest, TheToolbarThenEachRowAndAClickAnywhereSelects) {
    start();
    EXPECT_EQ(fake::timers[TIMER_SCAN], 1000u);
    const ScanRows rows = currentScanRows();
    // Toolbar, suggestions, then the six rows of the full layout.
    ASSERT_EQ(rows.rowCount, 8);
    EXPECT_EQ(rows.target(0, 0), PRESSED_TOOLBAR + 5); // the gear, alone at the left
    EXPECT_EQ(rows.itemCounts[1], 4); // three words and the emoji's slot
    EXPECT_EQ(rows.itemCounts[2], 15);

    // "a": the fourth row of keys, its second key.
    steps(5);
    PaintInput in;
    fillModeMarks(in);
    const int32_t a = labelled(u"A");
    EXPECT_EQ(in.scanRect.top, keyTable.keys[a].rect.top);
    EXPECT_EQ(in.scanRect.left, MARGIN);
    clearLogs();
    onMouseDown(5, 5); // a click anywhere, even on the band, is the switch
    onMouseUp(5, 5);
    EXPECT_TRUE(timerLogHas("set 8 1000")); // the first key gets a whole step
    EXPECT_FALSE(fake::captured);
    steps(1);
    fillModeMarks(in);
    EXPECT_EQ(in.scanRect.left, keyTable.keys[a].rect.left);
    EXPECT_EQ(in.scanRect.right, keyTable.keys[a].rect.right);
    onMouseDown(700, 400);
    onMouseUp(700, 400);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    EXPECT_FALSE(modes.scan.inRow); // back to the rows, from the top
    EXPECT_EQ(modes.scan.row, 0);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
}

TEST_F(ScanWindowTest, ASwitchKeyIsHookedOnlyWhileScanningAndClicksThenPress) {
    app.scanKey = 0x7B; // F12
    start();
    EXPECT_EQ(fake::switchHookKey, 0x7B);
    const int32_t q = labelled(u"Q");
    tap(q); // the mouse is not the switch: it types
    EXPECT_EQ(fake::keyText(), "down 51, up 51");
    fake::clearTrace();
    steps(4);
    onSwitchKey(0x7B);
    steps(1);
    onSwitchKey(0x7B);
    EXPECT_EQ(fake::keyText(), "down 51, up 51");

    runCommand(Command::ToggleScan);
    EXPECT_EQ(fake::switchHookKey, 0);
    EXPECT_EQ(fake::timers.count(TIMER_SCAN), 0u);
    start();
    stopModes(); // the window goes
    EXPECT_EQ(fake::switchHookKey, 0);
}

TEST_F(ScanWindowTest, ARowOpenedByMistakeGoesBackUpAndAViewChangeRestartsAtTheTop) {
    start();
    steps(1); // the suggestions
    onSwitchKey(0x7B);
    steps(8); // twice through the four
    EXPECT_FALSE(modes.scan.inRow);
    EXPECT_EQ(modes.scan.row, 1);

    // The gear opens the settings row: one row more, the scan from the top.
    steps(7);
    onSwitchKey(0x7B);
    onSwitchKey(0x7B);
    EXPECT_EQ(app.view, View::SettingsRow);
    EXPECT_EQ(currentScanRows().rowCount, 9);
    EXPECT_EQ(modes.scan.row, 0);
    EXPECT_FALSE(modes.scan.inRow);
}

// "Switch" takes the next key of the physical keyboard for the switch, and
// pressed again before one comes, makes the click the switch again.
TEST_F(ScanWindowTest, TheSwitchKeyIsChosenByPressingIt) {
    start();
    app.view = View::SettingsRow; // "Switch" is on the second page
    app.settingsPage = 1;
    runCommand(Command::ChooseScanSwitch);
    EXPECT_EQ(fake::switchHookKey, plat::ANY_KEY);
    onSwitchKey(0x77);
    EXPECT_EQ(app.scanKey, 0x77);
    EXPECT_EQ(app.choosingSwitch, 0);
    EXPECT_EQ(fake::switchHookKey, 0x77);
    uint32_t stored = 0;
    EXPECT_TRUE(fake::regDword(u"ScanKey", &stored));
    EXPECT_EQ(stored, 0x77u);
    EXPECT_FALSE(modes.scan.inRow); // the key chosen is no selection yet
    onSwitchKey(0x77);
    EXPECT_TRUE(modes.scan.inRow);

    runCommand(Command::ChooseScanSwitch);
    runCommand(Command::ChooseScanSwitch);
    EXPECT_EQ(app.scanKey, 0);
    EXPECT_EQ(fake::switchHookKey, 0);
    // Chosen while scanning is off: taken, then no hook until scanning starts.
    runCommand(Command::ToggleScan);
    runCommand(Command::ChooseScanSwitch);
    EXPECT_EQ(fake::switchHookKey, plat::ANY_KEY);
    onSwitchKey(0x20);
    EXPECT_EQ(app.scanKey, 0x20);
    EXPECT_EQ(fake::switchHookKey, 0);
}

// Another program can post the switch message with any value, and could
// press "Switch" through accessibility: neither may make a key of every key.
TEST_F(ScanWindowTest, ASwitchValueThatIsNoKeyCodeChangesNothing) {
    app.scanKey = 0x7B;
    start();
    app.view = View::SettingsRow;
    app.settingsPage = 1;
    runCommand(Command::ChooseScanSwitch);
    fake::registry.clear();
    const int32_t notKeys[] = {0, -1 /* 0xFFFFFFFF */, 1, 7, 255, 0x10000, INT32_MIN};
    for (int32_t v : notKeys) {
        onSwitchKey(v);
        EXPECT_EQ(app.choosingSwitch, 1) << v;
        EXPECT_EQ(fake::switchHookKey, plat::ANY_KEY) << v;
    }
    EXPECT_TRUE(fake::registry.empty()); // nothing saved
    onSwitchKey(8);
    EXPECT_EQ(app.scanKey, 8); // Backspace is a key
    onSwitchKey(254);
    EXPECT_EQ(app.scanKey, 8); // no longer choosing: a scan press, not a new switch
    EXPECT_TRUE(modes.scan.inRow);

    // Nor does a scan press come of a value that is no key.
    modes.scan = ScanState{};
    for (int32_t v : notKeys) onSwitchKey(v);
    EXPECT_FALSE(modes.scan.inRow);
}

// A chooser left armed took the next key pressed anywhere: it ends with its
// row, and by itself after 10 s, leaving the switch as it was.
TEST_F(ScanWindowTest, ChoosingASwitchEndsWithItsRowOrAfterTenSeconds) {
    struct Case { const char* how; void (*end)(); };
    const Case cases[] = {
        {"row closed", [] { runCommand(Command::CloseSettingsRow); }},
        {"first page", [] { runCommand(Command::FlipSettingsPage); }},
        {"other view", [] { runCommand(Command::ToggleClipboardPanel); }},
        {"10 s", [] { onTimer(TIMER_SWITCH_CHOICE); }},
    };
    for (const Case& c : cases) {
        app.scanKey = 0x7B;
        start();
        app.view = View::SettingsRow;
        app.settingsPage = 1;
        runCommand(Command::ChooseScanSwitch);
        EXPECT_EQ(fake::timers[TIMER_SWITCH_CHOICE], 10000u) << c.how;
        EXPECT_EQ(fake::switchHookKey, plat::ANY_KEY) << c.how;
        runCommand(Command::ToggleHighlight); // another key of the row keeps the choice
        EXPECT_EQ(app.choosingSwitch, 1) << c.how;
        c.end();
        EXPECT_EQ(app.choosingSwitch, 0) << c.how;
        EXPECT_EQ(app.scanKey, 0x7B) << c.how;
        EXPECT_EQ(fake::switchHookKey, 0x7B) << c.how; // back to the switch
        EXPECT_EQ(fake::timers.count(TIMER_SWITCH_CHOICE), 0u) << c.how;
        onSwitchKey(0x77); // a key now is a scan press, never a new switch
        EXPECT_EQ(app.scanKey, 0x7B) << c.how;
        runCommand(Command::ToggleScan);
        app.view = View::Keys;
    }
}

// A mouse user leaves scanning with two clicks on "Stop", which shows only
// while scanning runs; a single click there is not yet the switch's.
TEST_F(ScanWindowTest, TwoClicksOnStopTurnScanningOff) {
    EXPECT_EQ(buttonOf(Command::StopScan), nullptr);
    runCommand(Command::ToggleScan);
    const ToolbarButton* stop = buttonOf(Command::StopScan);
    ASSERT_NE(stop, nullptr);
    const ToolbarButton* gear = buttonOf(Command::ToggleSettingsRow);
    EXPECT_EQ(stop->rect.left, gear->rect.right + 3); // beside the gear, at the left end
    const int x = (stop->rect.left + stop->rect.right) / 2, y = (stop->rect.top + stop->rect.bottom) / 2;
    onMouseDown(x, y);
    onMouseUp(x, y);
    EXPECT_EQ(app.scanEnabled, 1);
    EXPECT_EQ(std::u16string(stop->label), u"Sure?");
    EXPECT_FALSE(modes.scan.inRow); // the click was not the switch
    onMouseDown(x, y);
    onMouseUp(x, y);
    EXPECT_EQ(app.scanEnabled, 0);
    EXPECT_EQ(fake::timers.count(TIMER_SCAN), 0u);
    EXPECT_EQ(buttonOf(Command::StopScan), nullptr);
    uint32_t stored = 1;
    EXPECT_TRUE(fake::regDword(u"ScanMs", &stored));
    EXPECT_EQ(stored, 0u);

    // A click elsewhere after the first is the switch again, and takes the question back.
    runCommand(Command::ToggleScan);
    stop = buttonOf(Command::StopScan);
    onMouseDown((stop->rect.left + stop->rect.right) / 2, y);
    onMouseUp((stop->rect.left + stop->rect.right) / 2, y);
    onMouseDown(400, 300);
    onMouseUp(400, 300);
    EXPECT_TRUE(modes.scan.inRow);
    EXPECT_EQ(app.stopScanArmed, 0);
    EXPECT_EQ(app.scanEnabled, 1);
}

// The "Scan" key on the settings' second page takes its own click.
TEST_F(ScanWindowTest, AClickOnTheScanKeyTurnsItOff) {
    app.view = View::SettingsRow;
    app.settingsPage = 1;
    buildKeyTable();
    layoutSurface(720, 470);
    runCommand(Command::ToggleScan);
    const int32_t scan = labelled(u"Scan");
    ASSERT_GE(scan, 0);
    tap(scan);
    EXPECT_EQ(app.scanEnabled, 0);
}

// A switch user leaves from anywhere in three selections: the key lit (the
// scan then starts again at the toolbar), the toolbar, then "Stop".
TEST_F(ScanWindowTest, ThreeSelectionsFromAnywhereTurnScanningOff) {
    app.scanKey = 0x7B;
    runCommand(Command::ToggleScan);
    steps(4);
    onSwitchKey(0x7B); // somewhere in the middle of the keys
    steps(3);
    ASSERT_TRUE(modes.scan.inRow);
    onSwitchKey(0x7B); // 1: a key is pressed; back to the toolbar
    EXPECT_EQ(modes.scan.row, 0);
    onSwitchKey(0x7B); // 2: the toolbar's buttons
    const ScanRows rows = currentScanRows();
    EXPECT_EQ(rows.target(0, 1), PRESSED_TOOLBAR + buttonOf(Command::StopScan)->id); // after the gear
    steps(1);
    onSwitchKey(0x7B); // 3: "Stop"
    EXPECT_EQ(app.scanEnabled, 0);
    EXPECT_EQ(fake::switchHookKey, 0);
}

// Under scanning the close button asks once more; the scan starts again at
// the top, and a second selection of it ends the keyboard.
TEST_F(ScanWindowTest, SelectingCloseAsksBeforeTheKeyboardEnds) {
    app.scanKey = 0x7B;
    runCommand(Command::ToggleScan);
    const ScanRows rows = currentScanRows();
    int32_t at = -1;
    for (int32_t i = 0; i < rows.itemCounts[0]; ++i)
        if (rows.target(0, i) == PRESSED_TOOLBAR + buttonOf(Command::CloseKeyboard)->id) at = i;
    ASSERT_GE(at, 0);
    auto selectClose = [&] {
        onSwitchKey(0x7B);
        steps(at);
        onSwitchKey(0x7B);
    };
    selectClose();
    EXPECT_NE(fake::ownWindow, nullptr);
    EXPECT_EQ(app.closeArmed, 1);
    selectClose();
    EXPECT_EQ(fake::ownWindow, nullptr);
}

TEST_F(ScanWindowTest, AChangedStepRearmsTheTimer) {
    start();
    runCommand(Command::CycleScanInterval);
    EXPECT_EQ(fake::timers[TIMER_SCAN], 1250u);
}

} // namespace
