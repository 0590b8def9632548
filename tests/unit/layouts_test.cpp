// The three main layouts and the panel keys behind them: counts, order,
// the rows' make-up, the character rules, the long-press alternates, the
// language label and the pin bar's membership.
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"

namespace {

// Builds the key table for each layout and compares it with written-out expectations. A test sets
// the layout, language or shortcut slots in the program state, calls buildKeyTable, then reads the
// global keyTable; a state change shows only after another build. Main keys fill the front of the
// table and panel keys follow, so panel checks count from the number of main keys. Many
// expectations are fixed positions, so adding, removing or moving a key shifts those after it.
class LayoutsTest : public ProgramTest {};

std::u16string label(int i) { return std::u16string(keyTable.keys[i].label); }

// Main rows have classes below 10 and panel rows start at 10. The count depends on the layout last
// built, so call it after buildKeyTable.
int mainKeyCount() {
    int n = 0;
    for (int i = 0; i < keyTable.keyCount; ++i) n += keyTable.keys[i].rowClass < 10;
    return n;
}

// Three sendable slots pinned: the largest pin bar a build can hold.
void pinThreeSlots() {
    // The fields are in use, modifier mask, virtual key, label and pinned. A slot needs the first,
    // a key and the last to reach the pin bar.
    for (int s : {0, 4, 8}) shortcutSlots[s] = ShortcutSlot{1, 2, 0x43, u"Copy", 1};
}

// Only sets the state; the table keeps its old keys until buildKeyTable runs.
void useLayout(int compact, int page) {
    app.compactMode = compact;
    app.layoutPage = page;
}

TEST_F(LayoutsTest, CountsAndEndsOfEveryLayout) {
    struct Case {
        const char* name;
        int compact, page;
        int mainKeys;
        std::u16string first, last;
        int withFullPinBar;
    };
    // The page matters only in compact mode, where 0 means letters and any other value symbols.
    // The last column is the main keys plus 121 panel keys plus 3 pins: 81 + 121 + 3 = 205 for the
    // full layout.
    const Case cases[] = {
        {"full", 0, 0, 81, u"Esc", u"\u25B6", 205},
        {"full ignores the page", 0, 1, 81, u"Esc", u"\u25B6", 205},
        {"compact letters", 1, 0, 46, u"Esc", u"\u25B6", 170},
        {"compact symbols", 1, 1, 41, u"`", u"\u25B6", 165},
        {"any other page is symbols", 1, 2, 41, u"`", u"\u25B6", 165},
    };
    for (const Case& c : cases) {
        // Without the reset, the slots pinned at the end of the previous case would add three keys
        // to the count taken before pinning.
        resetProgramState();
        useLayout(c.compact, c.page);
        buildKeyTable();
        EXPECT_EQ(mainKeyCount(), c.mainKeys) << c.name;
        EXPECT_EQ(keyTable.keyCount, c.mainKeys + 121) << c.name; // no pin bar yet
        EXPECT_EQ(label(0), c.first) << c.name;
        EXPECT_EQ(label(c.mainKeys - 1), c.last) << c.name;
        // Main keys come first, row by row, never interleaved with panel keys.
        for (int i = 1; i < c.mainKeys; ++i)
            EXPECT_GE(keyTable.keys[i].rowClass, keyTable.keys[i - 1].rowClass) << c.name << " " << i;

        pinThreeSlots();
        buildKeyTable();
        EXPECT_EQ(keyTable.keyCount, c.withFullPinBar) << c.name;
    }
}

// Keys per row and the row's total width: a fingerprint that catches a key
// missing, doubled or given the wrong width.
TEST_F(LayoutsTest, RowsHoldTheirKeysAndWidths) {
    struct Case {
        const char* name;
        int compact, page;
        std::vector<int> keysPerRow;
        std::vector<float> widthPerRow;
    };
    // The row counts add up to the main keys of the layout, 15 + 14 + 14 + 13 + 13 + 12 = 81 for
    // the full one. They also give the start of each row, which the fixed indexes in other tests
    // rely on: 0, 15, 29, 43, 56 and 69 here.
    const Case cases[] = {
        {"full", 0, 0, {15, 14, 14, 13, 13, 12}, {15.6f, 15.0f, 15.1f, 15.0f, 15.4f, 19.8f}},
        {"letters", 1, 0, {12, 11, 12, 11}, {12.8f, 12.2f, 13.0f, 15.2f}},
        {"symbols", 1, 1, {14, 8, 8, 11}, {15.0f, 9.6f, 8.8f, 15.2f}},
    };
    for (const Case& c : cases) {
        resetProgramState();
        useLayout(c.compact, c.page);
        buildKeyTable();
        for (int row = 0; row < int(c.keysPerRow.size()); ++row) {
            int n = 0;
            float w = 0;
            for (int i = 0; i < keyTable.keyCount; ++i)
                if (keyTable.keys[i].rowClass == row) { ++n; w += keyTable.keys[i].width; }
            EXPECT_EQ(n, c.keysPerRow[row]) << c.name << " row " << row;
            // Widths such as 1.2 have no exact binary form and their sum gathers rounding errors,
            // so the totals are compared with a tolerance.
            EXPECT_NEAR(w, c.widthPerRow[row], 1e-4) << c.name << " row " << row;
        }
    }
}

// No layout is chosen here, so the fixture's starting state must give the full one.
TEST_F(LayoutsTest, FullLayoutKeysCarryTheirParameters) {
    buildKeyTable();
    struct Expect {
        int index;
        std::u16string label;
        int kind, value, aux;
        char16_t normal, shifted;
        float width;
        int row;
    };
    // The meaning of value and aux depends on the kind. A VirtualKey carries its Windows key code
    // in value. A Modifier carries its index in aux: 0 Shift, 1 Ctrl, 2 Alt, 3 Win. A Char leaves
    // both at 0 and uses the two character columns.
    const Expect expected[] = {
        //  index label         kind        value aux normal shifted width row
        {0,  u"Esc",      VirtualKey, 0x1B, 0, 0,    0,    1.2f, 0},
        {1,  u"F1",       VirtualKey, 0x70, 0, 0,    0,    1.0f, 0},
        {12, u"F12",      VirtualKey, 0x7B, 0, 0,    0,    1.0f, 0},
        {13, u"PrtSc",    VirtualKey, 0x2C, 0, 0,    0,    1.2f, 0},
        {15, u"`",        Char,       0,    0, u'`', u'~', 1.0f, 1},
        {16, u"1",        Char,       0,    0, u'1', u'!', 1.0f, 1},
        {25, u"0",        Char,       0,    0, u'0', u')', 1.0f, 1},
        {28, u"Back",     VirtualKey, 0x08, 0, 0,    0,    2.0f, 1},
        {42, u"\\",       Char,       0,    0, u'\\', u'|', 1.5f, 2},
        {43, u"Caps",     CapsLock,   0,    0, 0,    0,    1.8f, 3},
        {54, u"'",        Char,       0,    0, u'\'', u'"', 1.0f, 3},
        {56, u"Shift",    Modifier,   0,    0, 0,    0,    2.2f, 4},
        {67, u"Shift",    Modifier,   0,    0, 0,    0,    2.2f, 4},
        {70, u"Win",      Modifier,   0,    3, 0,    0,    1.5f, 5},
        {71, u"Alt",      Modifier,   0,    2, 0,    0,    1.5f, 5},
        {72, u"Space",    Space,      0,    0, 0,    0,    6.0f, 5},
        {74, u"\u2630",   VirtualKey, 0x5D, 0, 0,    0,    1.3f, 5},
        {75, u"Ctrl",     Modifier,   0,    1, 0,    0,    1.3f, 5},
        {80, u"\u25B6",   VirtualKey, 0x27, 0, 0,    0,    1.0f, 5},
    };
    for (const Expect& e : expected) {
        const KeyRecord& k = keyTable.keys[e.index];
        SCOPED_TRACE(e.index);
        EXPECT_EQ(label(e.index), e.label);
        EXPECT_EQ(k.kind, e.kind);
        EXPECT_EQ(k.value, e.value);
        EXPECT_EQ(k.aux, e.aux);
        EXPECT_EQ(k.normalChar, e.normal);
        EXPECT_EQ(k.shiftedChar, e.shifted);
        EXPECT_EQ(k.width, e.width);
        EXPECT_EQ(k.rowClass, e.row);
        EXPECT_EQ(k.altChar, 0);
    }
}

TEST_F(LayoutsTest, LetterKeysTypeLowerAndShiftedUpperOnBothLetterLayouts) {
    for (int compact : {0, 1}) {
        resetProgramState();
        useLayout(compact, 0);
        buildKeyTable();
        std::u16string letters;
        for (int i = 0; i < keyTable.keyCount; ++i) {
            const KeyRecord& k = keyTable.keys[i];
            // Keeps keys whose label is exactly one capital letter. The kind test drops keys such
            // as F1 and Esc, and label[1] is read only once label[0] is known to be a letter.
            if (k.kind != Char || !isAsciiUpper(k.label[0]) || k.label[1]) continue;
            letters += k.label[0];
            // In ASCII a small letter is 32 above its capital: Q is 0x51 and q is 0x71.
            EXPECT_EQ(k.normalChar, char16_t(k.label[0] + 32)) << char(k.label[0]);
            EXPECT_EQ(k.shiftedChar, k.label[0]) << char(k.label[0]);
        }
        // The letters are gathered in table order, so this one comparison catches a letter that is
        // absent, doubled or out of place.
        EXPECT_EQ(letters, u"QWERTYUIOPASDFGHJKLZXCVBNM") << "compact " << compact;
    }
}

TEST_F(LayoutsTest, OnlyTheCompactTopLetterRowHasAlternates) {
    useLayout(1, 0);
    buildKeyTable();
    std::u16string withAlt, alts;
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].altChar) {
            // Both strings grow together, so equal positions pair a letter with its alternate: Q
            // with 1, P with 0.
            withAlt += keyTable.keys[i].label[0];
            alts += keyTable.keys[i].altChar;
        }
    EXPECT_EQ(withAlt, u"QWERTYUIOP");
    EXPECT_EQ(alts, u"1234567890");

    // A rebuild into another layout leaves no alternate behind.
    for (int page : {1, 0}) {
        // Page 1 gives the compact symbols and page 0 the full layout. There is no reset in
        // between, because the point is to build over a table that held alternates.
        useLayout(page == 1 ? 1 : 0, page);
        buildKeyTable();
        for (int i = 0; i < keyTable.keyCount; ++i) EXPECT_EQ(keyTable.keys[i].altChar, 0) << i;
    }
}

