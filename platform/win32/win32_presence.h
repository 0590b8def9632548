// The notification-area icon's messages for the window procedure.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32.h"

// The icon's callback: its mouse message in the low word of lParam.
constexpr UINT TRAY_MESSAGE = WM_APP + 0x30;
// The shell's notices to the docked bar: another bar or the taskbar moved.
constexpr UINT APPBAR_MESSAGE = WM_APP + 0x31;

// Auto-show's watch: a hardware key was pressed (the message carries nothing).
constexpr UINT HARDWARE_KEY_MESSAGE = WM_APP + 0x32;
// The window procedure's side of the watch (win32_autoshow.cpp): a hardware
// key's notice, taken once however often the message came.
void takeHardwareKeyNotice();
// The app's handlers, reached from the watch (the window procedure's file
// includes the app's headers; this one does not).
void onFocusEventFromWatch(const plat::FocusFacts& facts);
void onHardwareKeyFromWatch();

// The hotkey's combination sent by the keyboard itself (its keys, a shortcut
// slot) is no press of the hotkey: Windows reports injected keys as hotkeys
// too, so a hotkey within this long of the keyboard's own last key is its own.
constexpr DWORD INJECTION_HOTKEY_MS = 500;
bool injectedJustNow();

// A docked bar's space back to the shell, from any exit that can still run
// code (a crash, the end of the session); nothing when none is held.
void giveBackAppBar();

// "TaskbarCreated", sent to every top-level window when Explorer starts again.
UINT taskbarCreatedMessage();
