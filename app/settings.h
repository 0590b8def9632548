// Persisted settings and shortcut slots in HKEY_CURRENT_USER\Software\Quillpane.
#pragma once

#include <cstdint>

// A switch key is a real key of the keyboard: Backspace (8) up to the last
// virtual key (254). 0 and anything wider than a byte are no key, whatever a
// message or a stored value says; mouse buttons (1 to 6) are the click's.
constexpr int64_t SWITCH_KEY_MIN = 8;
constexpr int64_t SWITCH_KEY_MAX = 254;
inline bool isSwitchKeyCode(int64_t vk) { return vk >= SWITCH_KEY_MIN && vk <= SWITCH_KEY_MAX; }


void loadSettings();
// Writes the whole set; "X" and "Y" only while the window exists.
void saveSettings();
// The emoji panel's recent list ("EmojiRecent", REG_SZ) and default skin tone
// ("EmojiTone"): read once the emoji data is there, written at every change.
void loadEmojiSettings();
void saveEmojiSettings();