TEST_F(LayoutsTest, SymbolsPageShiftlessSymbolsAndSwitchKeys) {
    useLayout(1, 1);
    buildKeyTable();
    // Row 2 between the Shift key and the up arrow: same character either way.
    std::u16string symbols;
    for (int i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        // Row 2 has 8 keys on this page. The kind test leaves out Shift and the up arrow, which
        // leaves the six symbols.
        if (k.rowClass != 2 || k.kind != Char) continue;
        symbols += k.normalChar;
        EXPECT_EQ(k.shiftedChar, k.normalChar);
    }
    EXPECT_EQ(symbols, u"<>?!:\"");
    // The first three rows hold 14 + 8 + 8 = 30 keys, so index 33 is the fourth key of the bottom
    // row. A PageSwitch key's value is the page it leads to, here 0 for the letters.
    EXPECT_EQ(label(33), u"ABC");
    EXPECT_EQ(keyTable.keys[33].kind, PageSwitch);
    EXPECT_EQ(keyTable.keys[33].value, 0);

    useLayout(1, 0);
    buildKeyTable();
    // On the letters page the rows above hold 12 + 11 + 12 = 35 keys, so 38 is again the fourth
    // key of the bottom row. Index 23 below is the first key of row 2.
    EXPECT_EQ(label(38), u"&123");
    EXPECT_EQ(keyTable.keys[38].kind, PageSwitch);
    EXPECT_EQ(keyTable.keys[38].value, 1);
    EXPECT_EQ(keyTable.keys[23].kind, ShiftCaps);
}

