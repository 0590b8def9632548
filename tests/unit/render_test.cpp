// Painting through the recording surface: face and text colours by state,
// what each kind of key shows, the fonts, and the GDI balance of a paint.
#include <cstring>

#include "tests/fake/fixture.h"

#include "base/text.h"
#include "surface/geometry.h"
#include "surface/layouts.h"

#include "platform/keys.h"

namespace {

using plat::Rect;

// A made-up handle that SetUp stores in both app.mainWindow and fake::ownWindow, so the program
// and the fake platform mean the same window.
const plat::Window OWN = reinterpret_cast<plat::Window>(0xF00000);

// Each test adds keys, sets the program's global state, calls paint() and then reads fake::drawOps
// through face(), textsIn() or onlyText(). Keys and state stay in place between paints of one
// test, so a later paint shows only the effect of what was changed since the one before.
class RenderTest : public ProgramTest {
protected:
    // The toolbar is copied before its buttons are hidden, or TearDown would restore the hidden
    // ones. Hiding them keeps their faces and labels out of the recording, where tests that search
    // by colour or text would find them. The fonts must exist before a test compares an
    // operation's font with them.
    void SetUp() override {
        ProgramTest::SetUp();
        std::memcpy(savedToolbar, toolbarButtons, sizeof savedToolbar);
        for (ToolbarButton& b : toolbarButtons) b.visible = 0;
        app.mainWindow = fake::ownWindow = OWN;
        fake::ownRect = Rect{0, 0, 720, 416};
        createFonts();
    }
    // The toolbar is a global shared with other tests, so it has to be put back. The history is
    // emptied while clipTexts is still alive, because its entries hold raw pointers into those
    // strings.
    void TearDown() override {
        std::memcpy(toolbarButtons, savedToolbar, sizeof savedToolbar);
        clips = ClipHistory{}; // the texts below are the fixture's, not the history's
        ProgramTest::TearDown();
    }

    // A text entry whose buffer the fixture keeps.
    void clipText(int i, const std::u16string& text, int pinned = 0) {
        // The copy is stored first, since the entry then takes a raw pointer into the stored
        // string, which has to outlive every paint. The entry count is left alone: a test must set
        // clips.clipCount itself before a tile will show the text. The index must be below
        // CLIP_HISTORY_CAPACITY.
        clipTexts[i] = text;
        clips.clipEntries[i] = ClipEntry{0, clipTexts[i].data(), nullptr, 0, 0, pinned};
    }

    // Appends a key in a main row with a rectangle of its own, so painting
    // does not depend on the geometry pass.
    int key(const char16_t* label, int32_t kind, int32_t value = 0, int32_t aux = 0, char16_t normal = 0,
            char16_t shifted = 0, int32_t rowClass = 1, Command command = Command::None) {
        addKey(label, kind, value, aux, normal, shifted, 1.0f, rowClass, command);
        // addKey appends, so the new key is the last one. The index stays valid until the table is
        // rebuilt, and tests use it as the key's identity.
        int i = keyTable.keyCount - 1;
        // Keys are 50 pixels square with a gap of 10: key 0 spans 10 to 60, key 1 spans 70 to 120.
        // As they never overlap, a text found inside one rectangle can belong to that key alone.
        keyTable.keys[i].rect = Rect{10 + 60 * i, 100, 60 + 60 * i, 150};
        return i;
    }

    // The recording is cleared first, so what a test reads afterwards comes from this paint only.
    // Operations copied out before a second call remain usable, but references into drawOps do
    // not.
    void paint() {
        fake::drawOps.clear();
        onPaint();
    }

    // The face drawn for a key (its rounded rectangle).
    fake::DrawOp face(int i) {
        // The match is on the exact rectangle, so a smaller rounded shape inside the key, such as
        // a pin badge, is not taken for its face. The first match in drawing order wins.
        for (const auto& op : fake::drawOps)
            if (op.op == "round" && std::memcmp(&op.rect, &keyTable.keys[i].rect, sizeof(Rect)) == 0) return op;
        // ADD_FAILURE marks the test as failed but does not stop it. The empty operation returned
        // next lets the caller carry on, so its own comparison may fail as well.
        ADD_FAILURE() << "no face for key " << i;
        return {};
    }

    // Every text drawn inside a rectangle (the key's own or a part of it).
    std::vector<fake::DrawOp> textsIn(const Rect& r) {
        std::vector<fake::DrawOp> out;
        // Edges may touch, so a text laid out over the whole key counts as inside. Drawing order
        // is kept, and callers rely on it: element 0 of a digit key is its hint, and back() is the
        // value shown on a settings key.
        for (const auto& op : fake::texts())
            if (op.rect.left >= r.left && op.rect.right <= r.right && op.rect.top >= r.top &&
                op.rect.bottom <= r.bottom)
                out.push_back(op);
        return out;
    }
    // Asserts as well as fetches: no text or a second text is a failure, so using it also proves
    // that a key carries no hint or other extra line.
    fake::DrawOp onlyText(int i) {
        auto t = textsIn(keyTable.keys[i].rect);
        if (t.size() != 1) {
            ADD_FAILURE() << "key " << i << " drew " << t.size() << " texts";
            return {};
        }
        return t[0];
    }

