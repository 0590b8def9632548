// What assistive technology sees: the buttons of each view with their names,
// presses asked for by a client, and the change notes after paints.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/access.h"
#include "app/window.h"
#include "base/text.h"
#include "clipboard/history.h"
#include "input/inject.h"
#include "predict/suggest.h"
#include "surface/access.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/state.h"
#include "surface/toolbar.h"
#include "tests/fake/fixture.h"

namespace {

class AccessTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0xACCE55);
        fake::ownRect = plat::Rect{0, 0, 720, 416};
        createFonts();
        relayout();
    }
    void relayout() {
        buildKeyTable();
        updateToolbarButtons();
        layoutSurface(720, 416);
    }

    AccessTree tree() {
        AccessTree t;
        onAccessTree(&t);
        return t;
    }
    std::vector<std::u16string> names() {
        AccessTree t = tree();
        std::vector<std::u16string> out;
        for (int i = 0; i < t.count; ++i) out.push_back(t.elements[i].name);
        return out;
    }
    bool has(const std::u16string& name) {
        for (const auto& n : names())
            if (n == name) return true;
        return false;
    }
    // The first element of that name; fails the test when there is none.
    AccessElement element(const std::u16string& name) {
        AccessTree t = tree();
        for (int i = 0; i < t.count; ++i)
            if (t.elements[i].name == name) return t.elements[i];
        ADD_FAILURE() << "no element named " << std::string(name.begin(), name.end());
        AccessElement none{};
        none.key = -1;
        return none;
    }
    void invoke(const std::u16string& name) {
        AccessElement e = element(name);
        onAccessInvoke(e.key, e.button);
    }
};

TEST_F(AccessTest, EveryShownKeyAndButtonIsNamedAsItIsSaid) {
    AccessTree t = tree();
    int buttons = 0, visibleKeys = 0;
    for (const ToolbarButton& b : toolbarButtons) buttons += b.visible ? 1 : 0;
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (isClassVisible(rows, keyTable.keys[i].rowClass) && keyTable.keys[i].kind != Suggestion) ++visibleKeys;
    // No suggestion has a word yet, so only the keys and the buttons are there.
    EXPECT_EQ(t.count, buttons + visibleKeys);

    // Labels that are words stay; symbols are said in words.
    for (const char16_t* n : {u"A", u"Q", u"Shift", u"Ctrl", u"Space", u"Esc", u"Fn", u"Clip", u"Compact",
                              u"Backspace", u"Enter", u"Tab", u"Up", u"Left", u"Menu", u"Settings", u"Close",
                              u"Quick actions"})
        EXPECT_TRUE(has(n)) << std::string(n, n + std::char_traits<char16_t>::length(n));
    for (int i = 0; i < t.count; ++i) EXPECT_FALSE(plat::rectEmpty(t.elements[i].rect)) << i;
    AccessElement a = element(u"A");
    ASSERT_GE(a.key, 0);
    EXPECT_EQ(keyTable.keys[a.key].normalChar, u'a');
    EXPECT_EQ(std::memcmp(&a.rect, &keyTable.keys[a.key].rect, sizeof a.rect), 0);
}

TEST_F(AccessTest, TheTreeFollowsTheView) {
    // Suggestions are buttons named by their word; empty slots are not there.
    loadTestWords(0, "makan\nmalam\n");
    relayout();
    u16copy(suggestionTexts[0], WORD_SLOT_UNITS, u"makan");
    u16copy(suggestionTexts[2], WORD_SLOT_UNITS, u"malam");
    std::vector<std::u16string> n = names();
    EXPECT_TRUE(has(u"makan"));
    EXPECT_TRUE(has(u"malam"));

    // Behind the clipboard panel the letters are gone and the entries show.
    char16_t* text = static_cast<char16_t*>(std::malloc(6 * sizeof(char16_t))); // the history frees it
    u16copy(text, 6, u"hello");
    clips.clipEntries[0] = ClipEntry{0, text, nullptr, 0, 0, 0};
    clips.clipCount = 1;
    app.view = View::ClipboardPanel;
    relayout();
    EXPECT_FALSE(has(u"A"));
    EXPECT_FALSE(has(u"makan"));
    EXPECT_TRUE(has(u"hello"));
    EXPECT_TRUE(has(u"Previous page"));
    EXPECT_TRUE(has(u"Keys"));

    // The compact layout: its own symbol keys, no function row.
    app.view = View::Keys;
    app.compactMode = 1;
    relayout();
    EXPECT_TRUE(has(u"A"));
    EXPECT_TRUE(has(u"Backspace"));
    EXPECT_FALSE(has(u"F1"));
    EXPECT_TRUE(has(u"Full"));
}

