// What the backend's window procedure needs of hover typing and switch scanning.
#pragma once

#include "platform/win32/win32.h"

// Posted by the switch key's hook to the window it was given, so the scan's
// press runs in the window's own time, never inside the hook.
constexpr UINT SWITCH_KEY_MESSAGE = WM_APP + 0x110;