// ------------------------------------------------------------ panel keys

// Index of the first panel key: the main layout comes first.
int panelStart() { return mainKeyCount(); }

TEST_F(LayoutsTest, SettingsRowOrderAndLanguageLabel) {
    app.language = 1;
    buildKeyTable();
    const int p = panelStart();
    const char16_t* labels[] = {u"A-", u"A+", u"\u25D0", u"\u25D1", u"EN", u"Pred",
                                u"Auto", u"Spell", u"Bi", u"Pin", u"\u2605", u"Done"};
    // The codes name actions and do not follow the order on screen: 11 comes before 10, and Done,
    // code 5, stands last. Reordering the row must move a label and its code together.
    const int codes[] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 10, 12, 5};
    for (int i = 0; i < 12; ++i) {
        const KeyRecord& k = keyTable.keys[p + i];
        EXPECT_EQ(label(p + i), labels[i]) << i;
        EXPECT_EQ(k.kind, SettingsAction);
        EXPECT_EQ(k.value, codes[i]) << i;
        EXPECT_EQ(k.rowClass, SettingsRow);
        EXPECT_EQ(k.width, 1.5f);
    }

    // The language key takes its label when the table is built, so a language change needs a
    // rebuild to show.
    app.language = 0;
    buildKeyTable();
    EXPECT_EQ(label(p + 4), u"ID");
}

