// The ten shortcut slots: a modifier mask, a virtual key and a short name each.
#pragma once

#include <cstdint>

constexpr int SHORTCUT_SLOT_COUNT = 10;
constexpr int SLOT_NAME_UNITS = 10;   // 9 units and the NUL
constexpr int MAX_PINNED_SLOTS = 3;

// One shortcut slot; `shortcutSlots` holds the ten, saved with the settings.
struct ShortcutSlot {
    int32_t inUse;
    int32_t mask;   // 1 Shift, 2 Ctrl, 4 Alt, 8 Win
    int32_t vk;     // 0 when empty
    char16_t name[SLOT_NAME_UNITS];
    int32_t pinned;
};

extern ShortcutSlot shortcutSlots[SHORTCUT_SLOT_COUNT];

// "C+S+A+W+" prefixes and a key name, cut to 9 units.
void defaultShortcutName(uint32_t mask, int32_t vk, char16_t out[SLOT_NAME_UNITS]);
// The combination spelled out, "Ctrl+Shift+Z", as a slot shows it.
constexpr int SLOT_COMBINATION_UNITS = 28; // every modifier and the longest key name fit
void shortcutCombination(uint32_t mask, int32_t vk, char16_t* out, int cap);
// Slots that are in use, have a key and are pinned.
int32_t pinnedSlotCount();
bool isSlotSendable(int32_t slot);

void resetShortcutSlots();
