// The key table's capacity rule, the visibility of every row class in every
// view, and the repaint helpers.
#include "tests/fake/fixture.h"

namespace {

// Checks how keys enter the global key table, which row classes the current app state shows, and
// which keys a repaint request reaches. addKey() appends records, isClassVisible() derives its
// answer from app, the shortcut slots and the loaded words, and the invalidate helpers combine the
// two, so a key in a hidden row is never invalidated. All of this is global state, which is why a
// test that runs several cases resets it between them.
class KeyTableTest : public ProgramTest {};

TEST_F(KeyTableTest, AddKeyFillsEveryFieldAndCutsTheLabel) {
    keyTable.keys[0].altChar = u'9'; // a stale leftover must not survive
    keyTable.keys[0].rect = plat::Rect{1, 2, 3, 4};
    // Twelve letters go in and nine stay: the tenth place of the label holds the terminator.
    addKey(u"ABCDEFGHIJKL", Char, 5, 6, u'a', u'A', 1.5f, 3);
    ASSERT_EQ(keyTable.keyCount, 1);
    const KeyRecord& k = keyTable.keys[0];
    EXPECT_EQ(std::u16string(k.label), u"ABCDEFGHI");
    EXPECT_EQ(k.label[9], 0);
    EXPECT_EQ(k.altChar, 0);
    EXPECT_EQ(k.kind, Char);
    EXPECT_EQ(k.value, 5);
    EXPECT_EQ(k.aux, 6);
    EXPECT_EQ(k.normalChar, u'a');
    EXPECT_EQ(k.shiftedChar, u'A');
    EXPECT_EQ(k.width, 1.5f);
    EXPECT_EQ(k.rowClass, 3);
    // A new key has no position yet; the old rectangle must not remain as one.
    EXPECT_TRUE(plat::rectEmpty(k.rect));
}

TEST_F(KeyTableTest, A161stKeyIsDroppedAndTheFirst160StayUnchanged) {
    // Each key's value is its own index, so a 161st key written over any earlier record would show
    // up as 999 in the loop below.
    for (int i = 0; i < KEY_TABLE_CAPACITY; ++i) addKey(u"k", VirtualKey, i, 0, 0, 0, 1.0f, 1);
    addKey(u"x", Char, 999, 0, 0, 0, 1.0f, 1);
    EXPECT_EQ(keyTable.keyCount, KEY_TABLE_CAPACITY);
    for (int i = 0; i < KEY_TABLE_CAPACITY; ++i) EXPECT_EQ(keyTable.keys[i].value, i);
}

// One row per view; columns are the row classes that must be visible.
struct ViewCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // act on the global state only.
    void (*setup)();
    std::vector<int> visible;
};

// Loads words for language 0 only, which the case that switches to language 1 relies on.
void useWords() { loadTestWords(0, "aku\nkamu\n"); }

