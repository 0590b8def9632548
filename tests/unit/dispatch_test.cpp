// What a key press does by kind and mode, and the sequences of press, timers
// and release: the flash, auto-repeat, the Backspace double tap and the long
// press with its popup.
#include "tests/unit/pointer_fixture.h"

#include "clipboard/history.h"
#include "input/inject.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "surface/geometry.h"
#include "surface/layouts.h"

namespace {

// Drives key presses through the dispatcher and compares the strokes it sends, the timers it sets
// and the areas it repaints with what each key kind and mode should give. A test adds keys to
// keyTable, presses them through the fixture or calls runKeyPress directly, and fires timers by
// hand with onTimer, so no real time passes. The shared state is pointer, which holds the flash,
// long-press, repeat and popup keys as table indices, along with modifierStates and app. Character
// keys wait for the release or for the next key, while most other kinds act at the press. Loops
// over cases must reset that state, since it carries over from one case to the next.
class DispatchTest : public PointerTest {};

// ------------------------------------------------------------- character

TEST_F(DispatchTest, ChooseCharacterUnderShiftAndCapsLock) {
    struct Case { char16_t normal, shifted; bool caps; int32_t shift; char16_t expected; };
    // For ASCII letters Caps Lock and Shift cancel each other out. For other characters only Shift
    // counts, whether latched or locked.
    const Case cases[] = {
        {u'a', u'A', false, Off, u'a'},
        {u'a', u'A', true, Off, u'A'},
        {u'a', u'A', false, Latched, u'A'},
        {u'a', u'A', true, Latched, u'a'},       // Shift under Caps Lock gives lower case
        {u'a', u'A', true, Locked, u'a'},
        {u'1', u'!', true, Off, u'1'},           // Caps Lock leaves digits alone
        {u'1', u'!', true, Latched, u'!'},
        {u'1', u'!', false, Locked, u'!'},
        {u'\u00E9', u'\u00C9', true, Off, u'\u00E9'}, // only ASCII letters follow Caps Lock
        {u'@', u'`', true, Off, u'@'},           // 0x40 and 0x60 are not letters
    };
    for (const Case& c : cases) {
        // Emptying the table lets the next key take index 0 again, so each case works with a
        // single key.
        keyTable.keyCount = 0;
        int32_t k = key(Char, 0, 0, c.normal, c.shifted);
        fake::capsLock = c.caps;
        modifierStates[Shift] = c.shift;
        EXPECT_EQ(chooseCharacter(k), c.expected)
            << "normal " << int(c.normal) << " caps " << c.caps << " shift " << c.shift;
    }
    // keyCount is one past the last valid index, and such an index yields 0 instead of a
    // character.
    EXPECT_EQ(chooseCharacter(keyTable.keyCount), 0);
}

TEST_F(DispatchTest, CharKeyArmsItsLongPressAndTypesOnlyAtTheRelease) {
    int32_t a = key(Char, 0, 0, u'a', u'A');
    press(a);
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_EQ(pointer.longPressKey, a);
    // The flash and the long press are separate: the flash ends by its own 80 ms timer, whether or
    // not the key is still held.
    EXPECT_EQ(pointer.flashKey, a);
    EXPECT_EQ(fake::timers[TIMER_FLASH], 80u);
    EXPECT_EQ(fake::timers[TIMER_LONG_PRESS], 400u);
    EXPECT_TRUE(invalidated(keyTable.keys[a].rect));

    release(a);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    // The release clears both the armed key and its timer. A key left armed would be typed a
    // second time by the next press.
    EXPECT_EQ(pointer.longPressKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_LONG_PRESS), 0u);

    fake::invalidations.clear();
    // The flash timer stops itself on its first tick and repaints the key, so that the highlight
    // disappears.
    onTimer(TIMER_FLASH);
    EXPECT_EQ(pointer.flashKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_FLASH), 0u);
    EXPECT_TRUE(invalidated(keyTable.keys[a].rect));
}

TEST_F(DispatchTest, APendingCharacterIsTypedBeforeTheNextKeyActs) {
    int32_t a = key(Char, 0, 0, u'a', u'A');
    int32_t b = key(Char, 0, 0, u'b', u'B');
    int32_t left = key(VirtualKey, vk::LEFT);
    runKeyPress(a);
    // No release comes between the two presses, as in fast typing. The press of b first types the
    // waiting a and only then arms b, which keeps the letters in order.
    runKeyPress(b);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    EXPECT_EQ(pointer.longPressKey, b);
    runKeyPress(left);
    // Left has no long press, so it strokes at once, but only after the pending b has gone out.
    EXPECT_EQ(fake::keyText(), "down 41, up 41, down 42, up 42, down 25 ext, up 25 ext");
    EXPECT_EQ(pointer.longPressKey, -1);
}

