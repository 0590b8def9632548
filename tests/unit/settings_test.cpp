// The settings key: what each stored value reads back as, and what a save writes.
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/settings.h"
#include "app/state.h"
#include "input/inject.h"
#include "platform/keys.h"
#include "shortcuts/slots.h"
#include "tests/fake/fixture.h"

using SettingsTest = ProgramTest;

// Returns the in-memory bytes of the UTF-16 text, two per unit, so u"Copy" gives 8 bytes. No
// terminator is added: a case that wants one appends std::u16string(1, 0), which is what lets the
// name cases tell terminated data from unterminated data.
static std::vector<uint8_t> units(const std::u16string& s) {
    std::vector<uint8_t> b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

// Nothing is put into the fake registry here, so whatever is read after the load is what the
// program state held before it.
TEST_F(SettingsTest, MissingKeyKeepsEveryDefault) {
    shortcutSlots[2].inUse = 1; // loading without a key leaves the slots alone
    loadSettings();
    EXPECT_EQ(app.scale, 1.0f);
    EXPECT_EQ(app.opacity, 245);
    EXPECT_EQ(app.showFnRow, 1);
    EXPECT_EQ(app.hasSavedPosition, 0);
    EXPECT_EQ(shortcutSlots[2].inUse, 1);
}

TEST_F(SettingsTest, StoredNumbersAreClampedOrFoldedOnReading) {
    // The stored value is unsigned, as a DWORD is, so -5 has to be written 0xFFFFFFFB. The reader
    // is a function because the field must be looked at after the load, not when the table is
    // built. A double holds floats, flags and combined numbers in one column; the comparison is
    // exact, which is why 1.2f keeps its suffix while 0.75 and 1.5, exact in binary, need none.
    struct Case { const char16_t* name; uint32_t stored; std::function<double()> read; double expected; };
    // Scale is stored in per cent and held to 75..150, opacity to 102..255. A switch turns any
    // nonzero number into 1, but Lang does not: 2 becomes 0. The hover and scan rows pack the
    // switch and the time into one number, so 1250 ms switched on reads 1 * 10000 + 1250 = 11250,
    // and switched off with the default time reads 1000. Out of range at the top differs by value:
    // 0xFFFFFFFB goes to the lowest scale, 0xFFFFFFFF to the longest hover time.
    const Case cases[] = {
        {u"Scale",   70,          [] { return app.scale; },          0.75},
        {u"Scale",   155,         [] { return app.scale; },          1.5},
        {u"Scale",   0,           [] { return app.scale; },          0.75},
        {u"Scale",   0xFFFFFFFB,  [] { return app.scale; },          0.75},  // -5
        {u"Scale",   120,         [] { return app.scale; },          1.2f},
        {u"Opacity", 50,          [] { return app.opacity; },        102},
        {u"Opacity", 300,         [] { return app.opacity; },        255},
        {u"Opacity", 102,         [] { return app.opacity; },        102},
        {u"Opacity", 180,         [] { return app.opacity; },        180},
        {u"Lang",    2,           [] { return app.language; },       0},
        {u"Lang",    1,           [] { return app.language; },       1},
        {u"ShowFn",  7,           [] { return app.showFnRow; },      1},
        {u"ShowFn",  0,           [] { return app.showFnRow; },      0},
        {u"Compact", 7,           [] { return app.compactMode; },    1},
        {u"Predict", 0,           [] { return app.predictEnabled; }, 0},
        {u"PinBar",  0,           [] { return app.pinBarEnabled; },  0},
        {u"Learn",   0,           [] { return app.learnEnabled; },   0},
        {u"Learn",   9,           [] { return app.learnEnabled; },   1},
        {u"AutoCaps", 1,          [] { return app.autoCapsEnabled; }, 1},
        {u"AutoCaps", 0,          [] { return app.autoCapsEnabled; }, 0},
        {u"Mixed",   0,           [] { return app.mixedEnabled; },   0},
        {u"Mixed",   5,           [] { return app.mixedEnabled; },   1},
        {u"Glide",   0,           [] { return app.glideEnabled; },   0},
        {u"Glide",   3,           [] { return app.glideEnabled; },   1},
        // 0 is off with the default time; a time switches on, pulled into
        // 0.5..3 s, also when it reads as negative.
        {u"HoverMs", 0,           [] { return app.hoverEnabled * 10000 + app.hoverDwellMs; }, 1000},
        {u"HoverMs", 1,           [] { return app.hoverEnabled * 10000 + app.hoverDwellMs; }, 10500},
        {u"HoverMs", 1250,        [] { return app.hoverEnabled * 10000 + app.hoverDwellMs; }, 11250},
        {u"HoverMs", 60000,       [] { return app.hoverEnabled * 10000 + app.hoverDwellMs; }, 13000},
        {u"HoverMs", 0xFFFFFFFF,  [] { return app.hoverEnabled * 10000 + app.hoverDwellMs; }, 13000},
        {u"ScanMs",  0,           [] { return app.scanEnabled * 10000 + app.scanStepMs; },    1000},
        {u"ScanMs",  200,         [] { return app.scanEnabled * 10000 + app.scanStepMs; },    10500},
        {u"ScanMs",  3000,        [] { return app.scanEnabled * 10000 + app.scanStepMs; },    13000},
        // A switch key is a keyboard key; the mouse buttons and beyond 254 mean a click.
        {u"ScanKey", 0x7B,        [] { return app.scanKey; },        0x7B},
        {u"ScanKey", 1,           [] { return app.scanKey; },        0},
        {u"ScanKey", 255,         [] { return app.scanKey; },        0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state, or the value stored by the row before would still
        // be there and be loaded too.
        resetProgramState();
        fake::regSetDword(c.name, c.stored);
        loadSettings();
        // The value's name is narrowed to char for the failure message; that works because the
        // names are plain ASCII.
        EXPECT_EQ(c.read(), c.expected) << std::string(c.name, c.name + std::u16string(c.name).size())
                                        << " = " << c.stored;
    }
}

// A value counts only with both the right type and the right size. The text "150" is not parsed
// into 1.5, and the eight-byte value is not read by its first four bytes, which would give 200;
// both settings stay at their defaults.
TEST_F(SettingsTest, NumbersOfTheWrongShapeCountAsAbsent) {
    fake::regSetString(u"Scale", u"150");
    fake::regSetRaw(u"Opacity", plat::REGTYPE_DWORD, {200, 0, 0, 0, 0, 0, 0, 0}); // larger than 4 bytes
    loadSettings();
    EXPECT_EQ(app.scale, 1.0f);
    EXPECT_EQ(app.opacity, 245);
}

// A name that cannot be used is replaced by a label built from the slot's mask and key, here
// C+A+A, so that label in the expected column means the stored name was refused.
TEST_F(SettingsTest, SlotNamesAreTerminatedAndCutToNineUnits) {
    struct Case { const char* what; uint32_t type; std::vector<uint8_t> data; std::u16string name; };
    // The limit lies at 32 bytes of data: 15 units with a NUL and 16 without one both fit and are
    // cut to nine units, while 16 with a NUL make 34 bytes and are refused as a whole. No data at
    // all is refused, but a lone NUL is a stored empty name and stays empty. The text ends at the
    // first NUL, and an odd last byte is dropped.
    const Case cases[] = {
        {"no data",            plat::REGTYPE_SZ,    {},                                    u"C+A+A"},
        {"empty with NUL",     plat::REGTYPE_SZ,    {0, 0},                                u""},
        {"9 units",            plat::REGTYPE_SZ,    units(u"Nine12345" + std::u16string(1, 0)), u"Nine12345"},
        {"12 units",           plat::REGTYPE_SZ,    units(u"TwelveUnits!" + std::u16string(1, 0)), u"TwelveUni"},
        {"15 units and NUL",   plat::REGTYPE_SZ,    units(u"FifteenUnitsXYZ" + std::u16string(1, 0)), u"FifteenUn"},
        {"16 units and NUL",   plat::REGTYPE_SZ,    units(u"SixteenUnitsWXYZ" + std::u16string(1, 0)), u"C+A+A"},
        {"16 units, no NUL",   plat::REGTYPE_SZ,    units(u"SixteenUnitsWXYZ"),            u"SixteenUn"},
        {"short, no NUL",      plat::REGTYPE_SZ,    units(u"Copy"),                        u"Copy"},
        {"NUL inside",         plat::REGTYPE_SZ,    units(u"Ab" + std::u16string(1, 0) + u"cd"), u"Ab"},
        {"odd size",           plat::REGTYPE_SZ,    {'Z', 0, 'Q'},                         u"Z"},
        {"wrong type",         plat::REGTYPE_DWORD, {1, 0, 0, 0},                          u"C+A+A"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        fake::regSetDword(u"SC0M", 2 | 4 | 0x30); // only the low four bits are a mask
        fake::regSetDword(u"SC0V", 'A');
        fake::regSetRaw(u"SC0N", c.type, c.data);
        loadSettings();
        EXPECT_EQ(shortcutSlots[0].inUse, 1) << c.what;
        // The stored mask is 0x36, and 0x36 & 15 = 6.
        EXPECT_EQ(shortcutSlots[0].mask, 6) << c.what;
        EXPECT_EQ(std::u16string(shortcutSlots[0].name), c.name) << c.what;
    }
}

TEST_F(SettingsTest, SlotWithoutUsableKeyStaysEmptyAndIgnoresItsNameAndPin) {
    // Usable keys run from 1 to 254. 0x141 is in the list because its low byte is 0x41, the letter
    // A: a load that cut the number to a byte before checking it would accept the slot.
    const uint32_t rejected[] = {0, 255, 0xFFFFFFFF, 0x141};
    for (uint32_t v : rejected) {
        resetProgramState();
        fake::regSetDword(u"SC4M", 8);
        fake::regSetDword(u"SC4V", v);
        fake::regSetString(u"SC4N", u"Lock");
        fake::regSetDword(u"SC4S", 1);
        loadSettings();
        const ShortcutSlot& s = shortcutSlots[4];
        EXPECT_EQ(s.inUse, 0) << v;
        EXPECT_EQ(s.vk, 0) << v;
        EXPECT_EQ(s.name[0], 0) << v;
        EXPECT_EQ(s.pinned, 0) << v;
        EXPECT_EQ(s.mask, 8) << v; // kept and written back, without effect
    }
    // The highest key that is accepted. With neither mask nor name stored, the label comes from
    // the key alone, 254 being FE in hexadecimal.
    resetProgramState();
    fake::regSetDword(u"SC9V", 254);
    loadSettings();
    EXPECT_EQ(shortcutSlots[9].inUse, 1);
    EXPECT_EQ(std::u16string(shortcutSlots[9].name), u"FE");
}

// The limit counts filled slots only. Slot 0 has a pin but no key and uses up no place, so 1, 4
// and 6 take the three and 8 loses its pin.
TEST_F(SettingsTest, AtMostThreeSlotsStayPinnedTheLowestNumbered) {
    for (int n : {0, 1, 4, 6, 8}) {
        std::u16string p = u"SC" + std::u16string(1, char16_t(u'0' + n));
        if (n != 0) fake::regSetDword(p + u"V", 'A' + n); // slot 0 is pinned but empty
        fake::regSetDword(p + u"S", 1);
    }
    loadSettings();
    EXPECT_EQ(shortcutSlots[1].pinned, 1);
    EXPECT_EQ(shortcutSlots[4].pinned, 1);
    EXPECT_EQ(shortcutSlots[6].pinned, 1);
    EXPECT_EQ(shortcutSlots[8].pinned, 0);
    EXPECT_EQ(pinnedSlotCount(), 3);
    // The dropped pin must also be gone from the registry after a save, or the stored settings
    // would still name four filled, pinned slots.
    saveSettings();
    // Starts at a number that is neither pin state, so a read that leaves it untouched cannot pass
    // for a stored 0.
    uint32_t v = 9;
    ASSERT_TRUE(fake::regDword(u"SC8S", &v));
    EXPECT_EQ(v, 0u);
}

// Coordinates are stored as unsigned DWORDs and read back as signed: -1500 is stored as
// 0xFFFFFA24. Negative ones are ordinary, since a screen to the left of the primary one has them.
TEST_F(SettingsTest, PositionNeedsBothCoordinatesAndKeepsItsSign) {
    fake::regSetDword(u"X", uint32_t(-1500));
    loadSettings();
    EXPECT_EQ(app.hasSavedPosition, 0);

    // Without this reset the X from above would still be stored and would pair up with the Y
    // below.
    resetProgramState();
    fake::regSetDword(u"Y", 300);
    loadSettings();
    EXPECT_EQ(app.hasSavedPosition, 0);

    resetProgramState();
    fake::regSetDword(u"X", uint32_t(-1500));
    fake::regSetDword(u"Y", 300);
    loadSettings();
    EXPECT_EQ(app.hasSavedPosition, 1);
    EXPECT_EQ(app.savedX, -1500);
    EXPECT_EQ(app.savedY, 300);
}

// Checks a save from both sides: first the exact sequence and types of the writes, then what a
// load in a fresh state makes of them. The order matters because a save can be cut short at any
// write.
TEST_F(SettingsTest, SaveWritesTheWholeSetInOrderAndLoadsBackTheSame) {
    app.scale = 0.7f; // below the load limit: stored as is, read back clamped
    app.opacity = 130;
    app.compactMode = 1;
    app.showFnRow = 7;
    app.language = 1;
    app.bigramEnabled = 0;
    shortcutSlots[3] = ShortcutSlot{1, 8, 'L', u"Lock", 1};
    // An empty slot that still has a mask: the mask is saved and the key is stored as 0.
    shortcutSlots[5] = ShortcutSlot{0, 2, 0, u"", 0};
    shortcutSlots[5].mask = 2;
    // The position is written only for a window that exists, so one is registered with the fake;
    // its left and top edges, -600 and 120, become X and Y.
    app.mainWindow = fake::addWindow(u"Quillpane", 1, 10);
    fake::ownWindow = app.mainWindow;
    fake::ownRect = plat::Rect{-600, 120, 120, 400};
    saveSettings();

    std::vector<std::u16string> order = {u"Scale", u"Opacity", u"Compact", u"ShowFn", u"Lang",
                                         u"Predict", u"Autocorrect", u"Highlight", u"Bigram", u"PinBar",
                                         u"Learn", u"AutoCaps", u"Mixed", u"EmojiSuggest", u"HoverMs", u"ScanMs", u"ScanKey", u"Glide"};
    // A slot's key is cleared first and, when the slot is filled, written again last.
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        for (char16_t s : {u'V', u'M', u'N', u'S'})
            order.push_back(u"SC" + std::u16string(1, char16_t(u'0' + n)) + std::u16string(1, s));
        if (n == 3) order.push_back(u"SC3V");
    }
    for (const char16_t* name : {u"AutoShow", u"AutoShowInput", u"Dock", u"HotKey"}) order.push_back(name);
    order.push_back(u"X");
    order.push_back(u"Y");
    EXPECT_EQ(fake::regWriteOrder, order);
    // The map holds each value once, however often it was written. Slot names, four characters
    // ending in N, are the only text values; all others are numbers.
    for (const auto& [name, value] : fake::registry) {
        bool isName = name.size() == 4 && name[3] == u'N';
        EXPECT_EQ(value.type, isName ? plat::REGTYPE_SZ : plat::REGTYPE_DWORD);
    }

    uint32_t v = 0;
    // 0.7 is written as 70, below the 75 that a load allows: the clamping is done on reading, not
    // on saving.
    fake::regDword(u"Scale", &v);   EXPECT_EQ(v, 70u);
    fake::regDword(u"ShowFn", &v);  EXPECT_EQ(v, 1u);
    // -600 as an unsigned DWORD.
    fake::regDword(u"X", &v);       EXPECT_EQ(v, 0xFFFFFDA8u);
    fake::regDword(u"SC5M", &v);    EXPECT_EQ(v, 2u);
    fake::regDword(u"SC5V", &v);    EXPECT_EQ(v, 0u);
    EXPECT_EQ(fake::registry[u"SC3N"].data, units(u"Lock" + std::u16string(1, 0)));
    // An empty name is stored as a lone NUL, not as no data, because a load answers no data with
    // the generated label.
    EXPECT_EQ(fake::registry[u"SC5N"].data, (std::vector<uint8_t>{0, 0}));

    // The reset empties the fake registry, so the stored values are copied out first and put back
    // after it. Assigning the map does not mark the key as existing; the flag has to be set
    // separately.
    auto stored = fake::registry;
    resetProgramState();
    fake::registry = stored;
    fake::regKeyExists = true;
    loadSettings();
    EXPECT_EQ(app.scale, 0.75f);
    EXPECT_EQ(app.opacity, 130);
    EXPECT_EQ(app.compactMode, 1);
    EXPECT_EQ(app.showFnRow, 1);
    EXPECT_EQ(app.language, 1);
    EXPECT_EQ(app.bigramEnabled, 0);
    EXPECT_EQ(app.predictEnabled, 1);
    EXPECT_EQ(app.savedX, -600);
    EXPECT_EQ(app.savedY, 120);
    EXPECT_EQ(app.hasSavedPosition, 1);
    EXPECT_EQ(shortcutSlots[3].inUse, 1);
    EXPECT_EQ(shortcutSlots[3].mask, 8);
    EXPECT_EQ(shortcutSlots[3].vk, 'L');
    EXPECT_EQ(std::u16string(shortcutSlots[3].name), u"Lock");
    EXPECT_EQ(shortcutSlots[3].pinned, 1);
    EXPECT_EQ(shortcutSlots[5].inUse, 0);
}

TEST_F(SettingsTest, SaveWithoutAWindowLeavesThePositionOut) {
    app.mainWindow = reinterpret_cast<plat::Window>(0x4444); // destroyed: isWindow refuses it
    saveSettings();
    EXPECT_EQ(fake::registry.count(u"X"), 0u);
    EXPECT_EQ(fake::registry.count(u"Y"), 0u);
    // 18 single settings, four values for each of ten slots and the four that follow them: 18 + 40
    // + 4 = 62. No slot is filled, so no key is written a second time.
    EXPECT_EQ(fake::regWriteOrder.size(), 62u);

    resetProgramState();
    // When the key cannot be created, the save gives up before its first write.
    fake::regCreateFails = true;
    saveSettings();
    EXPECT_TRUE(fake::regWriteOrder.empty());
}

// A save that stops after any number of writes (the process killed) leaves
// every slot as it was, as it was being saved, or empty: never the key of one
// combination with the modifiers, name or pin of another.
TEST_F(SettingsTest, SaveCutShortLeavesEachSlotOldNewOrEmpty) {
    constexpr int SLOTS = 5;
    const ShortcutSlot before[SLOTS] = {
        {1, MASK_CTRL, 'C', u"Copy", 1},
        {1, MASK_WIN, 'L', u"Lock", 1},
        {0, 0, 0, u"", 0},
        {1, MASK_CTRL, 'S', u"Save", 0},
        {1, MASK_CTRL, 'Z', u"Undo", 0},
    };
    const ShortcutSlot after[SLOTS] = {
        {1, MASK_ALT | MASK_SHIFT, vk::ESCAPE, u"Quit", 0}, // everything changes
        {0, 0, 0, u"", 0},                                  // deleted
        {1, MASK_CTRL | MASK_SHIFT, vk::ESCAPE, u"Tasks", 1}, // recorded into an empty slot
        {1, MASK_CTRL, 'S', u"Save", 0},                     // unchanged
        {1, MASK_CTRL | MASK_SHIFT, 'Z', u"Redo", 1},        // the same key, other modifiers
    };
    // Names are compared as text, up to their NUL.
    auto same = [](const ShortcutSlot& a, const ShortcutSlot& b) {
        return a.inUse == b.inUse && a.mask == b.mask && a.vk == b.vk && a.pinned == b.pinned &&
               std::u16string(a.name) == std::u16string(b.name);
    };
    // The mask is left out on purpose: a slot without a key may keep one, and it has no effect.
    auto isEmpty = [](const ShortcutSlot& s) {
        return !s.inUse && s.vk == 0 && s.pinned == 0 && s.name[0] == 0;
    };
    // Stands for a new start of the program: memory is reset, and only what was stored comes back.
    auto reopen = [](const std::map<std::u16string, fake::RegValue>& stored) {
        resetProgramState();
        fake::registry = stored;
        fake::regKeyExists = true;
    };

    for (int i = 0; i < SLOTS; ++i) shortcutSlots[i] = before[i];
    saveSettings();
    const auto old = fake::registry;
    // Clears the log of the first save, so that the count below covers the second one alone.
    reopen(old);
    for (int i = 0; i < SLOTS; ++i) shortcutSlots[i] = after[i];
    saveSettings();
    const size_t total = fake::regWriteOrder.size();

    bool sawEmpty[SLOTS] = {};
    // Runs from no write at all to the complete save, both ends included, so every possible
    // stopping point is tried from the same old registry.
    for (size_t n = 0; n <= total; ++n) {
        reopen(old);
        for (int i = 0; i < SLOTS; ++i) shortcutSlots[i] = after[i];
        fake::regWritesLeft = int(n);
        saveSettings();
        // The explicit copy is needed: reopen takes a reference and resets the state before
        // assigning, so passing fake::registry itself would hand it a map that has just been
        // emptied.
        reopen(std::map<std::u16string, fake::RegValue>(fake::registry));
        loadSettings();
        for (int i = 0; i < SLOTS; ++i) {
            const ShortcutSlot& s = shortcutSlots[i];
            // Slot 4 shows why the key is cleared first. Undo on Ctrl+Z becomes Redo on
            // Ctrl+Shift+Z; if the key stayed in place, a stop right after the mask was written
            // would leave Ctrl+Shift+Z under the name Undo. With the key at 0, a load ignores name
            // and pin and the slot reads as empty.
            bool wasOld = same(s, before[i]), isNew = same(s, after[i]), empty = isEmpty(s);
            EXPECT_TRUE(wasOld || isNew || empty) << "slot " << i << " after " << n << " of " << total
                                                  << " writes: mask " << s.mask << ", key " << s.vk;
            // The two ends are stricter: with no write everything must still be old, and with all
            // of them everything must be new.
            if (n == 0) { EXPECT_TRUE(wasOld) << "slot " << i; }
            if (n == total) { EXPECT_TRUE(isNew) << "slot " << i; }
            sawEmpty[i] |= empty;
        }
    }
    // Slots 1 and 2 are empty in their new or old state anyway. The proof lies in 0, 3 and 4,
    // filled before and after, which can only read as empty if the save clears the key first, even
    // for the unchanged slot 3.
    for (int i : {0, 1, 2, 3, 4}) EXPECT_TRUE(sawEmpty[i]) << "slot " << i << " was never cleared first";
}

namespace {

// A plain TEST without the fixture, so it resets the state itself, before and after.
TEST(SettingsDefaults, OlderSettingsWithoutAutoCapsKeepTheCapitalsOn) {
    resetProgramState();
    app.autoCapsEnabled = KeyboardApp{}.autoCapsEnabled; // the shipped defaults, which the tests' reset turns off
    app.mixedEnabled = KeyboardApp{}.mixedEnabled;
    // One stored value makes this an existing key that lacks the newer ones, as opposed to no key
    // at all.
    fake::regSetDword(u"Predict", 0);
    loadSettings();
    EXPECT_EQ(app.autoCapsEnabled, 1);
    EXPECT_EQ(app.mixedEnabled, 1) << "both languages at once, also for settings saved before the switch";
    EXPECT_EQ(app.glideEnabled, 1) << "glide typing on, also for settings saved before its switch";
    EXPECT_EQ(app.predictEnabled, 0);
    resetProgramState();
}

} // namespace
