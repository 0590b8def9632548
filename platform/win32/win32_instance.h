// One keyboard per user session: the message a second start posts to the
// running keyboard (win32_instance.cpp).
#pragma once

#include "platform/win32/win32.h"

// "Show yourself and come forward". It carries nothing: wParam and lParam
// are 0, and a message with anything else in them is ignored.
constexpr UINT SHOW_KEYBOARD_MESSAGE = WM_APP + 0x120;
constexpr LRESULT SHOW_KEYBOARD_ANSWER = 0x5150; // "shown": the keyboard that answers runs