    // Holds the whole toolbar table as it was before SetUp hid the buttons. The DPI test also
    // copies it back, because it needs the real toolbar.
    ToolbarButton savedToolbar[TOOLBAR_BUTTON_COUNT];
    // Owns the characters that clipText() lends to the history entries, one string for each
    // possible entry.
    std::u16string clipTexts[CLIP_HISTORY_CAPACITY];
};

// -------------------------------------------------------------- faces

TEST_F(RenderTest, ShiftStateColoursBothShiftKeysAndTheHints) {
    // Two keys carry the same modifier, so the loop can show that both follow the one shared state
    // and not just the key that was pressed.
    int shiftL = key(u"Shift", Modifier, 0, Shift);
    int shiftR = key(u"Shift", Modifier, 0, Shift);
    int digit = key(u"1", Char, 0, 0, u'1', u'!');
    int letter = key(u"a", Char, 0, 0, u'a', u'A');

    struct Case {
        int32_t state;
        plat::Color face, label, hint;
    } cases[] = {
        {Off, palette::FuncKeyColor, palette::White, palette::DimTextColor},
        {Latched, palette::LatchedColor, palette::Black, palette::White},
        {Locked, palette::AccentColor, palette::White, palette::White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        modifierStates[Shift] = c.state;
        paint();
        for (int k : {shiftL, shiftR}) {
            EXPECT_EQ(face(k).color, c.face);
            EXPECT_EQ(onlyText(k).color, c.label);
        }
        auto t = textsIn(keyTable.keys[digit].rect);
        // An assertion that stops the test, because the lines below index both elements. The hint
        // is drawn first and the label second.
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].text, u"!");
        EXPECT_EQ(t[0].color, c.hint);
        EXPECT_EQ(t[0].font, fonts.smallFont);
        EXPECT_EQ(t[0].format, plat::TEXT_CENTER | plat::TEXT_SINGLELINE);
        EXPECT_EQ(t[1].text, u"1");
        EXPECT_EQ(t[1].color, palette::White);
        EXPECT_EQ(t[1].font, fonts.labelFont);
        EXPECT_EQ(t[1].rect.top, keyTable.keys[digit].rect.top + 10); // moved below the hint
        // Shift alters only the hint's colour; the digit's own face and label stay the same in all
        // three states.
        EXPECT_EQ(face(digit).color, palette::CharKeyColor);
        // Letter keys of the full layout carry no hint.
        EXPECT_EQ(onlyText(letter).text, u"a");
    }
}

// Caps Lock is read from the fake platform, while the Shift latch lives in modifierStates. The
// compact Shift key reflects both, in different colours, whereas the hint on a digit reacts to
// Shift alone, since Caps Lock does not turn 2 into @.
TEST_F(RenderTest, CapsLockOnLightsTheCapsKeysAndLeavesHintsGrey) {
    int caps = key(u"Caps", CapsLock);
    int compactShift = key(u"\u21E7", ShiftCaps);
    int digit = key(u"2", Char, 0, 0, u'2', u'@');

    paint();
    EXPECT_EQ(face(caps).color, palette::FuncKeyColor);
    EXPECT_EQ(face(compactShift).color, palette::FuncKeyColor);

    fake::capsLock = true;
    paint();
    EXPECT_EQ(face(caps).color, palette::AccentColor);
    EXPECT_EQ(face(compactShift).color, palette::AccentColor);
    EXPECT_EQ(textsIn(keyTable.keys[digit].rect)[0].color, palette::DimTextColor);

    // Without Caps Lock the compact Shift shows the Shift latch, black on light blue.
    fake::capsLock = false;
    modifierStates[Shift] = Latched;
    paint();
    EXPECT_EQ(face(compactShift).color, palette::LatchedColor);
    EXPECT_EQ(onlyText(compactShift).color, palette::Black);
}

// Both keys have a reason to be in the accent colour, and flashKey holds a single key index.
// Moving it from one to the other shows that the flash wins on the key it names, and that the
// other key falls back to its lasting colour.
TEST_F(RenderTest, TheFlashShowsOverALockedModifierAndAnActiveSetting) {
    int ctrl = key(u"Ctrl", Modifier, 0, Ctrl);
    int pred = key(u"Pred", SettingsAction, 7, 0, 0, 0, SettingsRow, Command::TogglePrediction);
    app.view = View::SettingsRow;
    modifierStates[Ctrl] = Locked;

    pointer.flashKey = ctrl;
    paint();
    EXPECT_EQ(face(ctrl).color, palette::PressedColor);
    EXPECT_EQ(face(pred).color, palette::AccentColor);

    pointer.flashKey = pred;
    paint();
    EXPECT_EQ(face(ctrl).color, palette::AccentColor);
    EXPECT_EQ(face(pred).color, palette::PressedColor);
}

TEST_F(RenderTest, RecordingShowsTheMaskOnModifierKeysUntilNamingStarts) {
    int shift = key(u"Shift", Modifier, 0, Shift);
    int ctrl = key(u"Ctrl", Modifier, 0, Ctrl);
    app.recordingSlot = 0;
    // The live modifier states are left untouched, so the accent on Ctrl can come only from the
    // recorded mask. The second half keeps that mask and sets only namingMode, which is enough to
    // put the light out.
    recording.recordedMask = MASK_CTRL;

    paint();
    EXPECT_EQ(face(ctrl).color, palette::AccentColor);
    EXPECT_EQ(face(shift).color, palette::FuncKeyColor);

    recording.namingMode = true;
    paint();
    EXPECT_EQ(face(ctrl).color, palette::FuncKeyColor);
}

TEST_F(RenderTest, SettingsKeysLightWhileTheirSwitchIsOn) {
    app.view = View::SettingsRow;
    // The settings row's own keys, each numbered by its value.
    int keys[13] = {};
    buildPanelKeys();
    for (int i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (k.kind != SettingsAction || k.rowClass != SettingsRow || k.value > 12) continue;
        // No layout pass runs here, so every key gets a rectangle by hand. Without separate
        // rectangles, face() could not tell the keys apart.
        keyTable.keys[i].rect = Rect{10 + 60 * i, 100, 60 + 60 * i, 150};
        keys[keyTable.keys[i].value] = i;
    }
    plat::Window notepad = fake::addWindow(u"Notepad");
    // The pin key lights when the current target is among the pinned windows, so the same handle
    // goes in both places. The window must also exist in the fake, which the second half of the
    // test uses.
    target.targetWindow = notepad;
    app.pinnedWindows[0] = notepad;
    app.pinnedWindowCount = 1;

    paint();
    for (int code = 1; code <= 12; ++code) {
        // Values 1 to 6 stay dark and 7 to 12 light up. Those six are the five switches cleared
        // below plus the pinned target, so clearing the five and closing the window must darken
        // the whole group.
        bool lit = code >= 7; // every switch defaults on, and the target is pinned
        EXPECT_EQ(face(keys[code]).color, lit ? palette::AccentColor : palette::FuncKeyColor) << code;
    }

    app.predictEnabled = app.autocorrectEnabled = app.highlightEnabled = 0;
    app.bigramEnabled = app.pinBarEnabled = 0;
    fake::windows.erase(notepad); // a pinned window that has closed is not shown as pinned
    paint();
    for (int code = 7; code <= 12; ++code) EXPECT_EQ(face(keys[code]).color, palette::FuncKeyColor) << code;
}

