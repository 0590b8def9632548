// Recording a shortcut on the real layouts, naming and saving it, and the slot
// panel's send, pin and delete modes, all pressed through the window handlers.
#include <string>
#include <vector>

#include "tests/fake/fixture.h"

#include "app/commands.h"
#include "app/metrics.h"
#include "base/text.h"
#include "input/dispatch.h"
#include "platform/keys.h"
#include "surface/geometry.h"
#include "surface/layouts.h"

namespace {

// Drives shortcut recording and the slot panel through the window's mouse handlers, then checks
// the slots, the registry, the window height and the trace of sent keys. A recording starts with a
// press on an empty slot. Modifier taps build a mask, the next recordable key is stored and
// switches to naming, and Enter saves and returns to the panel. The tests share the program's
// global state and key table, so the view must be built before keys are looked up, and traces are
// cleared before the step being measured.
const plat::Window OWN = reinterpret_cast<plat::Window>(0xF00000);

using Labels = std::vector<std::u16string>;

// The helpers are static so that captureless lambdas in the case tables can call them. They work
// on the program's globals and hold no state of their own.
class RecordingTest : public ProgramTest {
protected:
    // The window handle and rectangle are set before start(), because resizeWindow() works on that
    // window.
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = fake::ownWindow = OWN;
        fake::ownRect = plat::Rect{100, 200, 820, 616};
        start();
    }

    // The view as the program builds it at start-up.
    static void start() {
        // The order matters: the table is built first, then the window is sized and laid out. The
        // traces are cleared last, so a test sees only what its own steps cause.
        buildKeyTable();
        resizeWindow();
        fake::clearTrace();
        fake::invalidations.clear();
    }

    // The table also holds keys of rows the current view hides, so being in the table is not
    // enough. A key counts as shown when its row class is visible and its rectangle has a positive
    // width and height.
    static bool shown(int32_t i) {
        const KeyRecord& k = keyTable.keys[i];
        return isClassVisible(k.rowClass) && k.rect.right > k.rect.left && k.rect.bottom > k.rect.top;
    }
    // The first key of the current view with this label.
    static int32_t find(const std::u16string& label) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (shown(i) && label == keyTable.keys[i].label) return i;
        ADD_FAILURE() << "no visible key labelled " << std::string(label.begin(), label.end());
        // The failure is recorded without stopping the test. The -1 then makes click() give up
        // before it indexes the table.
        return -1;
    }
    // A pinned slot can have two keys, one in the panel and one in the pin bar, so the row class
    // is needed to tell them apart. Returns -1 without a failure when no such key is shown.
    static int32_t slotKey(int32_t slot, int32_t rowClass) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i) {
            const KeyRecord& k = keyTable.keys[i];
            if (k.kind == SlotKey && k.value == slot && k.rowClass == rowClass && shown(i)) return i;
        }
        return -1;
    }
    // Slots 0 to 4 sit in the first panel row and 5 to 9 in the second, so slot 7 is looked up in
    // SlotRowB.
    static int32_t panelSlot(int32_t slot) { return slotKey(slot, slot < 5 ? SlotRowA : SlotRowB); }
    // Counts table entries whether or not they are visible, so it can check the pin bar while the
    // panel is open.
    static int pinBarKeys() {
        int n = 0;
        for (int32_t i = 0; i < keyTable.keyCount; ++i) n += keyTable.keys[i].rowClass == PinBarRow;
        return n;
    }

    // A press and release at the key's centre, as the pointer makes them.
    static void click(int32_t i) {
        ASSERT_GE(i, 0);
        const plat::Rect& r = keyTable.keys[i].rect;
        // The point is worked out before the press, because the press may rebuild the table that r
        // refers to. The release then still lands on the same spot.
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        onMouseDown(x, y);
        onMouseUp(x, y);
    }
    // Each label is looked up just before its own press, since the press before it may have
    // changed the view or the table.
    static void tap(const Labels& labels) {
        for (const std::u16string& l : labels) click(find(l));
    }
    // Toolbar button 7 is a toggle: pressed with the panel open, it would close it. The check on
    // the view makes this call harmless when the panel is already there.
    static void openPanel() {
        if (app.view != View::ShortcutPanel) onToolbarButton(7);
        ASSERT_EQ(app.view, View::ShortcutPanel);
    }
    // Writes the slot directly, with no save and no rebuild. A test must call start() afterwards
    // for a pinned slot to get its key in the pin bar.
    static void fill(int32_t slot, int32_t mask, int32_t key, const char16_t* name, int32_t pinned = 0) {
        shortcutSlots[slot] = ShortcutSlot{1, mask, key, {}, pinned};
        u16copy(shortcutSlots[slot].name, SLOT_NAME_UNITS, name);
    }
    static int height() { return fake::ownRect.bottom - fake::ownRect.top; }
    static uint32_t regValue(const std::u16string& name) {
        uint32_t v = 0xDEAD;
        EXPECT_TRUE(fake::regDword(name, &v)) << std::string(name.begin(), name.end());
        return v;
    }
    static std::u16string regText(const std::u16string& name) {
        std::u16string s = u"<absent>";
        EXPECT_TRUE(fake::regString(name, &s));
        return s;
    }
    // Latched and locked modifiers both count as on; a single one makes this false.
    static bool allModifiersOff() {
        for (int m = 0; m < STICKY_MODIFIER_COUNT; ++m)
            if (modifierStates[m] != Off) return false;
        return true;
    }
};

