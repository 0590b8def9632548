// Default names of shortcut slots and which slots count as pinned.
#include <string>

#include "input/inject.h"
#include "platform/keys.h"
#include "shortcuts/slots.h"
#include "tests/fake/fixture.h"

using SlotsTest = ProgramTest;

// Pins down the labels that shortcut slots get by default and the two questions asked about a
// slot, whether it counts as pinned and whether it can be sent. The first test feeds a table of
// modifier masks and key codes through defaultShortcutName into a local buffer. The second fills
// the global shortcutSlots array directly, queries it through pinnedSlotCount and isSlotSendable,
// then empties it with resetShortcutSlots.
TEST_F(SlotsTest, DefaultNamesFollowPrefixOrderAndKeyNames) {
    struct Case { uint32_t mask; int32_t vk; const char16_t* name; };
    // The prefixes come out as C, S, A, W however the mask is written.
    const Case cases[] = {
        {MASK_CTRL | MASK_SHIFT | MASK_ALT | MASK_WIN, vk::BACK, u"C+S+A+W+B"}, // cut to 9
        {MASK_WIN,                                     'L',      u"W+L"},
        {MASK_ALT,                                     vk::HOME, u"A+24"},      // no name: hex
        {MASK_CTRL,                                    0x7A,     u"C+F11"},
        {0,                                            vk::OEM_7, u"'"},
        {MASK_SHIFT | MASK_CTRL,                       '7',      u"C+S+7"},
        {0,                                            vk::F12,  u"F12"},
        {0,                                            vk::INSERT, u"2D"},
        {0,                                            vk::OEM_5, u"\\"},
        {MASK_SHIFT,                                   vk::RETURN, u"S+Ent"},
        {0,                                            0x1A5,    u"A5"},         // low 8 bits only
        {0,                                            'a',      u"61"},         // lower case is not a key
    };
    for (const Case& c : cases) {
        char16_t out[SLOT_NAME_UNITS];
        // Filling with a non-zero unit exposes a label written without its terminator.
        std::fill(out, out + SLOT_NAME_UNITS, u'#');
        defaultShortcutName(c.mask, c.vk, out);
        EXPECT_EQ(std::u16string(out), std::u16string(c.name)) << c.mask << " " << c.vk;
    }
}

TEST_F(SlotsTest, OnlySendablePinnedSlotsCount) {
    shortcutSlots[0] = ShortcutSlot{1, 2, 'C', u"Copy", 1};
    shortcutSlots[1] = ShortcutSlot{0, 2, 'V', u"", 1};   // pinned but empty
    shortcutSlots[2] = ShortcutSlot{1, 2, 0, u"", 1};     // in use without a key
    shortcutSlots[3] = ShortcutSlot{1, 8, 'L', u"W+L", 0};
    // Slots 1 and 2 carry the pinned flag but cannot be sent, and slot 3 can be sent but is not
    // pinned, which leaves slot 0.
    EXPECT_EQ(pinnedSlotCount(), 1);
    EXPECT_TRUE(isSlotSendable(0));
    EXPECT_FALSE(isSlotSendable(1));
    EXPECT_FALSE(isSlotSendable(2));
    EXPECT_TRUE(isSlotSendable(3));
    // An index outside the array is answered with false, at both ends.
    EXPECT_FALSE(isSlotSendable(-1));
    EXPECT_FALSE(isSlotSendable(SHORTCUT_SLOT_COUNT));
    resetShortcutSlots();
    EXPECT_EQ(pinnedSlotCount(), 0);
    EXPECT_EQ(shortcutSlots[0].name[0], 0);
}