// ---------------------------------------------------------------- popup

TEST_F(DispatchTest, PopupPlacement) {
    // Client 720 x 416; the band is 30 pixels at scale 1.0.
    struct Case { const char* name; plat::Rect key; float scale; plat::Rect base; };
    // Cells are at least 52 wide and the pair is centred on the key: a key from 300 to 340 has its
    // centre at 320, so the pair starts at 320 - 52 = 268. The sides keep 6 pixels from the edge,
    // so the rightmost start is 720 - 6 - 104 = 610. The top is 4 above the key, 100 - 50 - 4 =
    // 46, unless the popup with its 2-pixel margin would enter the band. It then opens 4 below the
    // key.
    const Case cases[] = {
        {"narrow key gets 52-pixel cells", {300, 100, 340, 150}, 1.0f, {268, 46, 320, 96}},
        {"wide key keeps its width", {300, 100, 380, 150}, 1.0f, {260, 46, 340, 96}},
        {"left edge", {0, 100, 40, 150}, 1.0f, {6, 46, 58, 96}},
        {"x of exactly 7 stays", {33, 100, 85, 150}, 1.0f, {7, 46, 59, 96}},
        {"right edge", {680, 100, 720, 150}, 1.0f, {610, 46, 662, 96}},
        {"top row goes below", {300, 35, 340, 85}, 1.0f, {268, 89, 320, 139}},
        {"just fits above", {300, 86, 340, 136}, 1.0f, {268, 32, 320, 82}},
        {"the band grows with the scale", {300, 86, 340, 136}, 1.5f, {268, 140, 320, 190}},
    };
    for (const Case& c : cases) {
        keyTable.keyCount = 0;
        // The scale changes only the band here: at 1.5 it is 45 pixels, so the popup that just
        // fitted at 32 - 2 = 30 moves below, to 136 + 4 = 140.
        app.scale = c.scale;
        int32_t k = key(Char, 0, 0, u'e', u'E', c.key);
        keyTable.keys[k].altChar = u'\u00E9';
        fake::invalidations.clear();
        showAlternatePopup(k);
        const plat::Rect& b = pointer.popupBaseRect;
        const plat::Rect& a = pointer.popupAltRect;
        const plat::Rect& u = pointer.popupBounds;
        EXPECT_EQ(pointer.popupKey, k) << c.name;
        EXPECT_EQ(pointer.popupHover, -1) << c.name;
        EXPECT_EQ(pointer.popupBaseChar, u'e') << c.name;
        EXPECT_EQ(pointer.popupAltChar, u'\u00E9') << c.name;
        EXPECT_EQ(b.left, c.base.left) << c.name;
        EXPECT_EQ(b.top, c.base.top) << c.name;
        EXPECT_EQ(b.right, c.base.right) << c.name;
        EXPECT_EQ(b.bottom, c.base.bottom) << c.name;
        // The alternate cell starts where the base cell ends, with no gap, so a pointer sliding
        // across goes straight from one half to the other.
        EXPECT_EQ(a.left, b.right) << c.name;
        EXPECT_EQ(a.right - a.left, b.right - b.left) << c.name;
        EXPECT_EQ(a.top, b.top) << c.name;
        EXPECT_EQ(a.bottom, b.bottom) << c.name;
        // The bounds reach 2 pixels past both cells on every side, and this larger area is the one
        // repainted.
        EXPECT_TRUE(u.left == b.left - 2 && u.top == b.top - 2 && u.right == a.right + 2 &&
                    u.bottom == b.bottom + 2)
            << c.name;
        EXPECT_TRUE(invalidated(u)) << c.name;
    }
}

