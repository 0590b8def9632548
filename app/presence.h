// Whether the keyboard is shown and how it comes and goes: hidden to its
// notification-area icon and shown again from it, from its menu and from a
// hotkey, docked along the bottom of the screen or floating.
#pragma once

#include <cstdint>

#include "app/presencestate.h"
#include "platform/platform.h"

// What the notification-area icon reports.
enum class TrayEvent { Click, Menu };

// What the window does as it hides and shows (app/window.h), handed in at
// start-up: the window's handlers call into this file, not back.
struct PresenceSteps {
    void (*hidden)() = nullptr;
    void (*shown)() = nullptr;
};
// Once the window exists (its creation has returned): the icon and the hotkey.
void startPresence(const PresenceSteps& steps);
// The window goes: the icon, the hotkey and a docked bar's space with it.
void stopPresence();

void hideKeyboard();
void showKeyboard();
void toggleKeyboardShown();
void toggleDocked();
void toggleAutoShow();

// The backend's notices: the icon's click or menu, the shell restarted, the hotkey.
void onTrayEvent(TrayEvent e);
void onTaskbarCreated();
void onHotKey();
// Auto-show's notices: the focus moved in another program, a hardware key was pressed.
void onFocusEvent(const plat::FocusFacts& facts);
void onHardwareKey();

void resetPresenceState();
