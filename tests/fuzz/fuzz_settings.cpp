// The settings key can hold anything another program or an older version left
// there: values of any type and size under every name the program reads. A load
// must always give settings within their ranges, a save must write a complete,
// well-formed key, and loading what was saved must give the same settings back.
// A save cut short must leave every slot whole: old, new or empty.
//
// Input: one byte for whether the key and the keyboard window exist, then for
// each value name a byte choosing how it is stored, followed by its data; then
// a byte per slot for how it changes and two for where a save is cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/state.h"
#include "shortcuts/slots.h"
#include "tests/fake/fake.h"
#include "tests/fuzz/settings_rules.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    std::vector<uint8_t> bytes(size_t n) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < n; ++i) out.push_back(byte());
        return out;
    }
    uint32_t dword() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return v;
    }
};

// Values at the edges of the load rules.
const uint32_t edgeValues[] = {0, 1, 2, 7, 50, 70, 74, 75, 76, 101, 102, 103, 150, 151, 155,
                               254, 255, 256, 300, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

std::vector<std::string> valueNames() {
    std::vector<std::string> names = {"Scale", "Opacity", "Compact", "ShowFn", "Lang", "Predict",
                                      "Autocorrect", "Highlight", "Bigram", "PinBar", "Learn",
                                      "AutoCaps", "HoverMs", "ScanMs", "ScanKey"};
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n)
        for (char c : {'M', 'V', 'N', 'S'}) names.push_back(rules::slotValueName(n, c));
    names.push_back("X");
    names.push_back("Y");
    return names;
}

void storeValue(Input& in, const std::u16string& name) {
    uint8_t how = in.byte();
    switch (how % 8) {
    case 0:
    case 1: break; // absent
    case 2:
    case 3: fake::regSetDword(name, in.dword()); break;
    case 4: fake::regSetRaw(name, plat::REGTYPE_DWORD, in.bytes(in.byte() % 9)); break;
    case 5: fake::regSetRaw(name, plat::REGTYPE_SZ, in.bytes(in.byte() % 41)); break;
    case 6: {
        uint32_t type = in.byte() % 12;
        fake::regSetRaw(name, type, in.bytes(in.byte() % 41));
        break;
    }
    default: {
        // A well-formed string of 0..17 units, or an edge number.
        if (how & 0x80) {
            std::u16string s;
            int n = in.byte() % 18;
            for (int i = 0; i < n; ++i) s += char16_t(in.byte() % 4 == 0 ? 0x20 : 0x41 + in.byte() % 58);
            fake::regSetString(name, s, !(how & 0x40));
        } else {
            fake::regSetDword(name, edgeValues[in.byte() % (sizeof edgeValues / sizeof edgeValues[0])]);
        }
        break;
    }
    }
}

struct Snapshot {
    float scale;
    int32_t opacity, compactMode, showFnRow, language, predictEnabled, autocorrectEnabled,
        highlightEnabled, bigramEnabled, pinBarEnabled;
    uint8_t hasSavedPosition;
    int32_t savedX, savedY;
    ShortcutSlot slots[SHORTCUT_SLOT_COUNT];
    int32_t hoverMs = 0, scanMs = 0, scanKey = 0; // as stored: a mode's time only while it is on
};

Snapshot take() {
    Snapshot s{app.scale,          app.opacity,       app.compactMode,   app.showFnRow,
               app.language,       app.predictEnabled, app.autocorrectEnabled, app.highlightEnabled,
               app.bigramEnabled,  app.pinBarEnabled, app.hasSavedPosition, app.savedX,
               app.savedY,         {}};
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) s.slots[n] = shortcutSlots[n];
    s.hoverMs = app.hoverEnabled ? app.hoverDwellMs : 0;
    s.scanMs = app.scanEnabled ? app.scanStepMs : 0;
    s.scanKey = app.scanKey;
    return s;
}

std::string differs(const Snapshot& a, const Snapshot& b) {
    if (a.scale != b.scale) return "scale " + std::to_string(a.scale) + " came back as " + std::to_string(b.scale);
    const int32_t av[] = {a.opacity, a.compactMode, a.showFnRow, a.language, a.predictEnabled,
                          a.autocorrectEnabled, a.highlightEnabled, a.bigramEnabled, a.pinBarEnabled,
                          a.hasSavedPosition, a.savedX, a.savedY};
    const int32_t bv[] = {b.opacity, b.compactMode, b.showFnRow, b.language, b.predictEnabled,
                          b.autocorrectEnabled, b.highlightEnabled, b.bigramEnabled, b.pinBarEnabled,
                          b.hasSavedPosition, b.savedX, b.savedY};
    for (size_t i = 0; i < sizeof av / sizeof av[0]; ++i)
        if (av[i] != bv[i]) return "setting #" + std::to_string(i) + " did not come back";
    if (a.hoverMs != b.hoverMs || a.scanMs != b.scanMs || a.scanKey != b.scanKey)
        return "a mode's setting did not come back";
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        const ShortcutSlot &x = a.slots[n], &y = b.slots[n];
        if (x.inUse != y.inUse || x.mask != y.mask || x.vk != y.vk || x.pinned != y.pinned)
            return "slot " + std::to_string(n) + " did not come back";
        for (int i = 0; i < SLOT_NAME_UNITS; ++i) {
            if (x.name[i] != y.name[i]) return "slot " + std::to_string(n) + " name did not come back";
            if (!x.name[i]) break;
        }
    }
    return "";
}

void resetSettings() {
    app = KeyboardApp{};
    resetShortcutSlots();
}

void fail(const std::string& what) {
    std::fprintf(stderr, "settings invariant broken: %s\n", what.c_str());
    std::abort();
}

