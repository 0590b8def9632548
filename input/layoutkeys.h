// How a typed character becomes keystrokes under the keyboard layout of the
// window typed into: the key that layout types it with, and the Shift around
// it. A character no key of that layout types safely goes as Unicode input.
#pragma once

#include <cstdint>

// The key of a character and the Shift the target must see held for it, with
// Caps Lock as it stands. vk 0: the character goes as Unicode input.
struct CharacterKey {
    int vk = 0;
    bool shift = false;
};

// Under the layout of the given thread (the target window's).
CharacterKey characterKey(uint32_t thread, char16_t c);
// Taps the key, pressing or letting go of Shift around it where the sticky
// Shift is not what it needs: a Locked Shift goes down again after it, a
// Latched one is used up.
void tapCharacterKey(const CharacterKey& key);
