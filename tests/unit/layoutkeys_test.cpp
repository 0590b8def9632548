// Typed characters through the target's keyboard layout: the key and Shift
// each layout types a character with, Unicode input where no plain or
// shifted key types it, Caps Lock and the sticky Shift as the keys show them.
#include <algorithm>
#include <string>
#include <vector>

#include "app/state.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "input/layoutkeys.h"
#include "input/target.h"
#include "input/typing.h"
#include "platform/keys.h"
#include "predict/typed.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"
#include "tests/fake/recorded_layouts.h"

namespace {

constexpr uint32_t TARGET_THREAD = 2;

class LayoutKeysTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
        editor = fake::addWindow(u"Edit", TARGET_THREAD, 20);
        fake::foreground = editor;
        target.targetWindow = editor;
    }
    void useLayout(const RecordedLayout& layout) { fake::threadLayouts[TARGET_THREAD] = &layout; }
    // The full keyboard's character keys, as indexes into the key table.
    std::vector<int> fullLayoutCharacterKeys() {
        app.compactMode = 0;
        app.layoutPage = 0;
        buildKeyTable();
        std::vector<int> keys;
        for (int i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == Char) keys.push_back(i);
        return keys;
    }
    int keyOf(char16_t normal) {
        for (int i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == Char && keyTable.keys[i].normalChar == normal) return i;
        return -1;
    }
    plat::Window editor = nullptr;
};

const RecordedLayout* const allLayouts[] = {&usLayout, &ukLayout, &germanLayout, &frenchLayout};

// The round trip: under each layout, each key of the full keyboard in each of
// the four Shift and Caps Lock states types in the target what the key shows,
// leaves no modifier down, and goes as Unicode only where the layout has no
// plain or shifted key for the character.
TEST_F(LayoutKeysTest, EveryCharacterOfTheFullLayoutArrivesAsShownUnderEachLayout) {
    struct Expect { const RecordedLayout* layout; std::u16string unicode; };
    const Expect expects[] = {
        {&usLayout,     u""},
        {&ukLayout,     u""},
        {&germanLayout, u"@[]{}\\|~^`"},   // AltGr, and the dead ^ and `
        {&frenchLayout, u"#{[|`\\^@]}"},   // AltGr, and the dead ^
    };
    const std::vector<int> keys = fullLayoutCharacterKeys();
    ASSERT_EQ(keys.size(), 47u);
    for (const Expect& e : expects) {
        useLayout(*e.layout);
        std::u16string unicode;
        for (int index : keys) {
            for (int state = 0; state < 4; ++state) {
                const bool shift = state & 1, caps = state & 2;
                fake::capsLock = caps;
                fake::clearTrace();
                if (shift) tapStickyModifier(Shift);
                const char16_t shown = chooseCharacter(index);
                typeKeyCharacter(index);
                const std::u16string typed = typedUnderLayout(*e.layout, fake::keyEvents, caps);
                EXPECT_EQ(typed, std::u16string(1, shown))
                    << e.layout->name << " key " << char(keyTable.keys[index].normalChar) << " state " << state;
                EXPECT_EQ(modifierStates[Shift], Off);
                int shiftBalance = 0;
                for (const auto& k : fake::keyEvents) {
                    EXPECT_NE(k.vk, vk::CONTROL);
                    EXPECT_NE(k.vk, vk::MENU);
                    if (k.vk == vk::SHIFT) shiftBalance += (k.flags & plat::KEY_UP) ? -1 : 1;
                }
                EXPECT_EQ(shiftBalance, 0) << e.layout->name << " " << char(shown);
                if (!fake::unicodeText().empty() && unicode.find(shown) == std::u16string::npos) unicode += shown;
            }
        }
        std::u16string sortedGot = unicode, sortedWant = e.unicode;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(sortedWant.begin(), sortedWant.end());
        EXPECT_EQ(sortedGot, sortedWant) << e.layout->name;
    }
}

// The keys and Shift Windows names for characters that move between layouts.
TEST_F(LayoutKeysTest, CharactersGoOutOnTheKeysOfTheTargetsLayout) {
    struct Case { const RecordedLayout* layout; char16_t c; const char* events; };
    const Case cases[] = {
        {&usLayout,     u'!',  "down 10, down 31, up 31, up 10"},
        {&usLayout,     u'<',  "down 10, down BC, up BC, up 10"},
        {&ukLayout,     u'\'', "down C0, up C0"},
        {&ukLayout,     u'@',  "down 10, down C0, up C0, up 10"},
        {&ukLayout,     u'"',  "down 10, down 32, up 32, up 10"},
        {&ukLayout,     u'#',  "down DE, up DE"},
        {&ukLayout,     u'\\', "down DC, up DC"},
        {&ukLayout,     u'`',  "down DF, up DF"},
        {&germanLayout, u';',  "down 10, down BC, up BC, up 10"},
        {&germanLayout, u'/',  "down 10, down 37, up 37, up 10"},
        {&germanLayout, u'\'', "down 10, down BF, up BF, up 10"},
        {&germanLayout, u'-',  "down BD, up BD"},
        {&germanLayout, u'z',  "down 5A, up 5A"},
        {&germanLayout, u'@',  "uni down 0040, uni up 0040"},  // AltGr+Q
        {&germanLayout, u'^',  "uni down 005E, uni up 005E"},  // a dead key
        {&frenchLayout, u'1',  "down 10, down 31, up 31, up 10"},
        {&frenchLayout, u'&',  "down 31, up 31"},
        {&frenchLayout, u'a',  "down 41, up 41"},
        {&frenchLayout, u'm',  "down 4D, up 4D"},
        {&frenchLayout, u';',  "down BE, up BE"},
        {&frenchLayout, u'!',  "down DF, up DF"},
        {&frenchLayout, u'~',  "down 10, down DE, up DE, up 10"},
        {&frenchLayout, u'#',  "uni down 0023, uni up 0023"},  // AltGr+3
    };
    for (const Case& c : cases) {
        useLayout(*c.layout);
        fake::clearTrace();
        typeCharacter(c.c, c.c);
        EXPECT_EQ(fake::keyText(), c.events) << c.layout->name << " " << char(c.c);
    }
}