TEST_F(KeyTableTest, ClassVisibilityInEveryView) {
    const std::vector<int> allClasses = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14,
                                         20, 21, 22, 23, 24, 25, 30, 31, 32};
    // Rows 0 to 5 are the main keys. The settings row, quick row, suggestions (12) and banner (13)
    // appear in addition to them, while the two panels replace them altogether. Suggestions need
    // words for the current language and either prediction or highlighting switched on.
    const ViewCase cases[] = {
        {"full, Fn shown, words", [] { useWords(); }, {0, 1, 2, 3, 4, 5, 12}},
        {"full, Fn hidden", [] { useWords(); app.showFnRow = 0; }, {1, 2, 3, 4, 5, 12}},
        {"compact, Fn hidden keeps row 0",
         [] { useWords(); app.compactMode = 1; app.showFnRow = 0; }, {0, 1, 2, 3, 4, 5, 12}},
        {"no word list hides suggestions", [] {}, {0, 1, 2, 3, 4, 5}},
        {"prediction off, highlight on", [] { useWords(); app.predictEnabled = 0; }, {0, 1, 2, 3, 4, 5, 12}},
        {"prediction and highlight off",
         [] { useWords(); app.predictEnabled = 0; app.highlightEnabled = 0; }, {0, 1, 2, 3, 4, 5}},
        {"words only for the other language", [] { useWords(); app.language = 1; }, {0, 1, 2, 3, 4, 5}},
        {"settings row", [] { app.view = View::SettingsRow; }, {0, 1, 2, 3, 4, 5, 10}},
        {"quick row", [] { app.view = View::QuickRow; }, {0, 1, 2, 3, 4, 5, 11}},
        {"recording banner", [] { app.recordingSlot = 2; }, {0, 1, 2, 3, 4, 5, 13}},
        {"clipboard panel", [] { useWords(); app.view = View::ClipboardPanel; },
         {20, 21, 22, 23, 24, 25}},
        {"shortcut panel", [] { app.view = View::ShortcutPanel; app.recordingSlot = 1; }, {30, 31, 32}},
        {"clipboard panel over the recording banner", [] { app.view = View::ClipboardPanel; app.recordingSlot = 0; },
         {20, 21, 22, 23, 24, 25}},
    };
    for (const auto& c : cases) {
        // A setup changes only the fields it names, so without the reset the words or view of one
        // case would leak into the next.
        resetProgramState();
        c.setup();
        for (int cls : allClasses) {
            bool expected = std::find(c.visible.begin(), c.visible.end(), cls) != c.visible.end();
            // Classes absent from the list are checked too and must be hidden.
            EXPECT_EQ(isClassVisible(cls), expected) << c.name << ", class " << cls;
        }
    }
}

TEST_F(KeyTableTest, PinBarNeedsASendablePinnedSlotAndTheSwitch) {
    EXPECT_FALSE(isClassVisible(PinBarRow));
    shortcutSlots[4] = ShortcutSlot{1, 2, 0x43, u"Copy", 1};
    // No key table is built in this test: visibility comes from the slots and the switch alone.
    EXPECT_TRUE(isClassVisible(PinBarRow));
    app.pinBarEnabled = 0;
    EXPECT_FALSE(isClassVisible(PinBarRow));
    app.pinBarEnabled = 1;
    shortcutSlots[4].vk = 0; // pinned but nothing to send
    EXPECT_FALSE(isClassVisible(PinBarRow));
}

TEST_F(KeyTableTest, InvalidateKeyOnlyForVisibleKeysInsideTheTable) {
    addKey(u"Esc", VirtualKey, 0x1B, 0, 0, 0, 1.2f, 0);
    addKey(u"A-", SettingsAction, 1, 0, 0, 0, 1.5f, SettingsRow);
    keyTable.keys[0].rect = plat::Rect{6, 90, 56, 140};
    invalidateKey(-1);
    // With two keys in the table, 2 is the first index past the end, as -1 is the last one before
    // the start.
    invalidateKey(keyTable.keyCount);
    invalidateKey(1); // settings row closed
    EXPECT_TRUE(fake::invalidations.empty());
    invalidateKey(0);
    ASSERT_EQ(fake::invalidations.size(), 1u);
    EXPECT_EQ(fake::invalidations[0].rect.left, 6);
    EXPECT_FALSE(fake::invalidations[0].erase);
}

TEST_F(KeyTableTest, InvalidateKeysOfKindMatchesPredicateAndVisibility) {
    addKey(u"Shift", Modifier, 0, 0, 0, 0, 2.2f, 4);
    addKey(u"Ctrl", Modifier, 0, 1, 0, 0, 1.5f, 5);
    addKey(u"Shift", Modifier, 0, 0, 0, 0, 2.2f, 4);
    addKey(u"Pin", SettingsAction, 10, 0, 0, 0, 1.5f, SettingsRow, Command::TogglePinWindow);
    // Both Shift keys match and Ctrl does not, although all three have the same kind: the modifier
    // number in aux decides.
    invalidateModifierKeys(Shift);
    EXPECT_EQ(fake::invalidations.size(), 2u);
    fake::invalidations.clear();
    invalidateKeysOfKind(keyIsPinAction, 0);
    EXPECT_TRUE(fake::invalidations.empty()); // settings row hidden
    app.view = View::SettingsRow;
    // The same call now finds the Pin key, because visibility is looked up at each call.
    invalidateKeysOfKind(keyIsPinAction, 0);
    EXPECT_EQ(fake::invalidations.size(), 1u);
}

} // namespace