// The opacity keys show the level; "Forget" asks "Sure?" in a colour no switch has.
TEST_F(RenderTest, OpacityKeysShowTheLevelAndSureHasItsOwnColour) {
    int down = key(u"\u25D0", SettingsAction, 3, 0, 0, 0, SettingsRow, Command::OpacityDown);
    int up = key(u"\u25D1", SettingsAction, 4, 0, 0, 0, SettingsRow, Command::OpacityUp);
    int forget = key(u"Sure?", SettingsAction, 17, 0, 0, 0, SettingsRow, Command::ForgetLearned);
    app.view = View::SettingsRow;
    // Opacity is stored out of 255 and shown as a whole percentage: 245 of 255 is 96.08, shown as
    // 96%, and 102 of 255 is exactly 40%.
    struct Case { int32_t opacity; std::u16string shown; } cases[] = {{245, u"96%"}, {102, u"40%"}, {255, u"100%"}};
    for (const Case& c : cases) {
        app.opacity = c.opacity;
        paint();
        // The key draws its symbol as well as the level, and the level comes last, hence back().
        for (int k : {down, up}) EXPECT_EQ(textsIn(keyTable.keys[k].rect).back().text, c.shown) << c.opacity;
    }
    app.forgetArmed = 1;
    paint();
    EXPECT_EQ(face(forget).color, palette::ConfirmColor);
    // Guards the check above: if the two palette entries were ever made equal, the question would
    // look like a switch that is on, although its colour check would still pass.
    EXPECT_NE(palette::ConfirmColor, palette::AccentColor);
}

// The scan's switch key shows a click, the key chosen, or that it waits for one.
TEST_F(RenderTest, TheSwitchKeyShowsTheScansSwitch) {
    int sw = key(u"Switch", SettingsAction, 21, 0, 0, 0, MoreSettingsRow, Command::ChooseScanSwitch);
    app.view = View::SettingsRow;
    app.settingsPage = 1;
    struct Case { int32_t key; int32_t choosing; std::u16string shown; };
    // A scanKey of 0 means a click; other values are Windows virtual-key codes, 0x77 being F8 and
    // 0x20 the space bar. The last case keeps F8 stored while choosing is on, which shows that the
    // prompt takes the place of the key's name.
    const Case cases[] = {{0, 0, u"Click"}, {0x77, 0, u"F8"}, {0x20, 0, u"Spc"}, {0x77, 1, u"Press\u2026"}};
    for (const Case& c : cases) {
        app.scanKey = c.key;
        app.choosingSwitch = c.choosing;
        paint();
        EXPECT_EQ(textsIn(keyTable.keys[sw].rect).back().text, c.shown) << c.key;
        EXPECT_EQ(face(sw).color, c.choosing ? palette::AccentColor : palette::FuncKeyColor) << c.key;
    }
}

// The mode switches light while on; the time keys show their name and time.
TEST_F(RenderTest, ModeKeysLightAndTimeKeysShowTheirTime) {
    int hover = key(u"Hover", SettingsAction, 14, 0, 0, 0, MoreSettingsRow, Command::ToggleHover);
    int dwell = key(u"Dwell", SettingsAction, 18, 0, 0, 0, MoreSettingsRow, Command::CycleHoverDwell);
    int scan = key(u"Scan", SettingsAction, 15, 0, 0, 0, MoreSettingsRow, Command::ToggleScan);
    int step = key(u"Step", SettingsAction, 19, 0, 0, 0, MoreSettingsRow, Command::CycleScanInterval);
    app.view = View::SettingsRow;
    app.settingsPage = 1;
    struct Case { int32_t ms; std::u16string shown; };
    // A stored time off the steps is shown as it is: 1050 is not 1.5.
    const Case cases[] = {{500, u"0.5 s"}, {1000, u"1 s"}, {1250, u"1.25 s"}, {2750, u"2.75 s"}, {3000, u"3 s"},
                          {1050, u"1.05 s"}, {1005, u"1.005 s"}, {1500, u"1.5 s"}};
    for (const Case& c : cases) {
        app.hoverDwellMs = app.scanStepMs = c.ms;
        // Ties the two modes to the time so that exactly one is on in each case. Times below 2000
        // light Hover and the other two, 2750 and 3000, light Scan, so each key is seen both lit
        // and dark.
        app.hoverEnabled = c.ms < 2000;
        app.scanEnabled = !app.hoverEnabled;
        paint();
        for (int k : {dwell, step}) {
            std::vector<std::u16string> texts;
            for (const auto& op : textsIn(keyTable.keys[k].rect)) texts.push_back(op.text);
            // Comparing the whole list fixes the order, name first and time second, and rules out
            // any third text.
            EXPECT_EQ(texts, (std::vector<std::u16string>{keyTable.keys[k].label, c.shown})) << c.ms;
        }
        EXPECT_EQ(face(hover).color, app.hoverEnabled ? palette::AccentColor : palette::FuncKeyColor) << c.ms;
        EXPECT_EQ(face(scan).color, app.scanEnabled ? palette::AccentColor : palette::FuncKeyColor) << c.ms;
    }
}

TEST_F(RenderTest, PanelCommandsLightOnlyForTheirOwnPanelsMode) {
    app.view = View::ClipboardPanel;
    int pinCmd = key(u"Pin", PanelCommand, 5, 0, 0, 0, ClipNavRow, Command::ToggleClipPinMode);
    int clear = key(u"Clear", PanelCommand, 3, 0, 0, 0, ClipNavRow, Command::ClearClips);
    // Both panels' modes are switched on together. Only the pin key may light, so a command has to
    // be matched to its own panel's mode and not to whichever mode happens to be set.
    clips.clipboardPinMode = true;
    recording.slotDeleteMode = true; // belongs to the other panel's "Del"
    paint();
    EXPECT_EQ(face(pinCmd).color, palette::AccentColor);
    EXPECT_EQ(face(clear).color, palette::FuncKeyColor);
    EXPECT_EQ(onlyText(pinCmd).font, fonts.labelFont);

    // The shortcut panel's star lights while pin mode is on.
    app.view = View::ShortcutPanel;
    int star = key(u"\u2605", PanelCommand, 8, 0, 0, 0, SlotCmdRow, Command::ToggleSlotPinMode);
    recording.slotPinMode = true;
    paint();
    EXPECT_EQ(face(star).color, palette::AccentColor);
    recording.slotPinMode = false;
    paint();
    EXPECT_EQ(face(star).color, palette::FuncKeyColor);
}

