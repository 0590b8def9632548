// The window's size for every view, and the actions of the toolbar buttons and
// the settings row: view switches, scale and opacity steps, the language
// switch, the prediction switches and pinning foreign windows on top.
#include <algorithm>
#include <vector>

#include "tests/fake/fixture.h"

#include "app/commands.h"
#include "app/metrics.h"
#include "app/settings.h"
#include "surface/layouts.h"

namespace {

using plat::Rect;

// The keyboard's own handle in these tests. They only hand it over and compare it, so any non-null
// value works that no other window here has.
const plat::Window OWN = reinterpret_cast<plat::Window>(0xF00000);

// Gives each test a keyboard window of 720 by 416 at (100, 200), an empty call log and an empty
// registry. The tests run a command or a toolbar button, then read the program's state and what
// the fake platform recorded: the window's rectangle, invalidations, registry writes and window
// calls. Some tests call resetProgramState and then SetUp again to start another case in the same
// body.
class MetricsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = fake::ownWindow = OWN;
        // 720 by 416 is the size at scale 1 with both the Fn row and the suggestion row. No words
        // are loaded yet, so a recomputed height would be 362. A height still at 416 therefore
        // shows that nothing has resized the window.
        fake::ownRect = Rect{100, 200, 820, 616};
        // The settings store is another module's; its writes are checked once it writes.
        saveSettings();
        // The save just above is a probe: if it logged no registry write, expectSaved checks
        // nothing. The log and the registry are emptied afterwards, so the probe's own writes are
        // not taken for a test's.
        settingsWrite = writes() > 0;
        fake::callLog.clear();
        fake::registry.clear();
    }

    // Counts log entries that are exactly "registry write". The total grows during a test, so
    // callers take it before an action and compare afterwards.
    int writes() const {
        return int(std::count(fake::callLog.begin(), fake::callLog.end(), std::string("registry write")));
    }
    // Needs at least one write more than before. One save may write several values, so the exact
    // number is left open.
    void expectSaved(int before) {
        if (settingsWrite) EXPECT_GT(writes(), before);
    }
    // The size the fake window really has, unlike windowWidth(), which gives the size the current
    // state asks for. Comparing the two shows whether a resize was carried out.
    int width() const { return fake::ownRect.right - fake::ownRect.left; }
    int height() const { return fake::ownRect.bottom - fake::ownRect.top; }
    // True if at least one recorded repaint covered the whole window. Repaints of single keys
    // carry a rectangle instead and do not count.
    bool wholeInvalidated() const {
        for (const auto& inv : fake::invalidations)
            if (inv.whole) return true;
        return false;
    }

    bool settingsWrite = false;
};

// -------------------------------------------------------------- metrics

