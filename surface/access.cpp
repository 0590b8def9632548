// The accessible elements of the current view and their names.
#include "surface/access.h"

#include "base/text.h"
#include "clipboard/history.h"
#include "emoji/panel.h"
#include "predict/suggest.h"
#include "shortcuts/slots.h"
#include "surface/render.h"
#include "surface/state.h"
#include "surface/view.h"

namespace {

// Labels drawn as symbols, said in words. A symbol can mean one thing on a
// key of its own and another on a panel, so commands are looked at first.
struct CommandName {
    Command command;
    const char16_t* name;
};
const CommandName commandNames[] = {
    // command                     name
    {Command::ToggleQuickRow,      u"Quick actions"},
    {Command::CloseKeyboard,       u"Close"},
    {Command::HideKeyboard,        u"Hide"},
    {Command::ToggleSettingsRow,   u"Settings"},
    {Command::OpacityDown,         u"Opacity down"},
    {Command::OpacityUp,           u"Opacity up"},
    {Command::TogglePinBar,        u"Pin bar"},
    {Command::FlipSettingsPage,    u"Back"},
    {Command::PreviousClipPage,    u"Previous page"},
    {Command::NextClipPage,        u"Next page"},
    {Command::ToggleSlotPinMode,   u"Pin slots"},
    {Command::StopScan,            u"Stop scanning"},
    {Command::ToggleEmojiPanel,    u"Emoji"},
    {Command::PreviousEmojiPage,   u"Previous page"},
    {Command::NextEmojiPage,       u"Next page"},
    {Command::ToggleEmojiSearch,   u"Search"},
    {Command::EraseSearchLetter,   u"Erase"},
};

// The emoji panel's tabs, and the skin tones as CLDR names them.
const char16_t* const TAB_NAMES[EMOJI_TAB_COUNT] = {
    u"Recently used", u"Smileys and emotion", u"People and body", u"Animals and nature",
    u"Food and drink", u"Travel and places",  u"Activities",      u"Objects",
    u"Symbols",       u"Flags",               u"Kaomoji",         u"Text symbols",
};
const char16_t* const TONE_NAMES[EMOJI_TONE_COUNT] = {
    u"no skin tone", u"light skin tone", u"medium-light skin tone", u"medium skin tone",
    u"medium-dark skin tone", u"dark skin tone",
};

// The unnamed namespace keeps this type apart from the global KeyName in shortcuts/slots.cpp,
// which has other fields.
struct KeyName {
    int32_t vk;
    const char16_t* name;
};
const KeyName keyNames[] = {
    // virtual key   name
    {vk::BACK,       u"Backspace"},
    {vk::TAB,        u"Tab"},
    {vk::RETURN,     u"Enter"},
    {vk::UP,         u"Up"},
    {vk::DOWN,       u"Down"},
    {vk::LEFT,       u"Left"},
    {vk::RIGHT,      u"Right"},
    {vk::APPS,       u"Menu"},
};

// Null means the command has no spoken name here, and the callers then fall back to the label as
// drawn.
const char16_t* commandName(Command c) {
    for (const CommandName& n : commandNames)
        if (n.command == c) return n.name;
    return nullptr;
}

// Looks at the virtual key first, then Shift, then the command. A virtual key without a row in
// keyNames goes on to the later checks, and null leaves the name to the key's label.
const char16_t* keyName(const KeyRecord& k) {
    if (k.kind == VirtualKey)
        for (const KeyName& n : keyNames)
            if (n.vk == k.value) return n.name;
    if (k.kind == ShiftCaps) return u"Shift";
    // Keys that send a combination share one command, so it can't tell them apart; their labels
    // do.
    if (k.command == Command::None || k.command == Command::SendCombination) return nullptr;
    // Words on a panel key name it already; only symbols need a name of their own.
    return k.label[0] > 0x7F ? commandName(k.command) : nullptr;
}

// The cap is tested before the unit is read, so text that fills its array without a NUL is not
// read past its end.
int boundedLength(const char16_t* s, int cap) {
    int n = 0;
    while (n < cap && s[n]) ++n;
    return n;
}

void setName(AccessElement& e, const char16_t* text, int length) {
    // At most 47 units are copied, leaving room for the NUL. Line breaks turn into spaces one for
    // one, so a CR LF pair gives two spaces and the length doesn't change.
    int n = length < ACCESS_NAME_UNITS - 1 ? length : ACCESS_NAME_UNITS - 1;
    for (int i = 0; i < n; ++i) e.name[i] = (text[i] == u'\r' || text[i] == u'\n') ? u' ' : text[i];
    e.name[n] = 0;
}

// An emoji's CLDR short name in English, with its tone when it has one.
bool entryName(int32_t entry, int32_t tone, AccessElement& e) {
    EmojiEntry en;
    if (!emojiEntry(entry, &en)) return false;
    char16_t text[ACCESS_NAME_UNITS];
    int32_t n = en.nameEnLength < ACCESS_NAME_UNITS - 1 ? en.nameEnLength : ACCESS_NAME_UNITS - 1;
    for (int32_t i = 0; i < n; ++i) text[i] = en.nameEn[i];
    text[n] = 0;
    if (en.toneMask && tone > 0 && tone < EMOJI_TONE_COUNT) {
        u16append(text, ACCESS_NAME_UNITS, u": ");
        u16append(text, ACCESS_NAME_UNITS, TONE_NAMES[tone]);
    }
    setName(e, text, u16len(text));
    return true;
}

// A tile's text, or its picture's size; false for an empty tile. The first
// tile of an empty history says that it is empty, as it shows.
bool clipName(const KeyRecord& k, AccessElement& e) {
    long long i = (long long)k.value + clips.clipboardPageOffset;
    if (clips.clipCount == 0 && k.value == 0) {
        setName(e, u"empty", 5);
        return true;
    }
    if (i < 0 || i >= clips.clipCount || i >= CLIP_HISTORY_CAPACITY) return false;
    const ClipEntry& c = clips.clipEntries[i];
    if (c.isPicture) {
        char16_t caption[40] = u"Picture ";
        u16appendInt(caption, 40, c.pictureWidth);
        u16append(caption, 40, u" by ");
        u16appendInt(caption, 40, c.pictureHeight);
        setName(e, caption, u16len(caption));
    } else {
        if (!c.text) return false;
        setName(e, c.text, boundedLength(c.text, ACCESS_NAME_UNITS - 1));
    }
    return true;
}

void slotName(const KeyRecord& k, AccessElement& e) {
    int32_t s = k.value;
    if (s >= 0 && s < SHORTCUT_SLOT_COUNT && shortcutSlots[s].inUse && shortcutSlots[s].name[0]) {
        setName(e, shortcutSlots[s].name, boundedLength(shortcutSlots[s].name, SLOT_NAME_UNITS));
        return;
    }
    // Slots are shown to the user counted from 1.
    char16_t text[24] = u"Empty slot ";
    // Widened before 1 is added, so even the largest slot value can't overflow.
    u16appendInt(text, 24, (long long)s + 1);
    setName(e, text, u16len(text));
}

// The keys that show a value under their name say it after the name: "Dwell 1.25 s".
void valueOf(const KeyRecord& k, AccessElement& e) {
    char16_t value[SLOT_NAME_UNITS + 8] = {};
    if (k.command == Command::CycleHoverDwell) timedSettingText(app.hoverDwellMs, value, SLOT_NAME_UNITS + 8);
    else if (k.command == Command::CycleScanInterval) timedSettingText(app.scanStepMs, value, SLOT_NAME_UNITS + 8);
    else if (k.command == Command::ChooseScanSwitch) scanSwitchText(value);
    else return;
    char16_t named[ACCESS_NAME_UNITS] = {};
    u16copy(named, ACCESS_NAME_UNITS, e.name);
    u16append(named, ACCESS_NAME_UNITS, u" ");
    u16append(named, ACCESS_NAME_UNITS, value);
    setName(e, named, u16len(named));
}

// Fills in the element's name and state; false for keys that show nothing to press.
bool describeKey(const KeyRecord& k, const AccessInput& in, AccessElement& e) {
    switch (k.kind) {
    case Banner: return false; // a prompt, not a control
    case Suggestion: {
        if (k.value < 0 || k.value >= SUGGESTION_COUNT) return false;
        const char16_t* word = suggestionTexts[k.value];
        int n = boundedLength(word, WORD_SLOT_UNITS - 1);
        if (n == 0) return false;
        setName(e, word, n);
        return true;
    }
    case ClipTile: return clipName(k, e);
    case EmojiKey: {
        int32_t entry = -1, tone = 0;
        return emojiOnSlot(k.value, &entry, &tone) && entryName(entry, tone, e);
    }
    case EmojiSuggestion: return suggestedEmoji >= 0 && entryName(suggestedEmoji, toneForEntry(suggestedEmoji), e);
    case EmojiTabKey:
        if (k.value < 0 || k.value >= EMOJI_TAB_COUNT) return false;
        setName(e, TAB_NAMES[k.value], u16len(TAB_NAMES[k.value]));
        e.on = k.value == emojiPanel.tab && !emojiPanel.searching;
        return true;
    case EmojiToneKey:
        if (k.value < 0 || k.value >= EMOJI_TONE_COUNT) return false;
        setName(e, TONE_NAMES[k.value], u16len(TONE_NAMES[k.value]));
        e.on = k.value == emojiPanel.defaultTone;
        return true;
    case EmojiField: {
        char16_t text[ACCESS_NAME_UNITS] = u"Search: ";
        u16append(text, ACCESS_NAME_UNITS, emojiPanel.query);
        setName(e, text, u16len(text));
        return true;
    }
    case SlotKey: slotName(k, e); return true;
    case Modifier:
        if (k.aux >= 0 && k.aux < STICKY_MODIFIER_COUNT) e.on = in.modifierStates[k.aux] != Off;
        break;
    case CapsLock: e.on = app.capsLockShown > 0; break;
    case SettingsAction:
    case PanelCommand: e.on = switchShownOn(k.command, in.targetWindow); break;
    case ShiftCaps: e.on = app.capsLockShown > 0 || in.modifierStates[Shift] != Off; break;
    default: break;
    }
    if (const char16_t* spoken = keyName(k)) setName(e, spoken, u16len(spoken));
    else setName(e, k.label, boundedLength(k.label, KEY_LABEL_UNITS));
    valueOf(k, e);
    return e.name[0] != 0;
}

// Key index 0 is a real key, so "no key" has to be -1, while 0 can stand for "no button". The
// builder then sets just one of the two.
AccessElement blank() {
    AccessElement e{};
    e.key = -1;
    e.button = 0;
    e.on = false;
    return e;
}

} // namespace