TEST_F(LayoutKeysTest, DontUnderTheUkLayoutTakesItsApostropheKey) {
    useLayout(ukLayout);
    fullLayoutCharacterKeys();
    for (char16_t c : std::u16string(u"don't")) typeKeyCharacter(keyOf(c));
    EXPECT_EQ(fake::keyText(), "down 44, up 44, down 4F, up 4F, down 4E, up 4E, down C0, up C0, down 54, up 54");
    EXPECT_EQ(typedUnderLayout(ukLayout, fake::keyEvents, false), u"don't");
    EXPECT_EQ(std::u16string(typedWord.typedChars), u"don't"); // one word to the engine
}

// Caps Lock shifts only the keys it acts on, and the sticky Shift is let go
// around a character that needs it off: a Locked one comes back, a Latched
// one is used up.
TEST_F(LayoutKeysTest, CapsLockAndTheStickyShiftKeepTheirMeaning) {
    struct Case {
        const RecordedLayout* layout;
        char16_t key;
        int shift; // Off, Latched or Locked before the key
        bool caps;
        const char* events; // after the Shift's own key-down
        int shiftAfter;
    };
    const Case cases[] = {
        // A letter under Caps Lock: no Shift for the capital, the held Shift for the small one.
        {&usLayout,     u'a', Off,     true,  "down 41, up 41",                   Off},
        {&usLayout,     u'a', Latched, true,  "down 41, up 41, up 10",            Off},
        // Caps Lock leaves the US digits alone; it types the French ones.
        {&usLayout,     u'1', Off,     true,  "down 31, up 31",                   Off},
        {&frenchLayout, u'1', Off,     true,  "down 31, up 31",                   Off},
        {&frenchLayout, u'1', Off,     false, "down 10, down 31, up 31, up 10",   Off},
        // ! is unshifted on the French keyboard: the latched Shift goes before it, once.
        {&frenchLayout, u'1', Latched, false, "up 10, down DF, up DF",            Off},
        // + is unshifted on the German keyboard: a Locked Shift comes back after it.
        {&germanLayout, u'=', Locked,  false, "up 10, down BB, up BB, down 10",   Locked},
        {&germanLayout, u'=', Locked,  true,  "up 10, down BB, up BB, down 10",   Locked},
        // : is Shift+. there, like the US Shift+; the key shows.
        {&germanLayout, u';', Latched, false, "down BE, up BE, up 10",            Off},
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        useLayout(*c.layout);
        fullLayoutCharacterKeys();
        fake::capsLock = c.caps;
        if (c.shift != Off) tapStickyModifier(Shift);
        if (c.shift == Locked) tapStickyModifier(Shift);
        fake::clearTrace();
        typeKeyCharacter(keyOf(c.key));
        EXPECT_EQ(fake::keyText(), c.events) << c.layout->name << " " << char(c.key) << " shift " << c.shift;
        EXPECT_EQ(modifierStates[Shift], c.shiftAfter) << c.layout->name << " " << char(c.key);
    }
}

// With Ctrl, Alt or Win held a character is a shortcut: its US virtual key, no Shift added.
TEST_F(LayoutKeysTest, ShortcutsKeepTheirVirtualKeys) {
    useLayout(frenchLayout);
    tapStickyModifier(Ctrl);
    fake::clearTrace();
    typeCharacter(u'1', u'1');
    EXPECT_EQ(fake::keyText(), "down 31, up 31, up 11");
    useLayout(germanLayout);
    tapStickyModifier(Ctrl);
    fake::clearTrace();
    typeCharacter(u';', u';');
    EXPECT_EQ(fake::keyText(), "down BA, up BA, up 11");
}

// The layout is the one of the thread that owns the window typed into, asked
// again for each character: a switch to a window with another layout follows.
TEST_F(LayoutKeysTest, TheLayoutFollowsTheTargetWindowsThread) {
    fake::threadLayouts[fake::ownThread] = &frenchLayout; // the keyboard's own thread
    useLayout(ukLayout);
    typeCharacter(u'\'', u'\'');
    EXPECT_EQ(fake::keyText(), "down C0, up C0");

    plat::Window other = fake::addWindow(u"Edit", 3, 30);
    fake::threadLayouts[3] = &germanLayout;
    fake::foreground = other; // the user switched: the next stroke adopts it
    fake::clearTrace();
    typeCharacter(u'\'', u'\'');
    EXPECT_EQ(target.targetWindow, other);
    EXPECT_EQ(fake::keyText(), "down 10, down BF, up BF, up 10");
}

// The top-level window's thread is not always the one that takes the input:
// the focused control's thread, as GetGUIThreadInfo names it, decides.
TEST_F(LayoutKeysTest, TheLayoutIsTheFocusedControlsThreads) {
    useLayout(usLayout);
    plat::Window child = fake::addWindow(u"Edit", 7, 40);
    fake::threadLayouts[7] = &germanLayout;
    fake::windows[editor].focus = child;
    typeCharacter(u';', u';');
    EXPECT_EQ(fake::keyText(), "down 10, down BC, up BC, up 10"); // German: Shift and the comma key
}

} // namespace