// ------------------------------------------------------------ content

TEST_F(RenderTest, FontOfEachKindsLabel) {
    // PgUp and Tab are of the same kind but get different fonts, while Copy, as long as PgUp, gets
    // the label font. Neither kind nor length alone decides the font.
    int pgUp = key(u"PgUp", VirtualKey, vk::PRIOR);
    int tab = key(u"Tab", VirtualKey, vk::TAB);
    // The label is empty, yet onlyText() below requires one text, so the space bar must supply its
    // own caption when painted.
    int space = key(u"", Space);
    int combo = key(u"Copy", Combo, 'C', MASK_CTRL);
    paint();
    EXPECT_EQ(onlyText(pgUp).font, fonts.smallFont);
    EXPECT_EQ(onlyText(tab).font, fonts.labelFont);
    EXPECT_EQ(onlyText(tab).format, plat::TEXT_CENTER | plat::TEXT_VCENTER | plat::TEXT_SINGLELINE);
    EXPECT_EQ(onlyText(space).font, fonts.labelFont);
    EXPECT_EQ(onlyText(combo).font, fonts.labelFont); // the quick-action row reads as the keys do
    EXPECT_EQ(face(combo).color, palette::FuncKeyColor);
}

TEST_F(RenderTest, HiddenKeysAndKeysWithoutARectangleAreNotDrawn) {
    int fn = key(u"F1", VirtualKey, vk::F1, 0, 0, 0, 0);
    int unplaced = key(u"x", VirtualKey, 'X');
    // With an empty rectangle there is no area to search, so the check at the end goes through
    // every recorded operation looking for this label. F1 keeps its rectangle and is hidden by its
    // row class, 0, when showFnRow is off.
    keyTable.keys[unplaced].rect = Rect{};
    app.showFnRow = 0;
    paint();
    EXPECT_TRUE(textsIn(keyTable.keys[fn].rect).empty());
    for (const auto& op : fake::drawOps) EXPECT_NE(op.op == "text" ? op.text : u"", u"x");
}

TEST_F(RenderTest, SuggestionsAndTheUnknownWord) {
    loadTestWords(0, "aku\n");
    int s0 = key(u"", Suggestion, 0, 0, 0, 0, SuggestionRow);
    int s1 = key(u"", Suggestion, 1, 0, 0, 0, SuggestionRow);
    // Ten bytes are four 16-bit units and the terminator. The typed word below is copied the same
    // way, but its fourth letter lies beyond typedLength and must not appear.
    std::memcpy(suggestionTexts[1], u"kamu", 10);
    std::memcpy(typedWord.typedChars, u"qzxw", 10);
    typedWord.typedLength = 3; // only the recorded length is shown
    suggestions.unknownWord = true;

    paint();
    EXPECT_EQ(onlyText(s1).text, u"kamu");
    EXPECT_EQ(onlyText(s1).font, fonts.labelFont);
    // Suggestion key 0 has no suggestion of its own here, so it shows the unknown typed word in
    // the alert colour. With highlighting off it has nothing to draw, which the last check
    // confirms.
    EXPECT_EQ(onlyText(s0).text, u"qzx");
    EXPECT_EQ(onlyText(s0).color, palette::AlertTextColor);

    app.highlightEnabled = 0;
    paint();
    EXPECT_TRUE(textsIn(keyTable.keys[s0].rect).empty());
}

TEST_F(RenderTest, TextTilesAreCutAt28UnitsWithLineBreaksAsSpaces) {
    app.view = View::ClipboardPanel;
    // One letter, two line-break units and the 25 letters from b to z make 28. The carriage return
    // and the line feed each become a space, so two spaces appear and the length does not change.
    const std::u16string exact = u"a\r\nbcdefghijklmnopqrstuvwxyz"; // 28 units
    const std::u16string longer = exact + u"!";
    clipText(0, exact);
    clipText(1, longer);
    // Tile 2 is within the count but has no text, so it stays blank. Tile 3 is past the count and
    // shows the dotted marker. The two cases look different on purpose in the checks below.
    clips.clipCount = 3; // the third entry is a text entry that lost its text
    int t0 = key(u"", ClipTile, 0, 0, 0, 0, ClipTileRow);
    int t1 = key(u"", ClipTile, 1, 0, 0, 0, ClipTileRow + 1);
    int t2 = key(u"", ClipTile, 2, 0, 0, 0, ClipTileRow + 2);
    int t3 = key(u"", ClipTile, 3, 0, 0, 0, ClipTileRow + 3);

    paint();
    EXPECT_EQ(onlyText(t0).text, u"a  bcdefghijklmnopqrstuvwxyz");
    // There is no TEXT_CENTER here: tile text starts at the left, which is why it needs the
    // padding checked next.
    EXPECT_EQ(onlyText(t0).format, plat::TEXT_VCENTER | plat::TEXT_SINGLELINE | plat::TEXT_END_ELLIPSIS);
    EXPECT_EQ(onlyText(t0).rect.left, keyTable.keys[t0].rect.left + 6); // off the tile's edge
    EXPECT_EQ(onlyText(t1).text, u"a  bcdefghijklmnopqrstuvwxyz\u2026");
    EXPECT_TRUE(textsIn(keyTable.keys[t2].rect).empty());
    EXPECT_EQ(onlyText(t3).text, u"\u00B7 \u00B7 \u00B7");
    EXPECT_EQ(onlyText(t3).color, palette::DimTextColor);
    EXPECT_EQ(onlyText(t3).font, fonts.labelFont);
    EXPECT_EQ(face(t3).color, palette::CharKeyColor);

    // The page offset shifts which entry a tile shows; beyond the history the marker.
    clips.clipboardPageOffset = 1;
    paint();
    // Tile 0 now shows entry 1. Tile 2 asks for entry 1 + 2 = 3, which equals the count and is
    // therefore already past the end.
    EXPECT_EQ(onlyText(t0).text, u"a  bcdefghijklmnopqrstuvwxyz\u2026");
    EXPECT_EQ(onlyText(t2).text, u"\u00B7 \u00B7 \u00B7");

    // An empty history says so on its first tile, and leaves the others blank.
    clips.clipCount = 0;
    clips.clipboardPageOffset = 0;
    paint();
    EXPECT_EQ(onlyText(t0).text, u"empty");
    EXPECT_EQ(onlyText(t0).color, palette::DimTextColor);
    for (int t : {t1, t2, t3}) EXPECT_TRUE(textsIn(keyTable.keys[t].rect).empty()) << t;
}