// The compact top row's popup would cover the first suggestion above it: it
// opens below the key then, and never on the key itself.
TEST_F(DispatchTest, ThePopupLeavesTheFirstSuggestionAndTheKeyInSight) {
    loadTestWords(0, "aku\nkamu\n");
    app.compactMode = 1;
    buildKeyTable();
    layoutSurface(460, 38 + 5 * 54);
    // Strict comparisons mean that rectangles sharing only an edge do not overlap.
    auto overlaps = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    plat::Rect first{};
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Suggestion && keyTable.keys[i].value == 0) first = keyTable.keys[i].rect;
    // Without a real rectangle here the overlap checks below would prove nothing.
    ASSERT_FALSE(plat::rectEmpty(first));
    int popups = 0;
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        // Keys of rows that are not shown now are left out, as are keys without an alternate of
        // their own.
        if (k.kind != Char || !k.altChar || !isClassVisible(k.rowClass)) continue;
        SCOPED_TRACE(std::string(1, char(k.normalChar)));
        showAlternatePopup(i);
        ASSERT_EQ(pointer.popupKey, i);
        EXPECT_FALSE(overlaps(pointer.popupBounds, first));
        EXPECT_FALSE(overlaps(pointer.popupBounds, k.rect));
        ++popups;
        // Starts the next key without an open popup, so popupKey can only come from its own call.
        pointer = PressState{};
    }
    // Guards against a loop that passes because it skipped every key.
    EXPECT_EQ(popups, 10); // q to p
}

TEST_F(DispatchTest, AlternateIsAltCharElseADifferentShiftedChar) {
    struct Case { char16_t normal, shifted, alt; char16_t expected; };
    // altChar wins when it is set. Otherwise the shifted character serves, provided it exists and
    // differs from the normal one.
    const Case cases[] = {
        {u'q', u'Q', u'1', u'1'},
        {u'q', u'Q', 0, u'Q'},
        {u'-', u'-', 0, 0},  // shifted equals normal: no popup
        {u'x', 0, 0, 0},
    };
    for (const Case& c : cases) {
        keyTable.keyCount = 0;
        // A popup left open by the previous case would make popupKey look set in a case that
        // expects none.
        resetPointerState();
        int32_t k = key(Char, 0, 0, c.normal, c.shifted);
        keyTable.keys[k].altChar = c.alt;
        showAlternatePopup(k);
        EXPECT_EQ(pointer.popupKey, c.expected ? k : -1) << int(c.normal);
        if (c.expected) {
            EXPECT_EQ(pointer.popupAltChar, c.expected);
        }
    }
    // Not a Char key, or no key at all.
    resetPointerState();
    // Its characters would make a valid pair, so only the kind of the key can be the reason for no
    // popup.
    int32_t left = key(VirtualKey, vk::LEFT, 0, u'q', u'Q');
    showAlternatePopup(left);
    showAlternatePopup(keyTable.keyCount);
    showAlternatePopup(-1);
    EXPECT_EQ(pointer.popupKey, -1);
}

TEST_F(DispatchTest, LongPressWithoutAnAlternateStillTypesAtTheRelease) {
    int32_t k = key(Char, 0, 0, u'-', u'-');
    press(k);
    onTimer(TIMER_LONG_PRESS);
    EXPECT_EQ(pointer.popupKey, -1);
    // The key stays armed although its timer has fired. If it were disarmed here, holding a key
    // without an alternate would type nothing.
    EXPECT_EQ(pointer.longPressKey, k);
    EXPECT_EQ(fake::timers.count(TIMER_LONG_PRESS), 0u);
    release(k);
    EXPECT_EQ(fake::keyText(), "down BD, up BD");
}

// Exactly one character comes out of a popup, by where the button goes up.
TEST_F(DispatchTest, ReleaseWithThePopupOpenTypesOneCharacter) {
    struct Case { const char* name; int dx, dy; const char* keys; };
    const Case cases[] = {
        {"over the alternate", 60, 0, "uni down 00E9, uni up 00E9"},
        {"over the base half", 10, 0, "down 45, up 45"},
        {"outside both halves", 10, 200, "down 45, up 45"},
    };
    for (const Case& c : cases) {
        // The test framework calls SetUp once per test, so each case clears the program state and
        // runs the fixture's setup again by hand.
        resetProgramState();
        SetUp();
        int32_t k = key(Char, 0, 0, u'e', u'E', plat::Rect{300, 100, 352, 150});
        keyTable.keys[k].altChar = u'\u00E9';
        press(k);
        onTimer(TIMER_LONG_PRESS);
        ASSERT_EQ(pointer.popupKey, k) << c.name;
        // The key is 52 wide with its centre at 326, so the base cell covers 274 to 326 and the
        // alternate 326 to 378. An offset of 60 gives x = 334, inside the alternate.
        int x = pointer.popupBaseRect.left + c.dx, y = pointer.popupBaseRect.top + 5 + c.dy;
        onMouseMove(x, y);
        fake::invalidations.clear();
        onMouseUp(x, y);
        // The e goes out as its virtual key, while the chosen é is sent as a Unicode character.
        // Letting go outside both halves does not cancel: it types the base.
        EXPECT_EQ(fake::keyText(), c.keys) << c.name;
        EXPECT_EQ(pointer.popupKey, -1) << c.name;
        EXPECT_EQ(pointer.longPressKey, -1) << c.name;
        // popupBounds keeps its value after the popup closes, so the area that needs repainting is
        // still known.
        EXPECT_TRUE(invalidated(pointer.popupBounds)) << c.name;
    }
}

