// What the settings in memory and in the registry key must look like, whatever
// the key held before: used by the settings fuzzer, the pipeline fuzzer and the
// seeded invariant test. Each check returns "" or what is wrong.
#pragma once

#include <cmath>
#include <string>

#include "app/state.h"
#include "shortcuts/slots.h"
#include "tests/fake/fake.h"

namespace rules {

inline std::string slotValueName(int slot, char suffix) {
    return "SC" + std::to_string(slot) + suffix;
}

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline bool isFlag(int32_t v) { return v == 0 || v == 1; }

// The settings and slots in memory. Right after a load the scale lies within
// 0.75..1.5; the settings row may step it one 0.1 beyond either end, and the
// next load pulls it back.
inline std::string checkSettingsState(bool justLoaded) {
    float lo = justLoaded ? 0.75f : 0.65f, hi = justLoaded ? 1.5f : 1.6f;
    if (!std::isfinite(app.scale) || app.scale < lo || app.scale > hi)
        return "scale " + std::to_string(app.scale) + " out of range";
    if (app.opacity < 102 || app.opacity > 255) return "opacity " + std::to_string(app.opacity);
    const int32_t flags[] = {app.compactMode,      app.showFnRow,        app.predictEnabled,
                             app.autocorrectEnabled, app.highlightEnabled, app.bigramEnabled,
                             app.pinBarEnabled,      app.autoCapsEnabled,
                             app.learnEnabled};
    for (int32_t f : flags)
        if (!isFlag(f)) return "a setting flag holds " + std::to_string(f);
    if (!isFlag(app.language)) return "language " + std::to_string(app.language);
    if (!isFlag(app.hoverEnabled) || !isFlag(app.scanEnabled)) return "a mode switch is not a flag";
    for (int32_t ms : {app.hoverDwellMs, app.scanStepMs})
        if (ms < 500 || ms > 3000) return "a mode's time is " + std::to_string(ms);
    if (app.scanKey != 0 && (app.scanKey < 8 || app.scanKey > 254)) return "scan key " + std::to_string(app.scanKey);
    int pinned = 0;
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        const ShortcutSlot& s = shortcutSlots[n];
        bool terminated = false;
        for (int i = 0; i < SLOT_NAME_UNITS; ++i)
            if (s.name[i] == 0) { terminated = true; break; }
        if (!terminated) return "slot " + std::to_string(n) + " name has no NUL within 10 units";
        if (s.mask < 0 || s.mask > 15) return "slot " + std::to_string(n) + " mask " + std::to_string(s.mask);
        if (s.inUse && (s.vk < 1 || s.vk > 254)) return "slot " + std::to_string(n) + " vk " + std::to_string(s.vk);
        if (!s.inUse && s.pinned) return "slot " + std::to_string(n) + " pinned while empty";
        if (isSlotSendable(n) && s.pinned) ++pinned;
    }
    if (pinned > MAX_PINNED_SLOTS) return std::to_string(pinned) + " pinned slots";
    if (pinnedSlotCount() != pinned) return "pinnedSlotCount disagrees with the slots";
    return "";
}

// The key as a save leaves it: every value present with its type and size.
// "Scale" may be one step beyond 0.75..1.5 (70 or 155), which a load pulls back.
inline std::string checkSavedRegistry() {
    struct Range { const char* name; uint32_t lo, hi; };
    const Range dwords[] = {
        // name          lo    hi
        {"Scale",        70,   155},
        {"Opacity",      102,  255},
        {"Compact",      0,    1},
        {"ShowFn",       0,    1},
        {"Lang",         0,    1},
        {"Predict",      0,    1},
        {"Autocorrect",  0,    1},
        {"Highlight",    0,    1},
        {"Bigram",       0,    1},
        {"PinBar",       0,    1},
        {"Learn",        0,    1},
        {"AutoCaps",     0,    1},
    };
    for (const Range& r : dwords) {
        uint32_t v = 0;
        if (!fake::regDword(wide(r.name), &v)) return std::string(r.name) + " missing or not a DWORD";
        if (v < r.lo || v > r.hi) return std::string(r.name) + " = " + std::to_string(v);
    }
    // The modes' times: 0 while off, else within 0.5..3 s; the switch key 0 or a keyboard key.
    for (const char* name : {"HoverMs", "ScanMs", "ScanKey"}) {
        uint32_t v = 0;
        if (!fake::regDword(wide(name), &v)) return std::string(name) + " missing or not a DWORD";
        const bool key = name[4] == 'K';
        if (v != 0 && (key ? v < 8 || v > 254 : v < 500 || v > 3000))
            return std::string(name) + " = " + std::to_string(v);
    }
    int pinned = 0;
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        uint32_t mask = 0, key = 0, pin = 0;
        if (!fake::regDword(wide(slotValueName(n, 'M')), &mask) || mask > 15)
            return slotValueName(n, 'M') + " missing or above 15";
        if (!fake::regDword(wide(slotValueName(n, 'V')), &key) || key > 254)
            return slotValueName(n, 'V') + " missing or above 254";
        if (!fake::regDword(wide(slotValueName(n, 'S')), &pin) || pin > 1)
            return slotValueName(n, 'S') + " missing or not 0/1";
        auto it = fake::registry.find(wide(slotValueName(n, 'N')));
        if (it == fake::registry.end() || it->second.type != plat::REGTYPE_SZ)
            return slotValueName(n, 'N') + " missing or not a string";
        const auto& d = it->second.data;
        if (d.size() < 2 || d.size() > 20 || d.size() % 2 || d[d.size() - 1] || d[d.size() - 2])
            return slotValueName(n, 'N') + " is " + std::to_string(d.size()) + " bytes or lacks its NUL";
        for (size_t i = 0; i + 2 < d.size(); i += 2)
            if (!d[i] && !d[i + 1]) return slotValueName(n, 'N') + " holds a NUL before its end";
        if (key == 0 && d.size() != 2) return slotValueName(n, 'N') + " names an empty slot";
        if (key != 0 && pin) ++pinned;
    }
    if (pinned > MAX_PINNED_SLOTS) return std::to_string(pinned) + " slots saved pinned";
    return "";
}

} // namespace rules