// The badge is 30 by 15 pixels times the scale, with fractions cut off: at 1.5 it is 45 by 22,
// from 22.5. At 0.75 the height would be 11, which the minimum raises to 12.
TEST_F(RenderTest, PinBadgeSizeFollowsTheScaleWithMinimums) {
    app.view = View::ClipboardPanel;
    clipText(0, u"h", 1);
    clips.clipCount = 1;
    int tile = key(u"", ClipTile, 0, 0, 0, 0, ClipTileRow);
    key(u"", ClipTile, 1, 0, 0, 0, ClipTileRow + 1); // beyond the history
    keyTable.keys[tile].rect = Rect{6, 36, 714, 86};

    struct Case {
        float scale;
        int width, height;
    } cases[] = {{0.75f, 22, 12}, {1.0f, 30, 15}, {1.5f, 45, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        app.scale = c.scale;
        paint();
        std::vector<fake::DrawOp> rounds;
        for (const auto& op : fake::drawOps)
            if (op.op == "round" && op.color == palette::AccentColor) rounds.push_back(op);
        ASSERT_EQ(rounds.size(), 1u); // no badge on the empty tile
        // The inset, 4 pixels from the right and 3 from the top, is the same at every scale; only
        // the badge's size changes.
        EXPECT_EQ(rounds[0].rect.right, 714 - 4);
        EXPECT_EQ(rounds[0].rect.top, 36 + 3);
        EXPECT_EQ(rounds[0].rect.right - rounds[0].rect.left, c.width);
        EXPECT_EQ(rounds[0].rect.bottom - rounds[0].rect.top, c.height);
        auto t = textsIn(rounds[0].rect);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].text, u"PIN");
        EXPECT_EQ(t[0].color, palette::White);
    }

    // A tile too narrow for the badge goes without.
    keyTable.keys[tile].rect = Rect{6, 36, 36, 86};
    app.scale = 1.0f;
    paint();
    for (const auto& op : fake::drawOps) EXPECT_FALSE(op.op == "round" && op.color == palette::AccentColor);
}

TEST_F(RenderTest, PictureTileDrawsAThumbnailAndItsCaption) {
    app.view = View::ClipboardPanel;
    ClipEntry& e = clips.clipEntries[0];
    e.isPicture = 1;
    e.picture = fake::makeBitmap(200, 100);
    e.pictureWidth = 200;
    e.pictureHeight = 100;
    clips.clipCount = 1;
    int tile = key(u"", ClipTile, 0, 0, 0, 0, ClipTileRow);

    struct Case {
        Rect rect;
        Rect thumb;
    } cases[] = {
        {{6, 36, 714, 86}, {12, 41, 12 + 80, 41 + 40}},  // 50 high: 40-pixel thumbnail
        {{6, 36, 714, 56}, {12, 38, 12 + 32, 38 + 16}},  // 20 high: raised to 16, centred
    };
    // The thumbnail is 10 pixels lower than the tile but at least 16, and its width follows the
    // picture's proportions: 50 - 10 = 40 high gives 40 x 200 / 100 = 80 wide. In the 20-pixel
    // tile, 16 high gives 32 wide, and centring puts its top at 36 + (20 - 16) / 2 = 38.
    for (const Case& c : cases) {
        keyTable.keys[tile].rect = c.rect;
        paint();
        std::vector<fake::DrawOp> bitmaps;
        for (const auto& op : fake::drawOps)
            if (op.op == "bitmap") bitmaps.push_back(op);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(std::memcmp(&bitmaps[0].rect, &c.thumb, sizeof(Rect)), 0)
            << bitmaps[0].rect.left << "," << bitmaps[0].rect.top << "," << bitmaps[0].rect.right << ","
            << bitmaps[0].rect.bottom;
        auto t = onlyText(tile);
        EXPECT_EQ(t.text, u"IMG 200x100");
        EXPECT_EQ(t.font, fonts.labelFont);
        EXPECT_EQ(t.rect.left, c.thumb.right + 6);
        EXPECT_EQ(t.format, plat::TEXT_VCENTER | plat::TEXT_SINGLELINE | plat::TEXT_END_ELLIPSIS);
    }

    // A sliver of a picture still gets an 8-pixel-wide thumbnail; a zero height
    // counts as 1 instead of dividing by zero.
    keyTable.keys[tile].rect = Rect{6, 36, 714, 86};
    struct Size {
        // The tile gives a 40-pixel-high thumbnail. A 1 by 100 picture works out at 40 x 1 / 100 =
        // 0 wide and is raised to 8; a 3 by 0 picture counts as 3 by 1 and gives 120.
        int w, h, thumbWidth;
    } sizes[] = {{1, 100, 8}, {3, 0, 120}};
    for (const Size& z : sizes) {
        e.pictureWidth = z.w;
        e.pictureHeight = z.h;
        paint();
        int drawn = 0;
        for (const auto& op : fake::drawOps) {
            if (op.op != "bitmap") continue;
            ++drawn;
            EXPECT_EQ(op.rect.right - op.rect.left, z.thumbWidth);
        }
        // Without this count the width check would pass unnoticed if no bitmap were drawn, since
        // it sits inside the loop.
        EXPECT_EQ(drawn, 1);
    }
}

