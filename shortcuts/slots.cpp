// The ten shortcut slots and the default names built from their combinations.
#include "shortcuts/slots.h"

#include "base/text.h"
#include "platform/keys.h"

// --------------------------------------------------------------- [tables]

// Prefix order of a default name: the order people say the modifiers in.
struct NamePrefix {
    uint32_t bit;
    const char16_t* text;
};
// Row order decides the name, not the values of the bits: Ctrl and Shift together read "C+S+"
// whichever was pressed first.
static const NamePrefix namePrefixes[] = {
    // bit         text
    {MASK_CTRL,  u"C+"},
    {MASK_SHIFT, u"S+"},
    {MASK_ALT,   u"A+"},
    {MASK_WIN,   u"W+"},
};
static_assert(sizeof namePrefixes / sizeof namePrefixes[0] == 4);

// The same in full words, for showing a combination.
static const NamePrefix spelledPrefixes[] = {
    // bit         text
    {MASK_CTRL,  u"Ctrl+"},
    {MASK_SHIFT, u"Shift+"},
    {MASK_ALT,   u"Alt+"},
    {MASK_WIN,   u"Win+"},
};
static_assert(sizeof spelledPrefixes / sizeof spelledPrefixes[0] == 4);

// Short texts for the named keys that fit a 9-unit name.
struct KeyName {
    int vk;
    const char16_t* text;
};
static const KeyName keyNames[] = {
    // vk             text
    {vk::BACK,       u"Bksp"},
    {vk::TAB,        u"Tab"},
    {vk::RETURN,     u"Ent"},
    {vk::CAPITAL,    u"Caps"},
    {vk::ESCAPE,     u"Esc"},
    {vk::SPACE,      u"Spc"},
    {vk::PRIOR,      u"PgUp"},
    {vk::NEXT,       u"PgDn"},
    {vk::LEFT,       u"Lt"},
    {vk::UP,         u"Up"},
    {vk::RIGHT,      u"Rt"},
    {vk::DOWN,       u"Dn"},
    {vk::SNAPSHOT,   u"Prt"},
    {vk::DELETE_,    u"Del"},
    {vk::APPS,       u"Menu"},
    {vk::OEM_1,      u";"},
    {vk::OEM_PLUS,   u"="},
    {vk::OEM_COMMA,  u","},
    {vk::OEM_MINUS,  u"-"},
    {vk::OEM_PERIOD, u"."},
    {vk::OEM_2,      u"/"},
    {vk::OEM_3,      u"`"},
    {vk::OEM_4,      u"["},
    {vk::OEM_5,      u"\\"},
    {vk::OEM_6,      u"]"},
    {vk::OEM_7,      u"'"},
};
static_assert(sizeof keyNames / sizeof keyNames[0] == 26);

// ---------------------------------------------------------------- [state]

ShortcutSlot shortcutSlots[SHORTCUT_SLOT_COUNT];

// ----------------------------------------------------------------- [code]

static void appendKeyName(char16_t* out, int cap, int32_t key) {
    // Virtual-key codes of digits and letters equal their ASCII characters, so the code itself is
    // the text.
    if ((key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z')) {
        const char16_t one[2] = {char16_t(key), 0};
        u16append(out, cap, one);
        return;
    }
    // The function keys' codes run without a gap, so the distance from F1 gives the number: F1 + 4
    // becomes "F5".
    if (key >= vk::F1 && key <= vk::F12) {
        u16append(out, cap, u"F");
        u16appendInt(out, cap, key - vk::F1 + 1);
        return;
    }
    for (const KeyName& k : keyNames)
        if (k.vk == key) {
            u16append(out, cap, k.text);
            return;
        }
    // A key with no name shows the low byte of its code as two hex digits, so 0xAD reads "AD" and
    // the name is never empty.
    static const char16_t hexDigits[] = u"0123456789ABCDEF";
    const char16_t code[3] = {hexDigits[(key >> 4) & 0xF], hexDigits[key & 0xF], 0};
    u16append(out, cap, code);
}

void defaultShortcutName(uint32_t mask, int32_t key, char16_t out[SLOT_NAME_UNITS]) {
    char16_t full[32] = {}; // every prefix and the longest key name fit
    for (const NamePrefix& p : namePrefixes)
        if (mask & p.bit) u16append(full, 32, p.text);
    appendKeyName(full, 32, key);
    // The cut falls on the end, so modifiers survive before the key does. All four prefixes take 8
    // of the 9 units: "C+S+A+W+Del" is kept as "C+S+A+W+D".
    u16copy(out, SLOT_NAME_UNITS, full);
}

void shortcutCombination(uint32_t mask, int32_t key, char16_t* out, int cap) {
    if (cap <= 0) return;
    out[0] = 0;
    for (const NamePrefix& p : spelledPrefixes)
        if (mask & p.bit) u16append(out, cap, p.text);
    if (key) appendKeyName(out, cap, key);
}

// The range is checked before the array is read, so toggleSlotPin can pass on an index it hasn't
// checked. A slot marked in use but with key 0 has nothing to send and is refused too.
bool isSlotSendable(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return false;
    return shortcutSlots[slot].inUse != 0 && shortcutSlots[slot].vk != 0;
}

int32_t pinnedSlotCount() {
    int32_t count = 0;
    // A pin flag on a slot that can't be sent doesn't count towards the limit of three.
    for (int i = 0; i < SHORTCUT_SLOT_COUNT; ++i)
        if (isSlotSendable(i) && shortcutSlots[i].pinned) ++count;
    return count;
}

void resetShortcutSlots() {
    // The empty braces matter: the struct has no default values of its own, and they zero every
    // field, name and pin included.
    for (ShortcutSlot& s : shortcutSlots) s = ShortcutSlot{};
}