TEST_F(MetricsTest, WindowSizeForEveryView) {
    // At scale 1 the Fn row and the suggestion row add 54 each: 308 with neither, 362 with one,
    // 416 with both. The banner and the settings row add 54 each as well, so 416 becomes 524. The
    // scaled size is cut to whole pixels: 362 * 1.25 is 452.5 and gives 452. Compact mode stays at
    // 308 even with showFnRow set.
    struct Case {
        const char* name;
        void (*setup)();
        int width, height;
    } cases[] = {
        {"full with Fn and suggestions", [] { loadTestWords(0, "aku\n"); }, 720, 416},
        {"clipboard panel at 1.25", [] { app.scale = 1.25f; app.view = View::ClipboardPanel; }, 900, 452},
        {"shortcut panel", [] { app.view = View::ShortcutPanel; app.recordingSlot = 0; }, 720, 200},
        {"compact", [] { loadTestWords(0, "aku\n"); app.compactMode = 1; app.showFnRow = 1; }, 460, 308},
        {"no Fn row, no words", [] { app.showFnRow = 0; }, 720, 308},
        {"words only in the other language", [] { loadTestWords(1, "the\n"); }, 720, 362},
        {"prediction off, highlight on", [] { loadTestWords(0, "aku\n"); app.predictEnabled = 0; }, 720, 416},
        {"prediction and highlight off",
         [] { loadTestWords(0, "aku\n"); app.predictEnabled = 0; app.highlightEnabled = 0; }, 720, 362},
        {"banner and settings row", [] { loadTestWords(0, "aku\n"); app.recordingSlot = 3; app.view = View::SettingsRow; },
         720, 524},
        {"quick row at 0.75, compact", [] { app.scale = 0.75f; app.compactMode = 1; app.view = View::QuickRow; }, 345,
         231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        // Runs after the reset, so a case states only what differs from the defaults and nothing
        // carries over from the case before.
        c.setup();
        EXPECT_EQ(windowWidth(), c.width);
        EXPECT_EQ(windowHeight(), c.height);
    }
}

// With no words loaded the height is 362 * 1.5 = 543, and the width 720 * 1.5 = 1080. The label
// font must be remade for the new scale too: 24 at 1.5 is 16 per unit of scale. The minus sign is
// the Windows way to ask for a character height rather than a cell height.
TEST_F(MetricsTest, ResizeKeepsTheCornerAndRepaintsEverythingWithNewFonts) {
    app.scale = 1.5f;
    resizeWindow();
    EXPECT_EQ(fake::ownRect.left, 100);
    EXPECT_EQ(fake::ownRect.top, 200);
    EXPECT_EQ(width(), 1080);
    EXPECT_EQ(height(), int(362 * 1.5f));
    ASSERT_FALSE(fake::invalidations.empty());
    EXPECT_TRUE(fake::invalidations.back().whole);
    EXPECT_TRUE(fake::invalidations.back().erase);
    EXPECT_EQ(fake::fontHeights[fonts.labelFont], -24);

    // Emptied so that the full repaint checked below can only come from relayoutWindow, not from
    // the resize before it.
    fake::invalidations.clear();
    relayoutWindow();
    EXPECT_EQ(width(), 1080); // the size is not recomputed
    EXPECT_TRUE(wholeInvalidated());
}

// -------------------------------------------------------- scale, opacity

// A- stops at the lowest limit itself, as a load would pull it there.
TEST_F(MetricsTest, ScaleDownStepsByATenthAndStopsAt075) {
    // Sizes are cut, not rounded: 362 * 0.9 = 325.8 gives 325, and 362 * 0.75 = 271.5 gives 271.
    // From 0.8 a full step would reach 0.7, so the third press lands on 0.75 and the fourth stays
    // there, yet still saves.
    struct Step {
        float scale;
        int width, height;
    } steps[] = {{0.9f, 648, 325}, {0.8f, 576, 289}, {0.75f, 540, 271}, {0.75f, 540, 271}};
    for (const Step& s : steps) {
        int before = writes();
        runCommand(Command::ScaleDown);
        EXPECT_NEAR(app.scale, s.scale, 1e-5);
        EXPECT_EQ(width(), s.width);  // 0.8 is the value a load of 80 gives: 576, as at the next start
        EXPECT_EQ(height(), s.height);
        expectSaved(before);
    }
    uint32_t stored = 0;
    EXPECT_TRUE(fake::regDword(u"Scale", &stored));
    // The registry holds the scale as a whole percentage, so 0.75 is stored as 75.
    EXPECT_EQ(stored, 75u);

    // A loaded minimum is already at the limit.
    app.scale = 0.75f;
    runCommand(Command::ScaleDown);
    EXPECT_EQ(app.scale, 0.75f);
}

TEST_F(MetricsTest, ScaleUpStopsAtOrAbove15) {
    // Five presses go from 1.0 to 1.5; the sixth must change nothing.
    for (int i = 0; i < 6; ++i) runCommand(Command::ScaleUp);
    EXPECT_NEAR(app.scale, 1.5f, 1e-5);

    app.scale = 0.75f; // the minimum climbs back onto the tenths, and stops at 1.5
    const float expected[] = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.5f};
    for (float e : expected) {
        runCommand(Command::ScaleUp);
        EXPECT_NEAR(app.scale, e, 1e-5);
    }
}

TEST_F(MetricsTest, OpacityStepsBy13BetweenTheLimits) {
    // The start is 245, so the first press gives 232. The eleventh reaches 102 and the twelfth
    // stays there.
    const int down[] = {232, 219, 206, 193, 180, 167, 154, 141, 128, 115, 102, 102};
    for (int e : down) {
        int before = writes();
        runCommand(Command::OpacityDown);
        EXPECT_EQ(app.opacity, e);
        EXPECT_EQ(fake::alpha, e); // re-applied even at the limit
        expectSaved(before);
    }
    // From 102 the steps retrace the same values up to 245. The next would be 258, so it is held
    // at 255, the largest alpha there is.
    const int up[] = {115, 128, 141, 154, 167, 180, 193, 206, 219, 232, 245, 255, 255};
    for (int e : up) {
        runCommand(Command::OpacityUp);
        EXPECT_EQ(app.opacity, e);
        EXPECT_EQ(fake::alpha, e);
    }
    EXPECT_EQ(width(), 720); // no resize
    EXPECT_EQ(height(), 416);
}