TEST_F(RenderTest, PinBarShowsAStarBeforeTheNameOrAGreyPlus) {
    auto define = [](int s, const char16_t* name, int pinned) {
        shortcutSlots[s] = ShortcutSlot{1, 2, 0x43, {}, pinned};
        u16copy(shortcutSlots[s].name, SLOT_NAME_UNITS, name);
    };
    define(0, u"Copy", 1);
    // Being pinned is not enough for the bar: with no name to show, the key falls back to the plus
    // sign.
    define(3, u"", 1); // pinned but nameless
    int bar0 = key(u"", SlotKey, 0, 0, 0, 0, PinBarRow);
    int bar3 = key(u"", SlotKey, 3, 0, 0, 0, PinBarRow);
    paint();
    EXPECT_EQ(onlyText(bar0).text, u"\u2605Copy");
    EXPECT_EQ(onlyText(bar0).font, fonts.labelFont);
    EXPECT_EQ(face(bar0).corner, 4);
    EXPECT_EQ(onlyText(bar3).text, u"+");
    EXPECT_EQ(onlyText(bar3).color, palette::DimTextColor);
}

// A slot shows its combination, under its own name where it has one.
TEST_F(RenderTest, PanelSlotsShowTheirCombinationAndTurnRedInDeleteMode) {
    auto define = [](int s, uint32_t mask, int32_t vk, const char16_t* name, int pinned) {
        shortcutSlots[s] = ShortcutSlot{1, int32_t(mask), vk, {}, pinned};
        u16copy(shortcutSlots[s].name, SLOT_NAME_UNITS, name);
    };
    // Star and name share nine units, so the text becomes the star and ABCDEFGH. Slot 2 is not
    // pinned and shows its name without a star.
    define(1, MASK_CTRL, 'C', u"ABCDEFGHI", 1); // nine units: the star costs the last one
    define(2, MASK_CTRL | MASK_SHIFT, 'V', u"Paste", 0);
    define(3, MASK_CTRL, 'Z', u"C+Z", 0);         // the default name: the combination alone
    app.view = View::ShortcutPanel;
    int p1 = key(u"", SlotKey, 1, 0, 0, 0, SlotRowA);
    int p2 = key(u"", SlotKey, 2, 0, 0, 0, SlotRowA);
    int p3 = key(u"", SlotKey, 3, 0, 0, 0, SlotRowA);
    int empty = key(u"", SlotKey, 5, 0, 0, 0, SlotRowB);
    int bogus = key(u"", SlotKey, 10, 0, 0, 0, SlotRowB);
    paint();
    // Reads the latest paint and returns a key's lines from first to last drawn: name, then
    // combination. It must be called again after each paint.
    auto texts = [&](int k) {
        std::vector<std::u16string> out;
        for (const auto& op : textsIn(keyTable.keys[k].rect)) out.push_back(op.text);
        return out;
    };
    EXPECT_EQ(texts(p1), (std::vector<std::u16string>{u"\u2605ABCDEFGH", u"Ctrl+C"}));
    EXPECT_EQ(texts(p2), (std::vector<std::u16string>{u"Paste", u"Ctrl+Shift+V"}));
    EXPECT_EQ(texts(p3), (std::vector<std::u16string>{u"Ctrl+Z"}));
    for (const auto& op : textsIn(keyTable.keys[p2].rect)) EXPECT_EQ(op.font, fonts.labelFont);
    EXPECT_EQ(textsIn(keyTable.keys[p2].rect)[0].color, palette::White);
    EXPECT_EQ(textsIn(keyTable.keys[p2].rect)[1].color, palette::DimTextColor);
    EXPECT_EQ(face(p1).corner, 8);
    // A slot that was never defined and a value of 10 on a slot key are drawn alike, as a single
    // grey plus.
    for (int k : {empty, bogus}) {
        EXPECT_EQ(onlyText(k).text, u"+");
        EXPECT_EQ(onlyText(k).color, palette::DimTextColor);
        EXPECT_EQ(onlyText(k).font, fonts.labelFont);
    }

    recording.slotDeleteMode = true;
    paint();
    // Delete mode overrides both lines' usual colours, the white name as well as the grey
    // combination.
    for (const auto& op : textsIn(keyTable.keys[p2].rect)) EXPECT_EQ(op.color, palette::AlertTextColor);
}

TEST_F(RenderTest, BannerPromptsForRecordingAndNaming) {
    int banner = key(u"", Banner, 0, 0, 0, 0, BannerRow);
    // Slots count from 0 in the program and from 1 on the screen, so slot 9 is announced as REC
    // 10.
    app.recordingSlot = 9;
    paint();
    EXPECT_EQ(onlyText(banner).text, u"\u25CF REC 10: tap modifiers+key (SC cancels)");
    EXPECT_EQ(onlyText(banner).color, palette::AlertTextColor);
    EXPECT_EQ(onlyText(banner).font, fonts.labelFont);

    // The name prompt shows what was recorded.
    recording.namingMode = true;
    recording.recordedMask = MASK_CTRL | MASK_ALT;
    recording.recordedVk = vk::DELETE_;
    u16copy(recording.nameBuffer, SLOT_NAME_UNITS, u"Mute");
    // The slot is still being recorded; namingMode alone changes the wording and turns the colour
    // from alert to white. The combination is built from the recorded mask and key, and the name
    // from nameBuffer as typed so far.
    paint();
    EXPECT_EQ(onlyText(banner).text, u"Name for Ctrl+Alt+Del: Mute (Enter saves, Esc cancels)");
    EXPECT_EQ(onlyText(banner).color, palette::White);
}

// ------------------------------------------------------ frame and popup