TEST_F(LayoutsTest, QuickRowSendsItsCombinations) {
    buildKeyTable();
    // Skips the 12 keys of the settings row. With the 9 keys checked here that makes the 21 the
    // next test skips.
    const int p = panelStart() + 12;
    struct Expect { std::u16string label; int mask, vk; };
    // For a Combo, aux is a mask with one bit per modifier index, not the index itself: Ctrl is 1
    // << 1 = 2, Alt 4 and Win 8. Letter keys can be written as 'C' because Windows uses the
    // capital's ASCII code as the virtual key.
    const Expect expected[] = {
        {u"Copy", 2, 'C'}, {u"Paste", 2, 'V'}, {u"Cut", 2, 'X'},
        {u"Undo", 2, 'Z'}, {u"Save", 2, 'S'}, {u"All", 2, 'A'},
        {u"AltTab", 4, 0x09}, {u"Shot", 8, 0x2C}, {u"Lock", 8, 'L'},
    };
    for (int i = 0; i < 9; ++i) {
        const KeyRecord& k = keyTable.keys[p + i];
        EXPECT_EQ(label(p + i), expected[i].label) << i;
        EXPECT_EQ(k.kind, Combo);
        EXPECT_EQ(k.aux, expected[i].mask) << i;
        EXPECT_EQ(k.value, expected[i].vk) << i;
        EXPECT_EQ(k.rowClass, QuickRow);
    }
}