// ------------------------------------------------------------- switches

TEST_F(MetricsTest, PredictionAndSpellBothOffRemoveTheSuggestionRow) {
    // The row needs a usable word list besides one of the two switches. Without this load the
    // height would be 362 whatever the switches say.
    loadTestWords(0, "aku\n");
    runCommand(Command::TogglePrediction);
    EXPECT_EQ(app.predictEnabled, 0);
    EXPECT_EQ(height(), 416); // the highlight alone keeps the row
    runCommand(Command::ToggleHighlight);
    EXPECT_EQ(app.highlightEnabled, 0);
    EXPECT_EQ(height(), 362);
    runCommand(Command::TogglePrediction);
    EXPECT_EQ(height(), 416);
}

TEST_F(MetricsTest, SwitchesThatDoNotChangeRows) {
    loadTestWords(0, "aku\n");
    // One suggestion key is put in the table by hand, with a rectangle of its own, so that the
    // repaint can be recognised by its right edge of 239.
    addKey(u"", Suggestion, 0, 0, 0, 0, 2.0f, SuggestionRow);
    keyTable.keys[0].rect = Rect{6, 36, 239, 86};

    // An undo that is waiting must be dropped together with autocorrect; the switch itself
    // repaints nothing.
    autocorrectUndo.undoPending = true;
    runCommand(Command::ToggleAutocorrect);
    EXPECT_EQ(app.autocorrectEnabled, 0);
    EXPECT_FALSE(autocorrectUndo.undoPending);
    EXPECT_TRUE(fake::invalidations.empty());

    runCommand(Command::ToggleBigram);
    EXPECT_EQ(app.bigramEnabled, 0);
    ASSERT_EQ(fake::invalidations.size(), 1u); // the suggestion keys show the new predictions
    EXPECT_EQ(fake::invalidations[0].rect.right, 239);
    EXPECT_FALSE(fake::invalidations[0].erase);

    // Without a usable list there is no row to repaint.
    resetProgramState();
    // Called by hand because googletest runs SetUp only once per test. The reset leaves no words
    // loaded, which is the state wanted here.
    SetUp();
    runCommand(Command::ToggleBigram);
    EXPECT_TRUE(fake::invalidations.empty());

    int before = writes();
    runCommand(Command::TogglePinBar);
    EXPECT_EQ(app.pinBarEnabled, 0);
    expectSaved(before);
    runCommand(Command::None);
    // 42 is beyond the button numbers 1 to 7 that these tests use for actions. It must pass
    // without a resize, as Command::None does.
    onToolbarButton(42);
    EXPECT_EQ(width(), 720);
}

// ------------------------------------------------------------------ views

TEST_F(MetricsTest, OpeningAViewClosesTheOthersAndTogglingAgainClosesIt) {
    struct ViewButton {
        int32_t button;
        View view;
    } views[] = {
        {2, View::QuickRow},
        {5, View::SettingsRow},
        {6, View::ClipboardPanel},
        {7, View::ShortcutPanel},
    };
    // Tries all twelve ordered pairs of different views. The first press must replace the open
    // view, and the second must return to the keys, not to the view that was open before.
    for (const ViewButton& open : views) {
        for (const ViewButton& before : views) {
            if (before.view == open.view) continue;
            SCOPED_TRACE(testing::Message() << "button " << open.button << " over " << before.button);
            // Set directly, so the case does not depend on the other button working. The window is
            // not resized here; the press that follows has to do it.
            app.view = before.view;
            onToolbarButton(open.button);
            EXPECT_EQ(app.view, open.view);
            EXPECT_EQ(height(), windowHeight());
            onToolbarButton(open.button);
            EXPECT_EQ(app.view, View::Keys);
        }
    }
    app.view = View::SettingsRow;
    runCommand(Command::CloseSettingsRow); // Done
    EXPECT_EQ(app.view, View::Keys);
    EXPECT_EQ(height(), windowHeight());
}