TEST_F(RenderTest, BackgroundBandAndToolbarComeFirst) {
    app.scale = 1.5f;
    // The window is 720 by 416 times 1.5, in step with the scale set above. The background has to
    // reach these edges, and the band beneath the toolbar ends at 45.
    fake::ownRect = Rect{0, 0, 1080, 624};
    ToolbarButton& close = toolbarButtons[5];
    close = ToolbarButton{4, u"\u2715", Rect{1014, 3, 1074, 42}, 40, 1, 0};
    ToolbarButton& gear = toolbarButtons[6];
    gear = ToolbarButton{5, u"\u2699", Rect{6, 3, 60, 42}, 36, 1, 1};
    // The number added is the button's first field, not its place in the array. gear has 5 there
    // but sits at index 6, while close sits at index 5 with a 4. The pressed colour is therefore
    // expected on the second face, which is gear's.
    pointer.pressedTarget = PRESSED_TOOLBAR + 5;

    paint();
    ASSERT_GE(fake::drawOps.size(), 2u);
    EXPECT_EQ(fake::drawOps[0].op, "fill");
    EXPECT_EQ(fake::drawOps[0].color, palette::Background);
    EXPECT_EQ(fake::drawOps[0].rect.right, 1080);
    EXPECT_EQ(fake::drawOps[0].rect.bottom, 624);
    EXPECT_EQ(fake::drawOps[1].op, "fill");
    EXPECT_EQ(fake::drawOps[1].color, palette::BandColor);
    EXPECT_EQ(fake::drawOps[1].rect.bottom, 45);

    std::vector<fake::DrawOp> rounds;
    for (const auto& op : fake::drawOps)
        if (op.op == "round") rounds.push_back(op);
    ASSERT_EQ(rounds.size(), 2u); // hidden buttons are not drawn
    EXPECT_EQ(rounds[0].color, palette::FuncKeyColor);
    EXPECT_EQ(rounds[1].color, palette::PressedColor);
    auto t = fake::texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, u"\u2715");
    EXPECT_EQ(t[0].font, fonts.toolbarFont);
    EXPECT_EQ(t[0].color, palette::White);
}

// Only the half a release would type looks selected: the key's own
// character until the pointer rests on the alternate.
TEST_F(RenderTest, PopupHalvesFollowTheHoverAndAreDrawnLast) {
    int k = key(u"e", Char, 0, 0, u'e', u'E');
    pointer.popupKey = k;
    // The two halves are 52 pixels wide each and meet at 152, filling the bounds exactly.
    pointer.popupBounds = Rect{100, 40, 204, 92};
    pointer.popupBaseRect = Rect{100, 40, 152, 92};
    pointer.popupAltRect = Rect{152, 40, 204, 92};
    pointer.popupBaseChar = u'e';
    pointer.popupAltChar = u'\u00E9';

    struct Case {
        int hover;
        plat::Color baseFace, baseText, altFace, altText;
    } cases[] = {
        {-1, palette::LatchedColor, palette::Black, palette::FuncKeyColor, palette::White},
        {0, palette::LatchedColor, palette::Black, palette::FuncKeyColor, palette::White},
        {1, palette::FuncKeyColor, palette::White, palette::LatchedColor, palette::Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hover);
        pointer.popupHover = c.hover;
        paint();
        const auto& ops = fake::drawOps;
        ASSERT_GE(ops.size(), 4u);
        // The popup is the last four operations: face and text of the base half, then face and
        // text of the alternate. Counting from the end also proves that nothing is painted over
        // it.
        const auto& baseFace = ops[ops.size() - 4];
        const auto& baseText = ops[ops.size() - 3];
        const auto& altFace = ops[ops.size() - 2];
        const auto& altText = ops[ops.size() - 1];
        EXPECT_EQ(baseFace.color, c.baseFace);
        EXPECT_EQ(baseText.text, u"e");
        EXPECT_EQ(baseText.color, c.baseText);
        EXPECT_EQ(baseText.font, fonts.labelFont);
        EXPECT_EQ(altFace.color, c.altFace);
        EXPECT_EQ(altText.text, u"\u00E9");
        EXPECT_EQ(altText.color, c.altText);
    }

    // Empty bounds alone mean that no popup is open; popupKey still names the key. The check looks
    // for the accented letter, because a plain e is also the key's own label.
    pointer.popupBounds = Rect{};
    paint();
    for (const auto& op : fake::texts()) EXPECT_NE(op.text, u"\u00E9");
}

// A paint of every kind leaves no object behind and deletes nothing it did not create.
TEST_F(RenderTest, APaintDeletesEveryObjectItCreates) {
    // All the buttons share one rectangle, which does no harm here: this test counts objects and
    // does not look at positions.
    for (ToolbarButton& b : toolbarButtons) b = ToolbarButton{1, u"Fn", Rect{449, 3, 489, 27}, 40, 1, 0};
    loadTestWords(0, "aku\n");
    key(u"Shift", Modifier, 0, Shift);
    key(u"1", Char, 0, 0, u'1', u'!');
    key(u"Caps", CapsLock);
    key(u"", Suggestion, 0, 0, 0, 0, SuggestionRow);
    key(u"", Banner, 0, 0, 0, 0, BannerRow);
    app.recordingSlot = 1;
    int k = key(u"e", Char, 0, 0, u'e', u'E');
    pointer.popupKey = k;
    pointer.popupBounds = pointer.popupBaseRect = pointer.popupAltRect = Rect{0, 0, 50, 50};
    // The fonts from SetUp are alive already, so they belong to the starting set. The counters
    // keep running across paints, which is why differences are compared and not totals.
    auto before = fake::gdiLive;
    int created = fake::gdiCreated, deleted = fake::gdiDeleted;

    paint();
    // Keeps the next check from passing on 0 equal to 0 when nothing was painted.
    EXPECT_GT(fake::gdiCreated - created, 0);
    EXPECT_EQ(fake::gdiCreated - created, fake::gdiDeleted - deleted);
    EXPECT_EQ(fake::gdiBadDeletes, 0);
    // Equal counts could hide one object leaked and another wrongly deleted; comparing the sets of
    // live handles shows that the very same objects remain.
    EXPECT_EQ(fake::gdiLive, before);
    EXPECT_EQ(fake::paintsOpen, 0);

    // The clipboard panel, with a pinned picture and a pinned text.
    app.view = View::ClipboardPanel;
    clips.clipEntries[0] = ClipEntry{1, nullptr, fake::makeBitmap(40, 30), 40, 30, 1};
    clipText(1, u"x", 1);
    clips.clipCount = 2;
    for (int t = 0; t < 5; ++t) key(u"", ClipTile, t, 0, 0, 0, ClipTileRow + t);
    // The starting values are taken again because the bitmap made for the history entry was
    // created after the first ones, and it must not count as the paint's own.
    before = fake::gdiLive;
    created = fake::gdiCreated;
    deleted = fake::gdiDeleted;
    paint();
    EXPECT_EQ(fake::gdiCreated - created, fake::gdiDeleted - deleted);
    EXPECT_EQ(fake::gdiBadDeletes, 0);
    EXPECT_EQ(fake::gdiLive, before);
}