TEST_F(DispatchTest, PopupOutsideBothHalvesTypesTheChosenCharacterUnderCapsLock) {
    int32_t k = key(Char, 0, 0, u'e', u'E', plat::Rect{300, 100, 352, 150});
    keyTable.keys[k].altChar = u'\u00E9';
    fake::capsLock = true;
    press(k);
    onTimer(TIMER_LONG_PRESS);
    // The point lies outside both halves, so the key's own character is chosen, with Caps Lock
    // taken into account.
    onMouseUp(10, 400);
    // The virtual key of 'e'; Caps Lock makes it upper case, so the record holds 'E'.
    EXPECT_EQ(fake::keyText(), "down 45, up 45");
    EXPECT_EQ(std::u16string(typedWord.typedChars), u"E");
}

// --------------------------------------------------------------- repeat

TEST_F(DispatchTest, HeldLeftStrokesOnceThenAt450ThenEvery60UntilRelease) {
    int32_t left = key(VirtualKey, vk::LEFT);
    press(left);
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext");
    EXPECT_EQ(fake::timers[TIMER_REPEAT], 450u);

    fake::clearTrace();
    modifierStates[Shift] = Latched; // a repeat is a bare tap: it releases nothing
    // The first tick replaces the 450 ms delay with the 60 ms interval. The later ticks leave the
    // timer as it is, which is why timerLog stays empty below.
    onTimer(TIMER_REPEAT);
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext");
    EXPECT_EQ(fake::timers[TIMER_REPEAT], 60u);
    EXPECT_EQ(modifierStates[Shift], Latched);

    fake::timerLog.clear();
    onTimer(TIMER_REPEAT);
    onTimer(TIMER_REPEAT);
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext, down 25 ext, up 25 ext, down 25 ext, up 25 ext");
    EXPECT_TRUE(fake::timerLog.empty()); // stays at 60 ms

    release(left);
    fake::clearTrace();
    // On Windows a timer message already queued can still arrive after the timer is killed, so the
    // handler has to check that a key is still repeating.
    onTimer(TIMER_REPEAT); // a late tick after the release
    EXPECT_EQ(fake::keyText(), "");
}

TEST_F(DispatchTest, OnlyEditingAndNavigationKeysRepeat) {
    struct Case { int vk; bool repeats; };
    const Case cases[] = {
        {vk::BACK, true},  {vk::PRIOR, true}, {vk::NEXT, true},  {vk::LEFT, true},
        {vk::UP, true},    {vk::RIGHT, true}, {vk::DOWN, true},  {vk::DELETE_, true},
        {vk::END, false},  {vk::HOME, false}, {vk::INSERT, false}, {vk::TAB, false},
        {vk::RETURN, false}, {vk::F1, false}, {vk::ESCAPE, false},
    };
    for (const Case& c : cases) {
        keyTable.keyCount = 0;
        int32_t k = key(VirtualKey, c.vk);
        // Clears the timers of the previous case, so the count shows only what this key started.
        fake::timers.clear();
        runKeyPress(k);
        EXPECT_EQ(fake::timers.count(TIMER_REPEAT), c.repeats ? 1u : 0u) << "vk " << c.vk;
        EXPECT_EQ(pointer.repeatKey, c.repeats ? k : -1) << "vk " << c.vk;
        // Ends the repeat before the table is emptied, so that no repeat key is carried into the
        // next case.
        onMouseUp(0, 0);
    }
}

