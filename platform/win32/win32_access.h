// The keyboard window's accessible object and the high-contrast colours,
// for the window procedure.
#pragma once

#include "platform/win32/win32.h"

// A press assistive technology asked for, posted to the keyboard window:
// wParam the key index (or -1), lParam the toolbar button id (or 0).
constexpr UINT ACCESS_INVOKE_MESSAGE = WM_APP + 0x20;

// WM_GETOBJECT: answers OBJID_CLIENT with the keyboard's IAccessible; false
// for every other object, which DefWindowProc then answers.
bool answerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);