// The second settings page takes the first one's place; the gear and either
// "Done" close the row, which opens again on its first page.
TEST_F(MetricsTest, SettingsPagesTurnInPlaceAndTheRowOpensOnTheFirst) {
    // The search for the hover key further down reads the key table, so the real layout has to be
    // built first.
    buildKeyTable();
    auto shown = [](int32_t rowClass) { return isClassVisible(rowClass); };
    onToolbarButton(5);
    // Kept to show that turning the page swaps one row for another and leaves the height alone.
    const int rowsHeight = height();
    EXPECT_TRUE(shown(SettingsRow));
    runCommand(Command::FlipSettingsPage);
    EXPECT_FALSE(shown(SettingsRow));
    EXPECT_TRUE(shown(MoreSettingsRow));
    EXPECT_EQ(height(), rowsHeight);
    const KeyRecord* hover = nullptr;
    // Looks the key up by its command, so the test does not depend on its place in the table.
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].command == Command::CycleHoverDwell) hover = &keyTable.keys[i];
    ASSERT_NE(hover, nullptr);
    EXPECT_FALSE(plat::rectEmpty(hover->rect)); // laid out where the first page was

    onToolbarButton(5); // the gear closes the row from either page
    EXPECT_EQ(app.view, View::Keys);
    EXPECT_FALSE(shown(MoreSettingsRow));
    onToolbarButton(5);
    EXPECT_TRUE(shown(SettingsRow));
    runCommand(Command::FlipSettingsPage);
    runCommand(Command::CloseSettingsRow); // the second page's "Done"
    EXPECT_EQ(app.view, View::Keys);
    onToolbarButton(6);
    onToolbarButton(5); // through another view: still the first page
    EXPECT_TRUE(shown(SettingsRow));
}

// The times step from the default 1 s up to 3 s and round to 0.5 s; a stored
// time between the steps goes to the next one. The switches keep the time.
TEST_F(MetricsTest, TimedSettingsStepRoundAndOutliveTheirSwitch) {
    // Each result is fed back in. Eight steps of 250 lead from 1000 to 3000, the next wraps round
    // to 500, and two more return to 1000, which makes eleven.
    int32_t ms = DEFAULT_TIMED_MS;
    std::vector<int32_t> seen;
    for (int i = 0; i < 11; ++i) seen.push_back(ms = nextTimedSetting(ms));
    EXPECT_EQ(seen, (std::vector<int32_t>{1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000, 500, 750, 1000}));
    EXPECT_EQ(nextTimedSetting(1100), 1250);
    EXPECT_EQ(nextTimedSetting(2999), 3000);
    // A time below the range goes to the lowest step, 500, and not to 250.
    EXPECT_EQ(nextTimedSetting(0), 500);

    const int before = writes();
    // One step for the hover time and two for the scan time, so a mix-up of the two would show:
    // 1250 against 1500.
    runCommand(Command::CycleHoverDwell);
    runCommand(Command::CycleScanInterval);
    runCommand(Command::CycleScanInterval);
    EXPECT_EQ(app.hoverDwellMs, 1250);
    EXPECT_EQ(app.scanStepMs, 1500);
    expectSaved(before);
    // Two presses bring the switch back to off, and the time chosen before must still be there.
    runCommand(Command::ToggleHover);
    runCommand(Command::ToggleHover);
    EXPECT_EQ(app.hoverEnabled, 0);
    EXPECT_EQ(app.hoverDwellMs, 1250);
}

// The panel's own button sets the page back to 0 both on opening and on closing, but clears the
// pin mode only on closing. Leaving through another view's button touches neither.
TEST_F(MetricsTest, ClipboardPanelResetsItsPageAndPinModeOnlyThroughItsButton) {
    onToolbarButton(6);
    clips.clipboardPageOffset = 10;
    clips.clipboardPinMode = true;
    onToolbarButton(5); // the settings row closes the panel but leaves its state
    EXPECT_NE(app.view, View::ClipboardPanel);
    EXPECT_EQ(clips.clipboardPageOffset, 10);
    EXPECT_TRUE(clips.clipboardPinMode);

    // Opening again takes the page from 10 to 0, while the pin mode set earlier survives. The next
    // press closes the panel and clears both.
    onToolbarButton(6);
    EXPECT_EQ(clips.clipboardPageOffset, 0);
    EXPECT_TRUE(clips.clipboardPinMode);
    clips.clipboardPageOffset = 5;
    onToolbarButton(6);
    EXPECT_EQ(clips.clipboardPageOffset, 0);
    EXPECT_FALSE(clips.clipboardPinMode);

    // Opening the shortcut panel switches the clipboard pin mode off; closing it its own modes.
    clips.clipboardPinMode = true;
    // The view is back on the keys here, so this press opens the shortcut panel and the next one
    // closes it.
    onToolbarButton(7);
    EXPECT_FALSE(clips.clipboardPinMode);
    recording.slotDeleteMode = true;
    recording.slotPinMode = true;
    onToolbarButton(7);
    EXPECT_FALSE(recording.slotDeleteMode);
    EXPECT_FALSE(recording.slotPinMode);
}

