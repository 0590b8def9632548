// Typed characters through the target's keyboard layout.
//
// Windows answers which key and shift state type a character under a layout
// (VkKeyScanExW). Only the plain and the Shift states are pressed: AltGr is
// Ctrl+Alt, which programs and system hotkeys also read as a shortcut, so
// those characters go as Unicode input, as do dead keys (they type nothing
// by themselves) and characters the layout has no key for.
#include "input/layoutkeys.h"

#include "input/inject.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "surface/keytable.h"

namespace {

constexpr unsigned SCAN_SHIFT = 1; // the Shift bit of the shift state

} // namespace

CharacterKey characterKey(uint32_t thread, char16_t c) {
    const plat::LayoutKey k = plat::layoutKey(thread, c);
    if (k.scan == -1 || k.dead) return CharacterKey{};
    const int key = k.scan & 0xFF;
    const unsigned shifts = (unsigned(k.scan) >> 8) & 0xFF;
    if (key == 0 || (shifts & ~SCAN_SHIFT) != 0) return CharacterKey{};
    // Caps Lock already shifts the keys it acts on, so they need Shift the other way round.
    bool shift = (shifts & SCAN_SHIFT) != 0;
    if (k.capsLockShifts && plat::capsLockOn()) shift = !shift;
    return CharacterKey{key, shift};
}

void tapCharacterKey(const CharacterKey& key) {
    int32_t& state = modifierStates[Shift];
    const bool held = state != Off;
    if (key.shift == held) {
        tapKey(key.vk);
    } else if (key.shift) {
        sendKeyDown(vk::SHIFT);
        tapKey(key.vk);
        sendKeyUp(vk::SHIFT);
    } else {
        sendKeyUp(vk::SHIFT);
        tapKey(key.vk);
        if (state == Locked) {
            sendKeyDown(vk::SHIFT);
        } else {
            state = Off; // the character used the latch up
            invalidateModifierKeys(Shift);
        }
    }
}
