// Persisted settings and shortcut slots in HKEY_CURRENT_USER\Software\Quillpane.
//
// Everything is a REG_DWORD except the slot names (REG_SZ). Reading is
// forgiving: a value that is missing, of another type or out of range leaves
// the default. Saving always writes the whole set.
//
// Sections: [values] reading and writing one value, [load], [save].
#include "app/settings.h"

#include <cstring>

#include "app/presencestate.h"
#include "app/state.h"
#include "base/text.h"
#include "emoji/panel.h"
#include "predict/languages.h"
#include "shortcuts/slots.h"

// ---------------------------------------------------------------- [values]

constexpr int32_t SLOT_VK_MIN = 1;
constexpr int32_t SLOT_VK_MAX = 254;
constexpr int NAME_READ_UNITS = 16; // a longer stored name is replaced by the default

// "SC<n><suffix>", the value names of slot n.
static void slotValueName(char16_t* out, int cap, int slot, char16_t suffix) {
    out[0] = 0;
    u16append(out, cap, u"SC");
    u16appendInt(out, cap, slot);
    const char16_t tail[2] = {suffix, 0};
    u16append(out, cap, tail);
}

static bool readDword(plat::RegKey key, const char16_t* name, int32_t* value) {
    uint8_t data[4] = {};
    uint32_t type = 0, size = sizeof data;
    if (!plat::queryValue(key, name, &type, data, &size) || type != plat::REGTYPE_DWORD) return false;
    std::memcpy(value, data, 4);
    return true;
}

static int32_t readFlag(plat::RegKey key, const char16_t* name, int32_t current) {
    int32_t v = 0;
    return readDword(key, name, &v) ? (v != 0 ? 1 : 0) : current;
}

// The stored name may lack its NUL or carry more than fits a slot: take the
// units up to the first NUL within the data and keep at most nine of them.
static bool readSlotName(plat::RegKey key, const char16_t* name, char16_t out[SLOT_NAME_UNITS]) {
    char16_t data[NAME_READ_UNITS] = {};
    uint32_t type = 0, size = sizeof data;
    if (!plat::queryValue(key, name, &type, data, &size) || type != plat::REGTYPE_SZ) return false;
    if (size < 2 || size > sizeof data) return false;
    int units = int(size / 2);
    int n = 0;
    while (n < units && n < SLOT_NAME_UNITS - 1 && data[n]) {
        out[n] = data[n];
        ++n;
    }
    out[n] = 0;
    return true;
}

static void writeDword(plat::RegKey key, const char16_t* name, int32_t value) {
    uint32_t v = uint32_t(value);
    plat::setValue(key, name, plat::REGTYPE_DWORD, &v, sizeof v);
}

static void writeString(plat::RegKey key, const char16_t* name, const char16_t* text, int cap) {
    int n = 0;
    while (n < cap - 1 && text[n]) ++n;
    char16_t data[SLOT_NAME_UNITS] = {};
    std::memcpy(data, text, size_t(n) * sizeof(char16_t));
    plat::setValue(key, name, plat::REGTYPE_SZ, data, uint32_t(n + 1) * 2);
}

// 0 is off and keeps the time; any other stored time switches the mode on,
// pulled inside the range.
static void readTimed(plat::RegKey key, const char16_t* name, int32_t* enabled, int32_t* ms) {
    int32_t v = 0;
    if (!readDword(key, name, &v)) return;
    uint32_t u = uint32_t(v);
    *enabled = u != 0;
    if (u == 0) return;
    *ms = u < uint32_t(MIN_TIMED_MS) ? MIN_TIMED_MS : u > uint32_t(MAX_TIMED_MS) ? MAX_TIMED_MS : int32_t(u);
}

// ------------------------------------------------------------------ [load]