// A DWORD flag as the loader reads it: a value of type DWORD, at most four bytes, not 0.
bool storedFlag(const std::map<std::u16string, fake::RegValue>& key, const std::u16string& name) {
    auto it = key.find(name);
    if (it == key.end() || it->second.type != plat::REGTYPE_DWORD || it->second.data.size() > 4) return false;
    for (uint8_t b : it->second.data)
        if (b) return true;
    return false;
}

bool sameSlot(const ShortcutSlot& loaded, const ShortcutSlot& expected) {
    if (loaded.inUse != expected.inUse || loaded.vk != expected.vk || loaded.mask != expected.mask)
        return false;
    // The bar's limit may take a pin when old and new slots meet; never add one.
    if (loaded.pinned > expected.pinned) return false;
    for (int i = 0; i < SLOT_NAME_UNITS; ++i) {
        if (loaded.name[i] != expected.name[i]) return false;
        if (!loaded.name[i]) break;
    }
    return true;
}

// The slots in memory changed as the input says (emptied, recorded anew, pin
// switched), then saved over the key as it first was by a save that stops
// after some number of writes: every slot must load as the key held it, as it
// was being saved, or empty.
void checkCutSave(Input& in, const Snapshot& first,
                  const std::map<std::u16string, fake::RegValue>& original, bool originalExists) {
    ShortcutSlot next[SHORTCUT_SLOT_COUNT];
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        ShortcutSlot s = first.slots[n];
        uint8_t how = in.byte();
        switch (how % 4) {
        case 0: s = ShortcutSlot{}; break;
        case 1: break;
        case 2:
            s.inUse = 1;
            s.mask = how >> 4;
            s.vk = 1 + in.byte() % 254;
            defaultShortcutName(uint32_t(s.mask), s.vk, s.name);
            s.pinned = (how >> 2) & 1;
            break;
        default: s.pinned = s.inUse ? !s.pinned : 0; break;
        }
        next[n] = s;
    }
    int writes = (in.byte() | in.byte() << 8) % 80;

    fake::reset();
    fake::registry = original;
    fake::regKeyExists = originalExists;
    resetSettings();
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) shortcutSlots[n] = next[n];
    fake::regWritesLeft = writes;
    saveSettings();
    fake::regWritesLeft = -1;

    resetSettings();
    loadSettings();
    if (std::string e = rules::checkSettingsState(true); !e.empty()) fail("after a cut save: " + e);
    for (int n = 0; n < SHORTCUT_SLOT_COUNT; ++n) {
        const ShortcutSlot& s = shortcutSlots[n];
        // The first load may have taken the stored pin for the bar's limit;
        // with other slots changed, the same stored slot may keep it now.
        ShortcutSlot old = first.slots[n];
        old.pinned = old.inUse && storedFlag(original, rules::wide(rules::slotValueName(n, 'S')));
        bool isEmpty = !s.inUse && s.vk == 0 && !s.pinned && s.name[0] == 0;
        if (!isEmpty && !sameSlot(s, old) && !sameSlot(s, next[n]))
            fail("slot " + std::to_string(n) + " mixes two recordings after " + std::to_string(writes) +
                 " writes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> names = valueNames();
    Input in{data, size};
    fake::reset();
    resetSettings();

    uint8_t setup = in.byte();
    for (const std::string& name : names) storeValue(in, rules::wide(name));
    if ((setup & 0x0F) == 0) { // no key at all: a first start
        fake::registry.clear();
        fake::regKeyExists = false;
    }
    const std::map<std::u16string, fake::RegValue> original = fake::registry;
    const bool originalExists = fake::regKeyExists;
    bool withWindow = setup & 0x10;
    if (withWindow) {
        // The window may sit anywhere, a monitor to the left included.
        // Its far edges stop at the largest coordinate rather than overflow.
        int32_t x = int32_t(in.dword()), y = int32_t(in.dword());
        auto farEdge = [](int32_t v) { return v > INT32_MAX - 10 ? INT32_MAX : v + 10; };
        fake::ownWindow = reinterpret_cast<plat::Window>(0x4242);
        fake::ownRect = plat::Rect{x, y, farEdge(x), farEdge(y)};
    }

    loadSettings();
    if (std::string e = rules::checkSettingsState(true); !e.empty()) fail("after the first load: " + e);
    Snapshot first = take();

    app.mainWindow = withWindow ? fake::ownWindow : nullptr;
    saveSettings();
    if (std::string e = rules::checkSavedRegistry(); !e.empty()) fail("after the save: " + e);
    uint32_t x = 0, y = 0;
    if (withWindow && (!fake::regDword(u"X", &x) || !fake::regDword(u"Y", &y) ||
                       int32_t(x) != fake::ownRect.left || int32_t(y) != fake::ownRect.top))
        fail("the window position was not saved");
    std::map<std::u16string, fake::RegValue> saved = fake::registry;

    resetSettings();
    loadSettings();
    if (std::string e = rules::checkSettingsState(true); !e.empty()) fail("after the second load: " + e);
    Snapshot second = take();
    if (withWindow) {
        // The second load reads the position the save took from the window.
        first.hasSavedPosition = 1;
        first.savedX = fake::ownRect.left;
        first.savedY = fake::ownRect.top;
    }
    if (std::string e = differs(first, second); !e.empty()) fail(e);

    // A save of what was loaded back writes the very same key.
    app.mainWindow = withWindow ? fake::ownWindow : nullptr;
    saveSettings();
    for (const auto& [name, value] : saved) {
        auto it = fake::registry.find(name);
        if (it == fake::registry.end() || it->second.type != value.type || it->second.data != value.data)
            fail("a second save wrote another value");
    }

    checkCutSave(in, first, original, originalExists);
    return 0;
}