TEST_F(LayoutsTest, PanelKeysFollowInOrderWithTheirRowsAndCodes) {
    buildKeyTable();
    const int p = panelStart() + 21; // past the settings and quick rows
    struct Expect { int kind, value, rowClass; float width; std::u16string label; };
    const Expect expected[] = {
        {Suggestion, 0, 12, 2.0f, u""}, {Suggestion, 1, 12, 2.0f, u""}, {Suggestion, 2, 12, 2.0f, u""},
        {ClipTile, 0, 20, 1.0f, u""}, {ClipTile, 1, 21, 1.0f, u""}, {ClipTile, 2, 22, 1.0f, u""},
        {ClipTile, 3, 23, 1.0f, u""}, {ClipTile, 4, 24, 1.0f, u""},
        {PanelCommand, 1, 25, 1.2f, u"\u25B2"}, {PanelCommand, 2, 25, 1.2f, u"\u25BC"},
        {PanelCommand, 3, 25, 1.8f, u"Clear"}, {PanelCommand, 5, 25, 1.8f, u"Pin"},
        {PanelCommand, 4, 25, 1.8f, u"Keys"},
        {SlotKey, 0, 30, 2.0f, u""}, {SlotKey, 1, 30, 2.0f, u""}, {SlotKey, 2, 30, 2.0f, u""},
        {SlotKey, 3, 30, 2.0f, u""}, {SlotKey, 4, 30, 2.0f, u""}, {SlotKey, 5, 31, 2.0f, u""},
        {SlotKey, 6, 31, 2.0f, u""}, {SlotKey, 7, 31, 2.0f, u""}, {SlotKey, 8, 31, 2.0f, u""},
        {SlotKey, 9, 31, 2.0f, u""},
        {PanelCommand, 6, 32, 1.5f, u"Del"}, {PanelCommand, 8, 32, 1.5f, u"\u2605"},
        {PanelCommand, 7, 32, 1.5f, u"Keys"},
        {Banner, 0, 13, 10.0f, u""},
        // The settings row's page key and its second page, behind the rest.
        {SettingsAction, 13, 10, 1.5f, u"More"},
        {SettingsAction, 13, 15, 1.0f, u"\u25C0"}, {SettingsAction, 14, 15, 1.5f, u"Hover"},
        {SettingsAction, 18, 15, 1.5f, u"Dwell"}, {SettingsAction, 15, 15, 1.5f, u"Scan"},
        {SettingsAction, 19, 15, 1.5f, u"Step"}, {SettingsAction, 21, 15, 1.5f, u"Switch"},
        {SettingsAction, 16, 15, 1.5f, u"Learn"},
        {SettingsAction, 17, 15, 1.5f, u"Forget"}, {SettingsAction, 20, 15, 2.0f, u"Capitals"},
        {SettingsAction, 22, 15, 1.5f, u"Mixed"},
        {SettingsAction, 23, 15, 1.5f, u"Glide"},
        {SettingsAction, 24, 15, 1.5f, u"Emoji"},
        {SettingsAction, 5, 15, 1.5f, u"Done"},
        // The emoji panel and the suggestion row's emoji slot.
        {EmojiSuggestion, 0, 12, 1.0f, u""},
    };
    // The long runs are generated, and the order of the pushes is the table order being checked.
    // The list ends at 100 entries, which with the 21 skipped keys makes the 121 panel keys
    // counted in the first test.
    std::vector<Expect> all(std::begin(expected), std::end(expected));
    for (int tab = 0; tab < 12; ++tab) all.push_back({EmojiTabKey, tab, 40, 1.0f, u""});
    all.push_back({PanelCommand, 11, 40, 1.0f, u"\U0001F50D"});
    // Ten emoji a row: slots 0 to 9 fall in row 41, 10 to 19 in row 42 and 20 to 29 in row 43.
    for (int slot = 0; slot < 30; ++slot) all.push_back({EmojiKey, slot, 41 + slot / 10, 1.0f, u""});
    for (Expect e : {Expect{PanelCommand, 9, 44, 1.2f, u"\u25B2"}, Expect{PanelCommand, 10, 44, 1.2f, u"\u25BC"},
                     Expect{PanelCommand, 13, 44, 1.5f, u"Tone"}, Expect{PanelCommand, 14, 44, 1.5f, u"Keys"}})
        all.push_back(e);
    for (int tone = 0; tone < 6; ++tone) all.push_back({EmojiToneKey, tone, 45, 1.0f, u""});
    for (Expect e : {Expect{EmojiField, 0, 46, 6.0f, u""}, Expect{PanelCommand, 9, 46, 1.2f, u"\u25B2"},
                     Expect{PanelCommand, 10, 46, 1.2f, u"\u25BC"}, Expect{PanelCommand, 12, 46, 1.2f, u"\u232B"},
                     Expect{PanelCommand, 11, 46, 1.5f, u"Done"}})
        all.push_back(e);
    // Stops the test on a wrong count, since the loop below would otherwise compare shifted keys
    // or read beyond the built ones.
    ASSERT_EQ(keyTable.keyCount, p + int(all.size()));
    for (int i = 0; i < int(all.size()); ++i) {
        const KeyRecord& k = keyTable.keys[p + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(k.kind, all[i].kind);
        EXPECT_EQ(k.value, all[i].value);
        EXPECT_EQ(k.rowClass, all[i].rowClass);
        EXPECT_EQ(k.width, all[i].width);
        EXPECT_EQ(label(p + i), all[i].label);
        EXPECT_EQ(k.aux, 0);
        // Building the table only lists the keys; none of these has a place on screen yet.
        EXPECT_TRUE(plat::rectEmpty(k.rect));
    }
}

// Returns the slot numbers on the pin bar in table order, checking the kind and width of each key
// on the way. It reads the last built table, so rebuild after changing a slot.
std::vector<int> pinBarSlots() {
    std::vector<int> slots;
    for (int i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (k.rowClass != PinBarRow) continue;
        EXPECT_EQ(k.kind, SlotKey);
        EXPECT_EQ(k.width, 2.0f);
        slots.push_back(k.value);
    }
    return slots;
}

TEST_F(LayoutsTest, PinBarTakesTheFirstThreeSendablePinnedSlots) {
    // Four slots qualify but the bar has room for three, so slot 9, the last in slot order, is
    // left out.
    for (int s : {1, 3, 7, 9}) shortcutSlots[s] = ShortcutSlot{1, 4, 0x09, u"AltTab", 1};
    buildKeyTable();
    EXPECT_EQ(pinBarSlots(), (std::vector<int>{1, 3, 7}));
    // The pin bar comes right after the banner, before the settings' second page.
    int banner = 0;
    while (keyTable.keys[banner].kind != Banner) ++banner;
    // The three pins sit at banner + 1 to banner + 3, so the last is slot 7 and the key after it
    // opens the settings' second page. With nothing pinned, that key follows the banner directly.
    EXPECT_EQ(keyTable.keys[banner + 3].value, 7);
    EXPECT_EQ(keyTable.keys[banner + 4].label, std::u16string(u"More"));
}

TEST_F(LayoutsTest, PinBarSkipsSlotsThatCannotBeSent) {
    // Slots 0, 2 and 5 each fail one condition and meet the others, so each condition is tested
    // alone. Slot 6 meets all of them and shows that skipped slots do not use up room on the bar.
    shortcutSlots[0] = ShortcutSlot{1, 2, 0, u"", 1};       // pinned, no key
    shortcutSlots[2] = ShortcutSlot{0, 2, 0x43, u"Copy", 1}; // pinned, not in use
    shortcutSlots[5] = ShortcutSlot{1, 2, 0x43, u"Copy", 0}; // sendable, not pinned
    shortcutSlots[6] = ShortcutSlot{1, 2, 0x56, u"Paste", 1};
    buildKeyTable();
    EXPECT_EQ(pinBarSlots(), (std::vector<int>{6}));

    shortcutSlots[6].pinned = 0; // unpinned, then rebuilt
    buildKeyTable();
    EXPECT_TRUE(pinBarSlots().empty());
}

} // namespace