TEST_F(DispatchTest, SpaceWithCtrlLatchedIsAShortcutAndRepeats) {
    int32_t space = key(Space);
    modifierStates[Ctrl] = Latched;
    press(space);
    // The latch is set directly, so no Ctrl down appears in the trace. The stroke uses up the
    // latch, which gives the final Ctrl up.
    EXPECT_EQ(fake::keyText(), "down 20, up 20, up 11");
    EXPECT_EQ(pointer.repeatKey, space);
    EXPECT_EQ(pointer.repeatVk, vk::SPACE);
    EXPECT_EQ(fake::timers[TIMER_REPEAT], 450u);
}

TEST_F(DispatchTest, PlainSpaceEndsTheWordAndNeverRepeats) {
    int32_t space = key(Space);
    modifierStates[Shift] = Latched;
    press(space);
    // Shift alone does not turn Space into a shortcut. The latch is still released after the
    // stroke, but no repeat starts.
    EXPECT_EQ(fake::keyText(), "down 20, up 20, up 10");
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_EQ(pointer.repeatKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_REPEAT), 0u);
}

// ------------------------------------------------------ Backspace double tap

TEST_F(DispatchTest, BackspaceWithin400MsOfTheLastReleaseDeletesAWord) {
    struct Case { uint32_t gap; const char* keys; };
    // The limit is inclusive: a gap of exactly 400 ms still counts as a double tap, and 401 does
    // not.
    const Case cases[] = {
        {400, "down 11, down 08, up 08, up 11"}, // Ctrl+Backspace: the word before the caret
        {401, "down 08, up 08"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        int32_t bs = key(VirtualKey, vk::BACK);
        tap(bs);
        fake::clearTrace();
        // The gap runs from the release that ended the tap to the next press, not from press to
        // press.
        fake::tick += c.gap;
        press(bs);
        EXPECT_EQ(fake::keyText(), c.keys) << c.gap;
        EXPECT_EQ(pointer.repeatKey, bs) << c.gap; // a held double tap repeats plain Backspaces
        EXPECT_EQ(pointer.repeatVk, vk::BACK) << c.gap;
    }
}

TEST_F(DispatchTest, ALetterBetweenTwoBackspacesMakesTheSecondAPlainOne) {
    int32_t bs = key(VirtualKey, vk::BACK);
    int32_t a = key(Char, 0, 0, u'a', u'A');
    tap(bs);
    fake::tick += 100;
    press(a);
    // The letter's press already sets the tick to 0, which stands for no recent Backspace. The
    // Backspaces are only 200 ms apart, so without this the second would delete a word.
    EXPECT_EQ(pointer.backspaceReleaseTick, 0u);
    release(a);
    fake::tick += 100;
    fake::clearTrace();
    press(bs);
    EXPECT_EQ(fake::keyText(), "down 08, up 08");
}

TEST_F(DispatchTest, BackspaceTickSurvivesTheWrapOfTheTickCount) {
    int32_t bs = key(VirtualKey, vk::BACK);
    fake::tick = 0xFFFFFF00u;
    tap(bs);
    // Unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110, or 272 ms, which is within the limit.
    // Comparing the two ticks directly would fail at the wrap.
    fake::tick = 0x00000010u; // 0x110 ms later
    fake::clearTrace();
    press(bs);
    EXPECT_EQ(fake::keyText(), "down 11, down 08, up 08, up 11");
}

// ---------------------------------------------------------------- kinds

TEST_F(DispatchTest, KindsThatStrokeKeys) {
    struct Case { const char* name; int32_t kind, value, aux; const char* keys; };
    // A latched modifier sends only its down stroke, and the up follows after the next key. A
    // combination presses and releases its modifiers around the key in one go.
    const Case cases[] = {
        {"Modifier latches Ctrl", Modifier, 0, Ctrl, "down 11"},
        {"Caps Lock", CapsLock, 0, 0, "down 14, up 14"},
        {"Combo Win+L", Combo, 0x4C, MASK_WIN, "down 5B ext, down 4C, up 4C, up 5B ext"},
        {"compact Shift", ShiftCaps, 0, 0, "down 10"},
        {"Banner only flashes", Banner, 0, 0, ""},
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        int32_t k = key(c.kind, c.value, c.aux);
        if (c.kind == Combo) keyTable.keys[k].command = Command::SendCombination; // as the quick row's keys
        runKeyPress(k);
        EXPECT_EQ(fake::keyText(), c.keys) << c.name;
        EXPECT_EQ(pointer.flashKey, k) << c.name;
        // Only character keys wait for a long press, so none of these kinds may leave one armed.
        EXPECT_EQ(pointer.longPressKey, -1) << c.name;
    }
}

// Kinds whose work belongs to other modules: the press reaches them at once.
TEST_F(DispatchTest, SettingsAndSuggestionKeysActAtThePress) {
    int32_t pred = key(SettingsAction, 7);
    keyTable.keys[pred].command = Command::TogglePrediction;
    runKeyPress(pred);
    EXPECT_EQ(app.predictEnabled, 0);

    std::u16string(u"kamu").copy(suggestionTexts[1], 4);
    // copy writes the four letters without a terminator, so the zero has to be added by hand.
    suggestionTexts[1][4] = 0;
    int32_t second = key(Suggestion, 1);
    runKeyPress(second);
    // The key's value picks the suggestion, counted from 0, and the word is typed with a space
    // after it.
    EXPECT_EQ(fake::unicodeText(), u"kamu ");
}

TEST_F(DispatchTest, CapsLockRepaintsItsKeys) {
    int32_t caps = key(CapsLock);
    // The second Caps Lock key is not pressed, but it shows the same state, so it must be
    // repainted too.
    int32_t other = key(CapsLock);
    runKeyPress(caps);
    EXPECT_TRUE(fake::capsLock);
    EXPECT_TRUE(invalidated(keyTable.keys[other].rect));
}

TEST_F(DispatchTest, PageSwitchDropsTheFlashAndRebuildsWithErase) {
    app.compactMode = 1;
    int32_t page = key(PageSwitch, 1);
    runKeyPress(page);
    EXPECT_EQ(app.layoutPage, 1);
    // The flash key is an index into the table, and the page switch rebuilds that table. A kept
    // index could point at a different key.
    EXPECT_EQ(pointer.flashKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_FLASH), 0u);
    EXPECT_TRUE(wholeInvalidated(true));
}