// A label drawn as a symbol is read out as its code point's name, if at all.
TEST_F(AccessTest, NoViewLeavesASymbolUnnamed) {
    struct Case {
        const char* what;
        View view;
        int32_t compact, page, settingsPage;
    } cases[] = {
        {"full", View::Keys, 0, 0, 0},
        {"compact letters", View::Keys, 1, 0, 0},
        {"compact symbols", View::Keys, 1, 1, 0},
        {"settings row", View::SettingsRow, 0, 0, 0},
        {"more settings", View::SettingsRow, 0, 0, 1},
        {"quick row", View::QuickRow, 0, 0, 0},
        {"clipboard panel", View::ClipboardPanel, 0, 0, 0},
        {"shortcut panel", View::ShortcutPanel, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.view = c.view;
        app.compactMode = c.compact;
        app.layoutPage = c.page;
        app.settingsPage = c.settingsPage;
        relayout();
        AccessTree t = tree();
        EXPECT_GT(t.count, 0);
        for (int i = 0; i < t.count; ++i) {
            const char16_t* n = t.elements[i].name;
            EXPECT_TRUE(n[0] != 0 && n[0] < 0x2000) << std::string(n, n + std::char_traits<char16_t>::length(n));
        }
    }
}

TEST_F(AccessTest, ModifiersAndSwitchesSayWhetherTheyAreOn) {
    EXPECT_FALSE(element(u"Shift").on);
    modifierStates[Shift] = Latched;
    EXPECT_TRUE(element(u"Shift").on);
    modifierStates[Shift] = Locked;
    EXPECT_TRUE(element(u"Shift").on);
    EXPECT_FALSE(element(u"Ctrl").on);
    EXPECT_FALSE(element(u"Caps").on);
    app.capsLockShown = 1;
    EXPECT_TRUE(element(u"Caps").on);

    app.view = View::SettingsRow;
    relayout();
    EXPECT_TRUE(element(u"Pred").on);
    app.predictEnabled = 0;
    EXPECT_FALSE(element(u"Pred").on);
    EXPECT_FALSE(element(u"Pin").on) << "no window typed into is pinned";
}

// The keys that show a value say it in their names; the way out of
// scanning and an empty history are named too.
TEST_F(AccessTest, ValuesAreInTheNamesOfDwellStepAndSwitch) {
    app.view = View::SettingsRow;
    app.settingsPage = 1;
    app.hoverDwellMs = 1250;
    app.scanStepMs = 1050;
    app.scanKey = 0x77;
    relayout();
    for (const char16_t* n : {u"Dwell 1.25 s", u"Step 1.05 s", u"Switch F8"})
        EXPECT_TRUE(has(n)) << std::string(n, n + std::char_traits<char16_t>::length(n));
    EXPECT_FALSE(has(u"Stop scanning"));
    app.scanKey = 0;
    app.scanEnabled = 1;
    relayout();
    EXPECT_TRUE(has(u"Switch Click"));
    EXPECT_TRUE(has(u"Stop scanning"));

    app.view = View::ClipboardPanel;
    relayout();
    EXPECT_TRUE(has(u"empty"));
}

// A client's press goes the way of a click: the letter is typed, a button
// runs its command, and a key that is no longer shown is not pressed.
TEST_F(AccessTest, InvokingPressesAsAClickWould) {
    invoke(u"A");
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    fake::clearTrace();

    modifierStates[Shift] = Latched;
    invoke(u"A");
    EXPECT_EQ(fake::keyText(), "down 41, up 41, up 10") << "the latched Shift applies to the invoked key";
    EXPECT_EQ(modifierStates[Shift], Off) << "a latched Shift is used up by the key";
    fake::clearTrace();

    invoke(u"Settings");
    EXPECT_EQ(app.view, View::SettingsRow);

    // Hidden behind the clipboard panel: the old element's key does nothing.
    AccessElement letter = element(u"Q");
    app.view = View::ClipboardPanel;
    relayout();
    fake::clearTrace();
    onAccessInvoke(letter.key, letter.button);
    EXPECT_EQ(fake::keyText(), "");
    onAccessInvoke(keyTable.keyCount + 5, 0);
    onAccessInvoke(-1, 99);
    EXPECT_EQ(fake::keyText(), "");
}

TEST_F(AccessTest, ClientsAreToldOnlyWhenTheTreeChanged) {
    loadTestWords(0, "kita\n"); // the suggestion row shows
    relayout();
    onPaint();
    noteAccessTreeChange();
    int first = fake::accessTreeChanges;
    EXPECT_EQ(first, 1);
    onPaint();
    noteAccessTreeChange();
    EXPECT_EQ(fake::accessTreeChanges, first) << "nothing changed";

    struct Step {
        const char* what;
        void (*change)();
    } steps[] = {
        {"a suggestion comes", [] { u16copy(suggestionTexts[1], WORD_SLOT_UNITS, u"kita"); }},
        {"Shift latches", [] { modifierStates[Shift] = Latched; }},
        {"a panel opens", [] { app.view = View::ShortcutPanel; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = fake::accessTreeChanges;
        s.change();
        relayout();
        onPaint();
        noteAccessTreeChange();
        EXPECT_EQ(fake::accessTreeChanges, before + 1);
    }
}

} // namespace
