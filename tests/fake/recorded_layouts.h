// Four keyboard layouts recorded for the fake platform: the US, UK, German
// and French layouts of the main key block, and what the fake answers for
// them where the product asks Windows (GetKeyboardLayout, VkKeyScanExW).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// One key: its position, its virtual key, and what it types at each level.
struct RecordedKey {
    const char* position;    // the key's xkb name
    uint8_t vk;              // the virtual key the Windows layout of that name gives the position
    const char16_t* levels;  // plain, Shift, AltGr, Shift+AltGr (as many as the key has)
    uint8_t deadLevels;      // bit n: level n is a dead key, written as the character it stands for
    bool capsLock;           // Caps Lock turns the key's Shift over
};

struct RecordedLayout {
    const char* name;
    const RecordedKey* keys;
    int keyCount;
};

extern const RecordedLayout usLayout, ukLayout, germanLayout, frenchLayout;

// VkKeyScanExW's answer under the layout: the first key that has the
// character at the lowest level (plain, Shift, AltGr, Shift+AltGr); -1 when
// none has it. Space is the space bar.
plat::LayoutKey recordedLayoutKey(const RecordedLayout& layout, char16_t c);

// The text a target window with this layout would get from these key events
// (Unicode events as they are, key-downs through the layout with the Shift,
// Ctrl and Alt held and Caps Lock as they stand; a dead key adds U+FFFD).
std::u16string typedUnderLayout(const RecordedLayout& layout, const std::vector<plat::KeyEvent>& events,
                                bool capsLockAtStart);