// -------------------------------------------------------------- recording

TEST_F(RecordingTest, RecordCtrlShiftTNameItReopenAndSave) {
    // Measured in the main view, before the panel opens, so that the later difference is the
    // banner row alone.
    int mainHeight = height();
    openPanel();
    click(panelSlot(0));
    EXPECT_EQ(app.recordingSlot, 0);
    EXPECT_NE(app.view, View::ShortcutPanel);
    // The main keys come back with the banner row above them.
    EXPECT_EQ(height(), mainHeight + 54);
    int32_t banner = -1;
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Banner) banner = i;
    ASSERT_GE(banner, 0);
    EXPECT_TRUE(shown(banner));

    tap({u"Ctrl", u"Shift"});
    // Shift is bit 1 and Ctrl is bit 2, so together they give 3.
    EXPECT_EQ(recording.recordedMask, 3u);
    EXPECT_FALSE(recording.namingMode);
    EXPECT_TRUE(allModifiersOff()); // the mask is shown, nothing is latched

    tap({u"T"});
    EXPECT_TRUE(recording.namingMode);
    EXPECT_EQ(recording.recordedVk, 0x54);

    // The Shift latch stays through the name until it is tapped again.
    tap({u"Shift", u"R", u"Shift", u"E", u"O", u"P", u"E", u"N"});
    EXPECT_EQ(std::u16string(recording.nameBuffer), u"Reopen");
    // Emptied just before Enter, so the values read below can only come from this save.
    fake::registry.clear();
    tap({u"Enter"});

    const ShortcutSlot& s = shortcutSlots[0];
    EXPECT_EQ(s.inUse, 1);
    EXPECT_EQ(s.mask, 3);
    EXPECT_EQ(s.vk, 0x54);
    EXPECT_EQ(std::u16string(s.name), u"Reopen");
    EXPECT_EQ(s.pinned, 0);
    EXPECT_EQ(app.recordingSlot, -1);
    EXPECT_FALSE(recording.namingMode);
    EXPECT_EQ(recording.nameBuffer[0], 0);
    EXPECT_EQ(app.view, View::ShortcutPanel);
    EXPECT_TRUE(allModifiersOff());
    EXPECT_EQ(height(), windowHeight());
    EXPECT_GE(panelSlot(0), 0); // rebuilt and laid out: the new slot can be pressed at once

    EXPECT_EQ(regValue(u"SC0M"), 3u);
    EXPECT_EQ(regValue(u"SC0V"), 0x54u);
    EXPECT_EQ(regText(u"SC0N"), u"Reopen");
    EXPECT_EQ(regValue(u"SC0S"), 0u);
    EXPECT_TRUE(fake::keyEvents.empty());
}