static void loadSlot(plat::RegKey key, int n) {
    ShortcutSlot& slot = shortcutSlots[n];
    slot = ShortcutSlot{};
    char16_t name[8];
    int32_t v = 0;

    slotValueName(name, 8, n, u'M');
    if (readDword(key, name, &v)) slot.mask = v & 0xF;

    slotValueName(name, 8, n, u'V');
    if (!readDword(key, name, &v) || v < SLOT_VK_MIN || v > SLOT_VK_MAX) return;
    slot.vk = v;

    slotValueName(name, 8, n, u'N');
    if (!readSlotName(key, name, slot.name)) defaultShortcutName(uint32_t(slot.mask), slot.vk, slot.name);
    slot.inUse = 1;

    slotValueName(name, 8, n, u'S');
    if (readDword(key, name, &v) && v != 0) slot.pinned = 1;
}

// Only the lowest-numbered pinned slots keep their pin beyond the bar's room.
static void enforcePinLimit() {
    int counted = 0;
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        if (!isSlotSendable(n) || !shortcutSlots[n].pinned) continue;
        if (counted >= MAX_PINNED_SLOTS) shortcutSlots[n].pinned = 0;
        else ++counted;
    }
}

void loadSettings() {
    plat::RegKey key = plat::openSettingsKey(false);
    loadPresenceSettings(key); // its defaults depend on the machine
    if (!key) return;

    int32_t v = 0;
    if (readDword(key, u"Scale", &v)) {
        float s = float(v) / 100.0f;
        if (s < MIN_SCALE) s = MIN_SCALE;
        if (s > MAX_SCALE) s = MAX_SCALE;
        app.scale = s;
    }
    if (readDword(key, u"Opacity", &v))
        app.opacity = v < MIN_OPACITY ? MIN_OPACITY : v > MAX_OPACITY ? MAX_OPACITY : v;
    app.compactMode = readFlag(key, u"Compact", app.compactMode);
    app.showFnRow = readFlag(key, u"ShowFn", app.showFnRow);
    if (readDword(key, u"Lang", &v)) app.language = isLanguage(v) ? v : 0;
    app.predictEnabled = readFlag(key, u"Predict", app.predictEnabled);
    app.autocorrectEnabled = readFlag(key, u"Autocorrect", app.autocorrectEnabled);
    app.highlightEnabled = readFlag(key, u"Highlight", app.highlightEnabled);
    app.bigramEnabled = readFlag(key, u"Bigram", app.bigramEnabled);
    app.pinBarEnabled = readFlag(key, u"PinBar", app.pinBarEnabled);
    app.learnEnabled = readFlag(key, u"Learn", app.learnEnabled);
    app.autoCapsEnabled = readFlag(key, u"AutoCaps", app.autoCapsEnabled);
    app.mixedEnabled = readFlag(key, u"Mixed", app.mixedEnabled);
    app.emojiSuggestEnabled = readFlag(key, u"EmojiSuggest", app.emojiSuggestEnabled);
    readTimed(key, u"HoverMs", &app.hoverEnabled, &app.hoverDwellMs);
    app.glideEnabled = readFlag(key, u"Glide", app.glideEnabled);
    readTimed(key, u"ScanMs", &app.scanEnabled, &app.scanStepMs);
    // A switch key is a keyboard key; mouse buttons and nonsense mean a click.
    if (readDword(key, u"ScanKey", &v))
        app.scanKey = isSwitchKeyCode(v) ? v : 0;

    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) loadSlot(key, n);
    enforcePinLimit();

    // A position counts only as a pair.
    if (readDword(key, u"X", &v)) {
        app.savedX = v;
        if (readDword(key, u"Y", &v)) {
            app.savedY = v;
            app.hasSavedPosition = 1;
        }
    }

    plat::closeSettingsKey(key);
}

// The stored list may lack its NUL or hold anything: what is no known entry is left out.
void loadEmojiSettings() {
    plat::RegKey key = plat::openSettingsKey(false);
    if (!key) return;
    int32_t v = 0;
    if (readDword(key, u"EmojiTone", &v) && v >= 0 && v < EMOJI_TONE_COUNT) emojiPanel.defaultTone = v;
    static char16_t text[EMOJI_RECENT_UNITS + 1];
    uint32_t type = 0, size = EMOJI_RECENT_UNITS * 2;
    if (plat::queryValue(key, u"EmojiRecent", &type, text, &size) && type == plat::REGTYPE_SZ)
        parseRecentEmoji(text, int32_t(size / 2));
    plat::closeSettingsKey(key);
}