void buildAccessTree(const AccessInput& in, AccessTree* out) {
    // Only the count is reset, so a tree can be filled again; elements past the count may be left
    // from an earlier build.
    out->count = 0;
    for (const ToolbarButton& b : toolbarButtons) {
        if (!b.visible || plat::rectEmpty(b.rect) || out->count >= ACCESS_ELEMENT_CAPACITY) continue;
        AccessElement e = blank();
        // A label whose first unit lies beyond ASCII is taken for a symbol and looked up by
        // command; plain words are read as they stand.
        const char16_t* spoken = b.label[0] > 0x7F ? commandName(b.command) : nullptr;
        if (spoken) setName(e, spoken, u16len(spoken));
        else setName(e, b.label, boundedLength(b.label, TOOLBAR_LABEL_UNITS));
        e.rect = b.rect;
        e.button = b.id;
        out->elements[out->count++] = e;
    }
    int32_t count = keyTable.keyCount < KEY_TABLE_CAPACITY ? keyTable.keyCount : KEY_TABLE_CAPACITY;
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < count && out->count < ACCESS_ELEMENT_CAPACITY; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        // Rectangles come from the last layoutSurface, which empties those of keys outside the
        // view, so the layout must have run before the tree is built.
        if (!isClassVisible(rows, k.rowClass) || plat::rectEmpty(k.rect)) continue;
        AccessElement e = blank();
        if (!describeKey(k, in, e)) continue;
        e.rect = k.rect;
        // Skipped keys make an element's position differ from its key's index, so the index is
        // stored for accessTargetShown and for pressing.
        e.key = i;
        out->elements[out->count++] = e;
    }
}