// An empty or blank name is replaced by one built from the combination. The prefixes run Ctrl,
// Shift, Alt, Win whatever the bit order: the mask 2+1+4+8 = 15 with Backspace gives "C+S+A+W+B".
// A typed name loses its outer spaces and holds nine units, so A to K typed after Q keeps
// "abcdefghi". Letters are lower case unless Shift is latched.
TEST_F(RecordingTest, RecordedCombinationsAndTheirNames) {
    struct Case {
        const char* name;
        Labels presses; // after the press on the empty slot
        uint32_t mask;
        int32_t vk;
        std::u16string saved;
    } cases[] = {
        {"all four modifiers and Backspace, empty name", {u"Ctrl", u"Shift", u"Alt", u"Win", u"Back", u"Enter"},
         15, vk::BACK, u"C+S+A+W+B"},
        {"Enter right after the key", {u"Win", u"L", u"Enter"}, 8, 'L', u"W+L"},
        {"spaces only", {u"Ctrl", u"T", u"Space", u"Space", u"Space", u"Enter"}, 2, 'T', u"C+T"},
        {"spaces around the name", {u"Alt", u"F4", u"Space", u"Space", u"A", u"B", u"Space", u"Space", u"Enter"},
         4, vk::F1 + 3, u"ab"},
        {"leading spaces take no room",
         {u"Q", u"Space", u"Space", u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"Enter"}, 0, 'Q',
         u"abcdefghi"},
        {"inner spaces stay", {u"Esc", u"A", u"Space", u"B", u"Enter"}, 0, vk::ESCAPE, u"a b"},
        {"Ctrl tapped twice is left out", {u"Ctrl", u"Ctrl", u"Shift", u"Z", u"Enter"}, 1, 'Z', u"S+Z"},
        {"a tenth unit is refused",
         {u"Q", u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"Enter"}, 0, 'Q', u"abcdefghi"},
        {"Backspace takes the last unit", {u"Q", u"A", u"B", u"Back", u"C", u"Enter"}, 0, 'Q', u"ac"},
        {"Backspace on an empty name", {u"Q", u"Back", u"Enter"}, 0, 'Q', u"Q"},
        {"Shift latch picks upper case", {u"Q", u"Shift", u"X", u"Y", u"Shift", u"Z", u"Enter"}, 0, 'Q', u"XYz"},
        {"Ctrl while naming only latches", {u"Q", u"Ctrl", u"A", u"Enter"}, 0, 'Q', u"a"},
        {"Caps Lock as the key", {u"Shift", u"Caps", u"Enter"}, 1, vk::CAPITAL, u"S+Caps"},
        {"Space as the key", {u"Ctrl", u"Space", u"Enter"}, 2, vk::SPACE, u"C+Spc"},
        {"a symbol's own key", {u"Ctrl", u"'", u"Enter"}, 2, vk::OEM_7, u"C+'"},
        {"a digit", {u"Alt", u"1", u"Enter"}, 4, '1', u"A+1"},
        {"Enter as the key", {u"Ctrl", u"Enter", u"Enter"}, 2, vk::RETURN, u"C+Ent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs slot 7 empty again, since a press on a filled slot would send it instead
        // of recording. The window handle and the view are then set up as in SetUp().
        resetProgramState();
        app.mainWindow = fake::ownWindow = OWN;
        start();
        openPanel();
        click(panelSlot(7));
        tap(c.presses);
        const ShortcutSlot& s = shortcutSlots[7];
        EXPECT_EQ(s.inUse, 1);
        EXPECT_EQ(uint32_t(s.mask), c.mask);
        EXPECT_EQ(s.vk, c.vk);
        EXPECT_EQ(std::u16string(s.name), c.saved);
        EXPECT_EQ(regText(u"SC7N"), c.saved);
        EXPECT_EQ(app.view, View::ShortcutPanel);
        EXPECT_TRUE(allModifiersOff());
        EXPECT_TRUE(fake::keyEvents.empty());
    }
}

TEST_F(RecordingTest, KeysThatCannotBeRecordedLeaveTheRecordingWaiting) {
    // The symbols page: its shifted symbols have no key of their own.
    app.compactMode = 1;
    app.layoutPage = 1;
    // SetUp() has already built a table for the default layout, so the page chosen above needs a
    // new build.
    start();
    openPanel();
    click(panelSlot(2));
    int32_t tableSize = keyTable.keyCount;

    // A refused key must not count as the recorded one: the key code stays 0 and naming does not
    // begin.
    tap({u"?", u"!", u"ABC"});
    EXPECT_EQ(app.layoutPage, 1); // no page switch: only this page's keys can be recorded
    EXPECT_EQ(keyTable.keyCount, tableSize);
    EXPECT_FALSE(recording.namingMode);
    EXPECT_EQ(recording.recordedVk, 0);

    // The compact Shift records Shift; a second tap removes it again.
    tap({u"\u21EA", u"\u21EA", u"\u21EA"});
    EXPECT_EQ(recording.recordedMask, 1u);
    EXPECT_FALSE(recording.namingMode);

    // The three Shift taps before this went on, off and on, leaving mask 1. Enter straight after
    // the bracket leaves the name empty, so it becomes "S+[".
    tap({u"[", u"\u23CE"});
    EXPECT_EQ(shortcutSlots[2].mask, 1);
    EXPECT_EQ(shortcutSlots[2].vk, vk::OEM_4);
    EXPECT_EQ(std::u16string(shortcutSlots[2].name), u"S+[");
    EXPECT_TRUE(fake::keyEvents.empty());
}

TEST_F(RecordingTest, OtherKindsDoNothingWhileRecording) {
    // Pinned, so that the pin bar has a key to press during the recording.
    fill(0, 2, 'C', u"Copy", 1);
    start();
    openPanel();
    click(panelSlot(4));
    ASSERT_EQ(app.recordingSlot, 4);
    onToolbarButton(2); // the other toolbar buttons leave the recording as it is
    ASSERT_EQ(app.view, View::QuickRow);
    ASSERT_EQ(app.recordingSlot, 4);

    click(slotKey(0, PinBarRow));
    click(find(u"Copy")); // a quick-action Combo
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Banner) click(i);
    EXPECT_FALSE(recording.namingMode);
    EXPECT_EQ(recording.recordedMask, 0u);
    EXPECT_TRUE(fake::keyEvents.empty());

    // Reopening the panel at the end closes the row, as opening it from the toolbar does.
    tap({u"Ctrl", u"D", u"Enter"});
    EXPECT_EQ(app.view, View::ShortcutPanel);
    EXPECT_NE(app.view, View::QuickRow);
    EXPECT_EQ(shortcutSlots[4].vk, 'D');
}