// ---------------------------------------------------------------- fonts

// One text size rule: on every display the text of the panels, prompts and
// tiles is the keys' own, 16 pixels at 96 DPI grown with the display, and text
// that starts at a tile's edge keeps the keys' padding from it.
TEST_F(RenderTest, PanelPromptAndTileTextFollowTheKeysSizeAtEveryDpi) {
    // Undoes the hiding done in SetUp, so that the real layout pass below works with the toolbar
    // as the program defines it.
    std::memcpy(toolbarButtons, savedToolbar, sizeof savedToolbar);
    clipText(0, u"Meeting notes: room 4B at 10");
    clips.clipEntries[1] = ClipEntry{1, nullptr, fake::makeBitmap(64, 40), 64, 40, 0};
    clips.clipCount = 2;
    shortcutSlots[0] = ShortcutSlot{1, int32_t(MASK_CTRL), 'Z', u"Undo", 0};
    // Heights and padding grow by dpi / 96: at 144 that is 16 x 1.5 = 24 and 6 x 1.5 = 9.
    struct Case { int dpi, height, padding; } cases[] = {{96, 16, 6}, {144, 24, 9}, {192, 32, 12}};
    // Each entry names a view, the slot being recorded (-1 for none) and the kinds of key to check
    // there. The kinds are a bit set, with bit n standing for the kind whose value is n.
    struct View_ { View view; int recording; int kinds; } views[] = {
        {View::QuickRow, -1, 1 << Combo},
        {View::ClipboardPanel, -1, 1 << ClipTile | 1 << PanelCommand},
        {View::ShortcutPanel, -1, 1 << SlotKey | 1 << PanelCommand},
        {View::Keys, 2, 1 << Banner}, // recording: the panel closes for the banner
    };
    for (const Case& c : cases) {
        app.dpi = c.dpi;
        // Fonts are made for one DPI, so they must be recreated after app.dpi changes and before
        // the layout and the paint that use them.
        createFonts();
        EXPECT_EQ(keyTextHeight(), c.height);
        EXPECT_EQ(keyTextPadding(), c.padding);
        for (const View_& v : views) {
            SCOPED_TRACE(std::to_string(c.dpi) + " dpi, view " + std::to_string(int(v.view)));
            app.view = v.view;
            app.recordingSlot = v.recording;
            // The table depends on the view and on recording, so it is rebuilt after both are set,
            // then laid out, then painted. Key indices from an earlier round no longer apply.
            buildKeyTable();
            layoutSurface(int(720 * c.dpi / 96), int(416 * c.dpi / 96));
            paint();
            int checked = 0;
            for (int i = 0; i < keyTable.keyCount; ++i) {
                const KeyRecord& k = keyTable.keys[i];
                // The shift binds tighter than the &, so this tests the bit of the key's kind.
                // Keys that are hidden or were given no space are skipped, as they draw nothing to
                // measure.
                if (!(v.kinds & 1 << k.kind) || !isClassVisible(k.rowClass) || plat::rectEmpty(k.rect)) continue;
                for (const auto& op : textsIn(k.rect)) {
                    if (op.text == u"PIN") continue; // the badge, not the tile's text
                    ++checked;
                    // In GDI a negative font height asks for the height of the characters without
                    // the line's internal leading, hence the minus sign.
                    EXPECT_EQ(fake::fontHeights[op.font], -c.height) << std::string(op.text.begin(), op.text.end());
                    if (!(op.format & plat::TEXT_CENTER)) EXPECT_GE(op.rect.left, k.rect.left + c.padding);
                }
            }
            // Fails if a view had no matching visible text, in which case the loop would have
            // compared nothing.
            EXPECT_GT(checked, 0);
        }
    }
    app.recordingSlot = -1;
}

TEST_F(RenderTest, FontHeightsByScaleAndCompactMode) {
    // Sizes are multiplied by the scale, and in compact mode by 0.9 as well, with fractions cut
    // off. At 0.75 compact the label is 16 x 0.75 x 0.9 = 10.8, so 10, and the emoji 17.55, so 17.
    // The toolbar font ignores compact mode: 13 x 0.75 = 9.75 gives 9.
    struct Case {
        float scale;
        int compact;
        int label, small, toolbar, emoji;
    } cases[] = {
        {1.0f, 0, -16, -10, -13, -26},
        {1.0f, 1, -14, -9, -13, -23}, // 10 x 0.9 is 9 in float arithmetic
        {1.5f, 0, -24, -15, -19, -39},
        {0.75f, 1, -10, -6, -9, -17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        app.scale = c.scale;
        app.compactMode = c.compact;
        createFonts();
        EXPECT_EQ(fake::fontHeights[fonts.labelFont], c.label);
        EXPECT_EQ(fake::fontHeights[fonts.smallFont], c.small);
        EXPECT_EQ(fake::fontHeights[fonts.toolbarFont], c.toolbar);
        EXPECT_EQ(fake::fontHeights[fonts.emojiFont], c.emoji); // the emoji grow with the keys
        // There are four fonts, and createFonts() runs again in each round, so a count still at
        // four shows that it deletes the previous set.
        EXPECT_EQ(fake::gdiLive.size(), 4u); // the old fonts are gone
    }
    resetFonts();
    EXPECT_TRUE(fake::gdiLive.empty());
    // The handle is cleared as well as deleted, so nothing can later select or delete a font that
    // no longer exists.
    EXPECT_EQ(fonts.labelFont, nullptr);
    EXPECT_EQ(fake::gdiBadDeletes, 0);
}

} // namespace
