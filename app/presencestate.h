// The presence's settings and state (app/presence.h), apart from its
// operations so that the settings store can read and write them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Ctrl+Win+K: no shortcut of Windows itself (Win+K connects a display, and
// Ctrl+Win+O, C, N, S, D, F, M, Q, V and Enter are taken).
constexpr int32_t DEFAULT_HOTKEY = (0x2 | 0x8) << 8 | 0x4B;

// The presence's settings and state; one per process, `presence`.
struct PresenceState {
    // Settings, with the settings store's other values.
    int32_t hotKey = DEFAULT_HOTKEY; // "HotKey": the slots' modifier mask << 8 | virtual key, 0 none
    int32_t autoShow = 0;            // "AutoShow": shown when a field takes the focus after touch or pen
    int32_t autoShowInput = 0;       // "AutoShowInput": any pointer's input counts too
    int32_t dock = 0;                // "Dock": an app bar along the bottom of the work area
    // State.
    bool hidden = false;      // the window is hidden to the icon
    bool trayShown = false;   // the icon is in the notification area
    bool hotKeyFailed = false; // the hotkey is held by another program: the tooltip says so
    bool shownByItself = false; // auto-show showed it: the focus leaving or a hardware key hides it
    bool watching = false;     // auto-show's watch of the desktop runs
};
extern PresenceState presence;

// The presence's values in the settings key (the settings store's load and save).
void loadPresenceSettings(plat::RegKey key);
void savePresenceSettings(plat::RegKey key);
