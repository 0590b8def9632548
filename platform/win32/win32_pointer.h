// Touch and pen input of the keyboard window: the pointer messages of Windows 8
// and later. Their functions are looked up at run time, so the program still
// starts where they are missing; there the mouse messages carry everything.
#pragma once

#include "platform/win32/win32.h"

#include <tpcshrd.h>

// WM_POINTERDOWN, UPDATE, UP and CAPTURECHANGED of a touch or pen contact go to
// the contact handlers; false for the mouse's and the touchpad's, which the
// mouse messages carry.
bool handlePointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The mouse message being handled is the system's copy of a touch or pen
// contact that the pointer messages already carried.
bool isPromotedMouseMessage();
// What the window answers to WM_TABLET_QUERYSYSTEMGESTURESTATUS.
LRESULT tabletGestureFlags();
// The window property set at creation, removed before the window goes.
void removeTouchGestureProperty(HWND window);