TEST_F(DispatchTest, ClipTileInPinModeTogglesOnlyEntriesThatExist) {
    app.view = View::ClipboardPanel;
    clips.clipboardPinMode = true;
    // A tile's entry is the page offset plus the tile number: 5 + 1 = 6 is the last of the seven
    // entries, and 5 + 2 = 7 is past the end.
    clips.clipboardPageOffset = 5;
    static char16_t texts[7][2] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
    for (int i = 0; i < 7; ++i) clips.clipEntries[i] = ClipEntry{0, texts[i], nullptr, 0, 0, 0};
    clips.clipCount = 7;
    int32_t tile1 = key(ClipTile, 1, 0, 0, 0, plat::Rect{10, 40, 700, 90}, ClipTileRow + 1);
    int32_t tile2 = key(ClipTile, 2, 0, 0, 0, plat::Rect{10, 94, 700, 144}, ClipTileRow + 2);

    runKeyPress(tile1); // entry 6, "g": pinned ones move to the front
    // Comparing pointers shows that the entry itself moved to the front, not merely one with an
    // equal text.
    EXPECT_EQ(clips.clipEntries[0].text, texts[6]);
    EXPECT_EQ(clips.clipEntries[0].isPinned, 1);
    EXPECT_TRUE(wholeInvalidated(false));

    fake::invalidations.clear();
    runKeyPress(tile2); // entry 7: none
    EXPECT_FALSE(wholeInvalidated(false));
    EXPECT_EQ(clips.clipCount, 7);
    clips = ClipHistory{}; // the texts are the test's own
}