uint64_t accessFingerprint(const AccessTree& t) {
    // FNV-1a over what a client can read.
    uint64_t h = 1469598103934665603ull;
    // Feeds a value in as eight bytes, lowest first, so the result doesn't depend on the machine's
    // byte order.
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(uint64_t(t.count));
    for (int32_t i = 0; i < t.count; ++i) {
        const AccessElement& e = t.elements[i];
        for (int j = 0; j < ACCESS_NAME_UNITS && e.name[j]; ++j) mix(e.name[j]);
        // The step through uint32_t stops sign extension: a left edge of -1 would otherwise set
        // the upper 32 bits and hide the top edge.
        mix(uint64_t(uint32_t(e.rect.left)) | uint64_t(uint32_t(e.rect.top)) << 32);
        mix(uint64_t(uint32_t(e.rect.right)) | uint64_t(uint32_t(e.rect.bottom)) << 32);
        // The on state goes into bit 63, the sign bit of the button's half, which is free as long
        // as button ids aren't negative.
        mix(uint64_t(uint32_t(e.key)) | uint64_t(uint32_t(e.button)) << 32 | uint64_t(e.on) << 63);
    }
    return h;
}

// Takes the pair as an element holds it: a button id other than 0 decides alone and the key is
// ignored. The view may have changed since the tree was read, so visibility is looked up again
// here.
bool accessTargetShown(int32_t key, int32_t button) {
    if (button) {
        for (const ToolbarButton& b : toolbarButtons)
            if (b.id == button) return b.visible && !plat::rectEmpty(b.rect);
        return false;
    }
    // An index from an older tree may no longer fit the table, so it is held against both the
    // current count and the capacity before use.
    if (key < 0 || key >= keyTable.keyCount || key >= KEY_TABLE_CAPACITY) return false;
    const KeyRecord& k = keyTable.keys[key];
    return isClassVisible(k.rowClass) && !plat::rectEmpty(k.rect);
}