void saveEmojiSettings() {
    plat::RegKey key = plat::openSettingsKey(true);
    if (!key) return;
    static char16_t text[EMOJI_RECENT_UNITS + 1];
    const int32_t n = formatRecentEmoji(text, EMOJI_RECENT_UNITS + 1);
    plat::setValue(key, u"EmojiRecent", plat::REGTYPE_SZ, text, uint32_t(n + 1) * 2);
    writeDword(key, u"EmojiTone", emojiPanel.defaultTone);
    plat::closeSettingsKey(key);
}

// ------------------------------------------------------------------ [save]

// The key ("V") is what makes a stored slot count as filled, so it is cleared
// first and written last: a save cut short anywhere leaves the slot as it was,
// as it is now, or empty, never one combination's key with another's modifiers,
// name or pin. An empty slot keeps its key cleared throughout.
static void saveSlot(plat::RegKey key, int n) {
    const ShortcutSlot& slot = shortcutSlots[n];
    char16_t name[8];
    slotValueName(name, 8, n, u'V');
    writeDword(key, name, 0);
    slotValueName(name, 8, n, u'M');
    writeDword(key, name, slot.mask & 0xF);
    slotValueName(name, 8, n, u'N');
    writeString(key, name, slot.inUse ? slot.name : u"", SLOT_NAME_UNITS);
    slotValueName(name, 8, n, u'S');
    writeDword(key, name, slot.pinned != 0 ? 1 : 0);
    if (slot.inUse && slot.vk != 0) {
        slotValueName(name, 8, n, u'V');
        writeDword(key, name, slot.vk);
    }
}

void saveSettings() {
    plat::RegKey key = plat::openSettingsKey(true);
    if (!key) return;

    writeDword(key, u"Scale", int32_t(app.scale * 100.0f + 0.5f));
    writeDword(key, u"Opacity", app.opacity);
    writeDword(key, u"Compact", app.compactMode != 0 ? 1 : 0);
    writeDword(key, u"ShowFn", app.showFnRow != 0 ? 1 : 0);
    writeDword(key, u"Lang", app.language);
    writeDword(key, u"Predict", app.predictEnabled != 0 ? 1 : 0);
    writeDword(key, u"Autocorrect", app.autocorrectEnabled != 0 ? 1 : 0);
    writeDword(key, u"Highlight", app.highlightEnabled != 0 ? 1 : 0);
    writeDword(key, u"Bigram", app.bigramEnabled != 0 ? 1 : 0);
    writeDword(key, u"PinBar", app.pinBarEnabled != 0 ? 1 : 0);
    writeDword(key, u"Learn", app.learnEnabled != 0 ? 1 : 0);
    writeDword(key, u"AutoCaps", app.autoCapsEnabled != 0 ? 1 : 0);
    writeDword(key, u"Mixed", app.mixedEnabled != 0 ? 1 : 0);
    writeDword(key, u"EmojiSuggest", app.emojiSuggestEnabled != 0 ? 1 : 0);
    writeDword(key, u"HoverMs", app.hoverEnabled ? app.hoverDwellMs : 0);
    writeDword(key, u"ScanMs", app.scanEnabled ? app.scanStepMs : 0);
    writeDword(key, u"ScanKey", app.scanKey);
    writeDword(key, u"Glide", app.glideEnabled != 0 ? 1 : 0);

    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) saveSlot(key, n);
    savePresenceSettings(key);

    // The position only while there is a window to take it from.
    plat::Rect r{};
    if (app.mainWindow && plat::isWindow(app.mainWindow) && plat::windowRect(app.mainWindow, &r)) {
        if (app.dockedWidth > 0) r = plat::Rect{app.floatingX, app.floatingY, 0, 0}; // the floating place
        writeDword(key, u"X", r.left);
        writeDword(key, u"Y", r.top);
    }

    plat::closeSettingsKey(key);
}