// The Fn row is worth 54 before scaling. At 1.25 the height goes to 308 * 1.25 = 385, then back to
// 452, cut from 452.5.
TEST_F(MetricsTest, FnButtonShowsOrHidesTheFunctionRow) {
    app.scale = 1.25f;
    onToolbarButton(1);
    EXPECT_EQ(app.showFnRow, 0);
    EXPECT_EQ(height(), int(308 * 1.25f));
    onToolbarButton(1);
    EXPECT_EQ(height(), int(362 * 1.25f));
}

TEST_F(MetricsTest, CompactSwitchCancelsTheLongPressAndResetsThePageOnEntry) {
    app.layoutPage = 1;
    // Sets up a long press in progress by hand: a pressed key, its popup and a running timer. All
    // three must go when the layout changes, or the timer could fire for a key index from the old
    // layout. -1 stands for no key.
    pointer.longPressKey = 12;
    pointer.popupKey = 12;
    fake::timers[TIMER_LONG_PRESS] = 400;
    int before = writes();
    onToolbarButton(3);
    EXPECT_EQ(app.compactMode, 1);
    EXPECT_EQ(app.layoutPage, 0);
    EXPECT_EQ(pointer.longPressKey, -1);
    EXPECT_EQ(pointer.popupKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_LONG_PRESS), 0u);
    EXPECT_EQ(width(), 460);
    EXPECT_EQ(fake::fontHeights[fonts.labelFont], -14);
    expectSaved(before);

    app.layoutPage = 1;
    onToolbarButton(3);
    EXPECT_EQ(app.compactMode, 0);
    EXPECT_EQ(app.layoutPage, 1); // kept on leaving
    EXPECT_EQ(width(), 720);
}

TEST_F(MetricsTest, CloseButtonDestroysTheWindowThenSaves) {
    int before = writes();
    onToolbarButton(4);
    // The fake's window handle becomes null once the window is destroyed.
    EXPECT_EQ(fake::ownWindow, nullptr);
    expectSaved(before);
}

// -------------------------------------------------------------- language