// Both endings come after a key and part of a name have been entered, so there is something to
// discard. Escape cancels only at this stage; pressed before any key is recorded, it is itself
// recorded as the key.
TEST_F(RecordingTest, EndingWithoutSavingLeavesTheSlotAsItWas) {
    struct Case {
        const char* name;
        void (*end)();
    } cases[] = {
        {"Escape while naming", [] { tap({u"Esc"}); }},
        {"SC while naming", [] { onToolbarButton(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        app.mainWindow = fake::ownWindow = OWN;
        start();
        openPanel();
        click(panelSlot(3));
        tap({u"Alt", u"K", u"Shift", u"A"});
        ASSERT_TRUE(recording.namingMode);
        ASSERT_EQ(modifierStates[Shift], Latched);
        fake::invalidations.clear();

        c.end();
        EXPECT_EQ(app.recordingSlot, -1);
        EXPECT_FALSE(recording.namingMode);
        EXPECT_EQ(recording.recordedMask, 0u);
        EXPECT_EQ(recording.recordedVk, 0);
        EXPECT_EQ(recording.nameBuffer[0], 0);
        EXPECT_EQ(app.view, View::ShortcutPanel);
        EXPECT_EQ(height(), windowHeight());
        EXPECT_TRUE(allModifiersOff()); // the latch goes without a key-up
        EXPECT_EQ(shortcutSlots[3].inUse, 0);
        EXPECT_EQ(shortcutSlots[3].vk, 0);
        EXPECT_EQ(shortcutSlots[3].name[0], 0);
        EXPECT_TRUE(fake::keyEvents.empty());
    }
}

TEST_F(RecordingTest, SCWhileRecordingTheModifiersEndsIt) {
    openPanel();
    click(panelSlot(1));
    // No key has been recorded yet, so this covers ending the recording before naming begins.
    tap({u"Ctrl", u"Win"});
    onToolbarButton(7);
    EXPECT_EQ(app.recordingSlot, -1);
    EXPECT_EQ(recording.recordedMask, 0u);
    EXPECT_EQ(app.view, View::ShortcutPanel);
    EXPECT_EQ(shortcutSlots[1].inUse, 0);
    // A later recording starts from nothing.
    click(panelSlot(1));
    tap({u"X", u"Enter"});
    // The earlier Ctrl and Win would have given 2+8 = 10 here had they survived.
    EXPECT_EQ(shortcutSlots[1].mask, 0);
    EXPECT_EQ(std::u16string(shortcutSlots[1].name), u"X");
}

TEST_F(RecordingTest, LatchedModifiersAreReleasedWhenRecordingStartsAndNothingIsSentAfter) {
    tap({u"Ctrl"});
    tap({u"Alt", u"Alt"}); // locked
    // Locking Alt takes two taps but sends a single key-down, so one key-up for each modifier is
    // enough to balance the trace.
    ASSERT_EQ(fake::keyText(), "down 11, down 12");
    openPanel();
    click(panelSlot(0));
    EXPECT_EQ(fake::keyText(), "down 11, down 12, up 11, up 12");
    EXPECT_TRUE(allModifiersOff());

    fake::clearTrace();
    // The two Win taps cancel out, leaving Shift as the mask 1 when E is recorded. The next three
    // modifiers only latch. Back removes the "a" and the lone space is trimmed, so the empty name
    // turns into "S+E".
    tap({u"Win", u"Win", u"Shift", u"E", u"Ctrl", u"Alt", u"Win", u"A", u"Back", u"Space", u"Enter"});
    EXPECT_EQ(fake::traceText(), "");
    EXPECT_EQ(shortcutSlots[0].vk, 'E');
    EXPECT_EQ(shortcutSlots[0].mask, 1);
    EXPECT_EQ(std::u16string(shortcutSlots[0].name), u"S+E");
    EXPECT_TRUE(allModifiersOff());
}

TEST_F(RecordingTest, RecordedModifiersAndTheBannerAreRepainted) {
    openPanel();
    click(panelSlot(0));
    int32_t banner = -1;
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Banner) banner = i;
    // Matches the left, top and right edges of a key's rectangle. Whole-window repaints are left
    // out, as they would hide a missing repaint of the single key.
    auto repainted = [](int32_t i) {
        for (const auto& inv : fake::invalidations)
            if (!inv.whole && inv.rect.left == keyTable.keys[i].rect.left &&
                inv.rect.top == keyTable.keys[i].rect.top && inv.rect.right == keyTable.keys[i].rect.right)
                return true;
        return false;
    };
    std::vector<int32_t> altKeys;
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Modifier && keyTable.keys[i].aux == Alt) altKeys.push_back(i);
    // The test needs a second Alt key to show that pressing one also repaints the other.
    ASSERT_EQ(altKeys.size(), 2u);

    fake::invalidations.clear();
    click(altKeys[0]);
    EXPECT_TRUE(repainted(altKeys[1])); // both Alt keys show the recorded bit
    EXPECT_TRUE(repainted(banner));

    fake::invalidations.clear();
    tap({u"G"});
    EXPECT_TRUE(repainted(banner)); // the prompt asks for the name now

    fake::invalidations.clear();
    click(altKeys[1]);
    EXPECT_TRUE(repainted(altKeys[0]));
    fake::invalidations.clear();
    tap({u"H"});
    EXPECT_TRUE(repainted(banner));
}

// ------------------------------------------------------------------ panel

TEST_F(RecordingTest, AFilledSlotIsSentAndThePanelStaysOpen) {
    fill(2, 3, 'T', u"Reopen");
    fill(5, 8, 'L', u"Lock", 1);
    start();
    plat::Window editor = fake::addWindow(u"Edit");
    fake::foreground = editor;
    openPanel();
    fake::clearTrace();
    click(panelSlot(2));
    // Modifiers go down Ctrl first, then Shift, and come up in reverse order around the key, with
    // a pause of 30 on either side of it.
    EXPECT_EQ(fake::traceText(), "down 11, down 10, sleep 30, down 54, up 54, sleep 30, up 10, up 11");
    EXPECT_EQ(app.view, View::ShortcutPanel);
    EXPECT_EQ(app.recordingSlot, -1);

    // From the pin bar of the main view, without opening the panel.
    onToolbarButton(7);
    ASSERT_NE(app.view, View::ShortcutPanel);
    fake::clearTrace();
    click(slotKey(5, PinBarRow));
    EXPECT_EQ(fake::traceText(), "down 5B ext, sleep 30, down 4C, up 4C, sleep 30, up 5B ext");
}

TEST_F(RecordingTest, PinModeKeepsToThreePins) {
    // Slots 0 to 4 get Ctrl with A to E: five sendable slots, more than the three that can be
    // pinned.
    for (int32_t s = 0; s < 5; ++s) fill(s, 2, 'A' + s, u"x");
    shortcutSlots[6] = ShortcutSlot{1, 2, 0, u"nokey", 0}; // in use without a key: not sendable
    start();
    openPanel();
    tap({u"\u2605"});
    ASSERT_TRUE(recording.slotPinMode);

    for (int32_t s : {0, 1, 2}) click(panelSlot(s));
    EXPECT_EQ(pinnedSlotCount(), 3);
    EXPECT_EQ(pinBarKeys(), 3);
    click(panelSlot(3));
    EXPECT_EQ(shortcutSlots[3].pinned, 0); // the fourth is refused
    // A press on a pinned slot in pin mode unpins it, which makes room for slot 3 below.
    click(panelSlot(1));
    EXPECT_EQ(shortcutSlots[1].pinned, 0);
    fake::registry.clear();
    click(panelSlot(3));
    EXPECT_EQ(shortcutSlots[3].pinned, 1);
    EXPECT_EQ(regValue(u"SC3S"), 1u);
    // Slot 1 was unpinned before the registry was cleared, so finding its value shows that a save
    // writes more than the slot just changed.
    EXPECT_EQ(regValue(u"SC1S"), 0u);

    // Empty and keyless slots neither pin nor start a recording in pin mode.
    click(panelSlot(6));
    click(panelSlot(9));
    EXPECT_EQ(shortcutSlots[6].pinned, 0);
    EXPECT_EQ(shortcutSlots[9].pinned, 0);
    EXPECT_EQ(app.recordingSlot, -1);
    EXPECT_EQ(app.view, View::ShortcutPanel);
    EXPECT_TRUE(fake::keyEvents.empty());

    // The bar lists the pinned slots in slot order once the main view is back.
    tap({u"Keys"});
    EXPECT_FALSE(recording.slotPinMode);
    std::vector<int32_t> bar;
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].rowClass == PinBarRow && shown(i)) bar.push_back(keyTable.keys[i].value);
    // Slot 3 was pinned last, after slot 1 had been dropped from 0, 1 and 2.
    EXPECT_EQ(bar, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(RecordingTest, DeleteModeEmptiesSlotsAndThePinBarGoesWithTheLastPin) {
    fill(0, 2, 'C', u"Copy", 1);
    fill(1, 2, 'V', u"Paste");
    start();
    // Taken in the main view while the pin bar is still showing, for comparison after its last pin
    // is deleted.
    int withBar = height();
    openPanel();
    tap({u"Del"});
    ASSERT_TRUE(recording.slotDeleteMode);

    // Cleared first, so that an empty registry afterwards proves the press saved nothing.
    fake::registry.clear();
    click(panelSlot(4)); // empty: nothing, not even a save
    EXPECT_TRUE(fake::registry.empty());
    EXPECT_EQ(app.recordingSlot, -1);

    click(panelSlot(0));
    const ShortcutSlot& s = shortcutSlots[0];
    EXPECT_EQ(s.inUse, 0);
    EXPECT_EQ(s.pinned, 0);
    EXPECT_EQ(s.mask, 0);
    EXPECT_EQ(s.vk, 0);
    EXPECT_EQ(s.name[0], 0);
    EXPECT_EQ(regValue(u"SC0V"), 0u);
    EXPECT_EQ(regValue(u"SC0S"), 0u);
    EXPECT_EQ(regText(u"SC0N"), u"");
    EXPECT_EQ(pinBarKeys(), 0);
    EXPECT_EQ(shortcutSlots[1].inUse, 1);
    EXPECT_TRUE(recording.slotDeleteMode); // stays on for the next slot
    EXPECT_TRUE(fake::keyEvents.empty());

    tap({u"Keys"});
    // Without a pinned slot the bar's row disappears, and the window is one row of 54 shorter.
    EXPECT_EQ(height(), withBar - 54);
    EXPECT_FALSE(isClassVisible(PinBarRow));

    // With the mode off a press on the emptied slot records it again.
    openPanel();
    click(panelSlot(0));
    EXPECT_EQ(app.recordingSlot, 0);
}

TEST_F(RecordingTest, StartingARecordingSwitchesThePanelModesOff) {
    openPanel();
    tap({u"Del"});
    // Called directly, because a press on a slot in delete mode would not start a recording.
    startRecording(8);
    EXPECT_EQ(app.recordingSlot, 8);
    EXPECT_FALSE(recording.slotDeleteMode || recording.slotPinMode);
    EXPECT_NE(app.view, View::ShortcutPanel);

    // Slot indices outside the ten are ignored.
    resetRecordingState();
    pressSlot(10);
    pressSlot(-1);
    startRecording(10);
    EXPECT_EQ(app.recordingSlot, -1);
}

} // namespace