TEST_F(DispatchTest, PanelCommands) {
    struct Case {
        const char* name;
        int32_t code;
        void (*setup)();
        bool (*check)();
        bool erase;
    };
    // A page holds five entries. Going back from offset 3 stops at 0 instead of -2. Going on from
    // 0 needs an entry at index 5, so six entries allow it and five do not.
    const Case cases[] = {
        {"previous page stops at 0", 1, [] { clips.clipboardPageOffset = 3; },
         [] { return clips.clipboardPageOffset == 0; }, false},
        {"previous page", 1, [] { clips.clipboardPageOffset = 10; },
         [] { return clips.clipboardPageOffset == 5; }, false},
        {"next page", 2, [] { clips.clipCount = 6; },
         [] { return clips.clipboardPageOffset == 5; }, false},
        {"no next page past the entries", 2, [] { clips.clipCount = 5; },
         [] { return clips.clipboardPageOffset == 0; }, false},
        {"clipboard Keys closes the panel", 4,
         [] { app.view = View::ClipboardPanel; clips.clipboardPinMode = true; },
         [] { return app.view != View::ClipboardPanel && !clips.clipboardPinMode && pointer.flashKey == -1 &&
                     !fake::timers.count(TIMER_FLASH); }, true},
        {"clipboard Pin", 5, [] {}, [] { return clips.clipboardPinMode; }, false},
        {"Del switches the pin mode off", 6, [] { recording.slotPinMode = true; },
         [] { return recording.slotDeleteMode && !recording.slotPinMode; }, false},
        {"Del again", 6, [] { recording.slotDeleteMode = true; },
         [] { return !recording.slotDeleteMode && !recording.slotPinMode; }, false},
        {"shortcut Keys closes the panel", 7,
         [] { app.view = View::ShortcutPanel; recording.slotDeleteMode = true; },
         [] { return app.view != View::ShortcutPanel && !recording.slotDeleteMode && !recording.slotPinMode; },
         true},
        {"star switches the delete mode off", 8, [] { recording.slotDeleteMode = true; },
         [] { return recording.slotPinMode && !recording.slotDeleteMode; }, false},
    };
    for (const Case& c : cases) {
        resetProgramState();
        SetUp();
        // The panels' own key with this number, as the panel rows build it.
        buildPanelKeys();
        // Finding the key by its number tests the command from the real panel row, not one set by
        // the test. The assertion below stops the test if no row has such a key.
        int32_t k = -1;
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == PanelCommand && keyTable.keys[i].value == c.code) k = i;
        ASSERT_GE(k, 0) << c.name;
        // Runs after the reset and the key building, because the reset would wipe the state that
        // the case prepares.
        c.setup();
        runKeyPress(k);
        EXPECT_TRUE(c.check()) << c.name;
        EXPECT_TRUE(wholeInvalidated(c.erase)) << c.name;
    }
    // A key without a command repaints nothing.
    resetProgramState();
    SetUp();
    // The number 9 alone runs nothing: a panel key acts through its command, and this one has
    // none.
    int32_t k = key(PanelCommand, 9);
    fake::invalidations.clear();
    runKeyPress(k);
    EXPECT_FALSE(wholeInvalidated(false));
    EXPECT_FALSE(wholeInvalidated(true));
}

// ----------------------------------------------------------------- modes

TEST_F(DispatchTest, WhileRecordingAPressGoesToTheRecorderAndOnlyFlashes) {
    app.recordingSlot = 0;
    int32_t a = key(Char, 0, 0, u'a', u'A');
    // An arbitrary non-zero mark. An ordinary letter press would set it to 0, so its survival
    // shows that the press took the recording path.
    pointer.backspaceReleaseTick = 9000;
    runKeyPress(a);
    EXPECT_EQ(pointer.longPressKey, -1); // no long press while recording
    EXPECT_EQ(pointer.backspaceReleaseTick, 9000u);
    EXPECT_EQ(pointer.flashKey, a);
    EXPECT_EQ(fake::timers[TIMER_FLASH], 80u);
    EXPECT_EQ(fake::keyText(), ""); // nothing is sent while recording

    // With a panel open the press is an ordinary one.
    app.view = View::ShortcutPanel;
    // recordingSlot is still 0 here, so the open panel alone makes the press ordinary again: it
    // arms the long press and clears the Backspace tick.
    runKeyPress(a);
    EXPECT_EQ(pointer.longPressKey, a);
    EXPECT_EQ(pointer.backspaceReleaseTick, 0u);
}

TEST_F(DispatchTest, IndicesOutsideTheTableAreIgnored) {
    key(Char, 0, 0, u'a', u'A');
    runKeyPress(-1);
    runKeyPress(keyTable.keyCount);
    // A rebuild can leave an armed index past the end of the table. finishCharacterPress must then
    // drop it without reading a key or typing anything.
    pointer.longPressKey = keyTable.keyCount; // stale after a rebuild
    finishCharacterPress();
    EXPECT_EQ(pointer.longPressKey, -1);
    EXPECT_EQ(fake::keyText(), "");
    // An ignored index must not start a flash either, since the flash timer would later look up
    // that key to repaint it.
    EXPECT_EQ(pointer.flashKey, -1);
    EXPECT_EQ(fake::timers.count(TIMER_FLASH), 0u);
}

} // namespace