TEST_F(MetricsTest, LanguageSwitchNeedsAUsableList) {
    // A null list means none is loaded for that language. With only the current list present the
    // language stays but the window is still laid out again; with no list at all nothing is
    // repainted. The choice is saved in all four cases.
    struct Case {
        const char* name;
        const char* id;
        const char* en;
        int32_t start, after;
        bool relaid;
    } cases[] = {
        {"both lists", "aku\n", "the\n", 0, 1, true},
        {"back again", "aku\n", "the\n", 1, 0, true},
        {"other list missing", "aku\n", nullptr, 0, 0, true},
        {"no list at all", nullptr, nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        SetUp();
        if (c.id) loadTestWords(0, c.id);
        if (c.en) loadTestWords(1, c.en);
        app.language = c.start;
        int before = writes();
        runCommand(Command::SwitchLanguage);
        EXPECT_EQ(app.language, c.after);
        EXPECT_EQ(wholeInvalidated(), c.relaid);
        EXPECT_EQ(width(), 720); // the window keeps its size
        // Still 416 even without a list, where a recomputed height would be 362: the switch lays
        // out again but does not resize.
        EXPECT_EQ(height(), 416);
        expectSaved(before);
    }
}

// ---------------------------------------------------------------- pinning

TEST_F(MetricsTest, PinnableWindows) {
    // The refused classes are the taskbars, the desktop windows and the keyboard's own class.
    // Names must match in full, so Quillpane2 can be pinned although Quillpane cannot.
    struct Case {
        const char16_t* className;
        bool visible, alive, pinnable;
    } cases[] = {
        {u"Notepad", true, true, true},
        {u"Notepad", false, true, false},
        {u"Notepad", true, false, false},
        {u"Shell_TrayWnd", true, true, false},
        {u"Shell_SecondaryTrayWnd", true, true, false},
        {u"Progman", true, true, false},
        {u"WorkerW", true, true, false},
        {u"Quillpane", true, true, false},
        {u"Quillpane2", true, true, true},
    };
    for (const Case& c : cases) {
        plat::Window w = fake::addWindow(c.className);
        fake::windows[w].visible = c.visible;
        // Leaves a handle that is not null but no longer names a window, as when the target has
        // been closed.
        if (!c.alive) fake::windows.erase(w);
        EXPECT_EQ(isPinnableWindow(w), c.pinnable) << int(c.visible) << int(c.alive);
    }
    EXPECT_FALSE(isPinnableWindow(nullptr));
    EXPECT_FALSE(isPinnableWindow(app.mainWindow));
}

TEST_F(MetricsTest, PinTogglesTheTargetOnTopAndRepaintsThePinKey) {
    app.view = View::SettingsRow;
    // Added by hand with a known rectangle. The view is set to the settings row first, so that the
    // key's row is showing and its repaint can be told by the left edge of 500.
    addKey(u"Pin", SettingsAction, 10, 0, 0, 0, 1.5f, SettingsRow, Command::TogglePinWindow);
    keyTable.keys[0].rect = Rect{500, 36, 560, 86};
    plat::Window editor = fake::addWindow(u"Notepad");
    fake::windows[editor].iconic = true;
    target.targetWindow = editor;

    int before = writes();
    runCommand(Command::TogglePinWindow);
    ASSERT_EQ(app.pinnedWindowCount, 1);
    EXPECT_EQ(app.pinnedWindows[0], editor);
    // The whole log is compared, so the order counts: a minimized window is restored first and
    // then put on top. Unpinning below makes one call only.
    EXPECT_EQ(fake::windowLog, (std::vector<std::string>{"restore " + fake::nameOf(editor),
                                                         "topmost " + fake::nameOf(editor)}));
    ASSERT_EQ(fake::invalidations.size(), 1u);
    EXPECT_EQ(fake::invalidations[0].rect.left, 500);
    expectSaved(before);

    fake::windowLog.clear();
    runCommand(Command::TogglePinWindow);
    EXPECT_EQ(app.pinnedWindowCount, 0);
    EXPECT_EQ(fake::windowLog, (std::vector<std::string>{"notopmost " + fake::nameOf(editor)}));
    EXPECT_FALSE(fake::windows[editor].topmost);
}

TEST_F(MetricsTest, UnpinningKeepsTheOrderAndANinthWindowIsRefused) {
    plat::Window w[9];
    for (int i = 0; i < 9; ++i) {
        w[i] = fake::addWindow(u"Editor");
        target.targetWindow = w[i];
        runCommand(Command::TogglePinWindow);
    }
    EXPECT_EQ(app.pinnedWindowCount, 8);
    // The refused window must not be put on top either. It has no entry in the list, so a second
    // press could not take it down again.
    EXPECT_FALSE(fake::windows[w[8]].topmost);

    target.targetWindow = w[2];
    runCommand(Command::TogglePinWindow);
    ASSERT_EQ(app.pinnedWindowCount, 7);
    // Taking out the third entry moves the later ones up by one, so w[3] now stands at index 2.
    const plat::Window expected[] = {w[0], w[1], w[3], w[4], w[5], w[6], w[7]};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(app.pinnedWindows[i], expected[i]) << i;
}

TEST_F(MetricsTest, PinFallsBackToTheForegroundWindow) {
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd");
    plat::Window browser = fake::addWindow(u"Browser");
    // The target is tried first and the foreground window only if the target cannot be pinned.
    // 0xDEAD was never added to the fake, so it counts as a window that is gone.
    struct Case {
        const char* name;
        plat::Window target, foreground;
        int pinned;
    } cases[] = {
        {"target not pinnable", tray, browser, 1},
        {"target gone", reinterpret_cast<plat::Window>(0xDEAD), browser, 1},
        {"neither pinnable", tray, tray, 0},
        {"the keyboard itself in front", nullptr, OWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the browser pinned by the first case would still be listed, and the second
        // case would unpin it instead.
        app.pinnedWindowCount = 0;
        target.targetWindow = c.target;
        fake::foreground = c.foreground;
        int before = writes();
        runCommand(Command::TogglePinWindow);
        EXPECT_EQ(app.pinnedWindowCount, c.pinned);
        if (c.pinned) EXPECT_EQ(app.pinnedWindows[0], browser);
        // A save is expected even when nothing could be pinned.
        expectSaved(before);
    }
}

} // namespace
