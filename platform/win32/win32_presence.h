// The notification-area icon's messages for the window procedure.
#pragma once

#include "platform/win32/win32.h"

// The icon's callback: its mouse message in the low word of lParam.
constexpr UINT TRAY_MESSAGE = WM_APP + 0x30;
// The shell's notices to the docked bar: another bar or the taskbar moved.
constexpr UINT APPBAR_MESSAGE = WM_APP + 0x31;

// "TaskbarCreated", sent to every top-level window when Explorer starts again.
UINT taskbarCreatedMessage();
