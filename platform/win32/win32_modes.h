// What the backend's window procedure needs of hover typing and switch scanning.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// Posted by the switch key's hook to the window it was given, so the scan's
// press runs in the window's own time, never inside the hook. It carries
// nothing: the keys wait for takeSwitchPress, which only the hook fills.
constexpr UINT SWITCH_KEY_MESSAGE = WM_APP + 0x110;

// The next key the hook took (a switch press, or the key chosen as the
// switch at its release); false when none is waiting.
bool takeSwitchPress(int32_t* virtualKey);
// How many times a check found the hook removed by the system (for the checks).
long switchHooksFoundGone();

// Posted when background work has finished (win32_background.cpp); it too
// carries nothing: the finished work waits in the backend's own queue.
constexpr UINT BACKGROUND_DONE_MESSAGE = WM_APP + 0x111;
// Runs the finished work's completions, oldest first, on the window's thread.
void runFinishedBackgroundWork();
