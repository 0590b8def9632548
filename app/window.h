// The keyboard window's message handlers, the pointer pipeline and the timers.
//
// The backend's window procedure translates each message into one of the
// handlers below; what a message does lives here.
#pragma once

#include <cstdint>

#include "input/press.h"
#include "platform/platform.h"

// The press state, the timer ids and the pressedTarget values live with the
// press lifecycle (input/press.h); the backend's checks still use this name.
using PointerState = PressState;

// Message results the backend needs.
constexpr int MOUSEACTIVATE_NOACTIVATE = 3;

void onCreate(plat::Window window);
void onDestroy();
void onSize(int width, int height);
void onPaint();
void onTimer(int id);
void onMouseDown(int x, int y);
void onMouseMove(int x, int y);
void onMouseUp(int x, int y);
void onClipboardUpdate();
// A second start of the keyboard asks this one to show itself and come forward.
void onShowRequest();
// closeApp: the restart manager's ENDSESSION_CLOSEAPP, which asks the program to quit.
void onEndSession(bool ending, bool closeApp);
// WM_CAPTURECHANGED and WM_CANCELMODE: the press ends without typing anything.
void onCaptureLost();
// What a press on the key does (input/dispatch.h), and the command it carries;
// s: the press it belongs to.
void runKeyPress(int32_t index, PressState& s = pointer);
// Ends the press in progress without its release action.
void cancelPress();
// Key-ups for every sticky modifier that is down; run by each exit that can run code.
void releaseHeldKeys();
// The window was hidden (nothing typed or held, no timer left) or shown again.
void onHidden();
void onShown();

void resetPointerState();

// Touch and pen contacts, each a press of its own (WM_POINTERDOWN, UPDATE and
// UP): client point, and the point on the screen for a drag.
void onContactDown(uint32_t id, int x, int y, int screenX, int screenY);
void onContactMove(uint32_t id, int x, int y, int screenX, int screenY);
void onContactUp(uint32_t id, int x, int y);
// The system cancelled the contact, or the window lost it (WM_POINTERCAPTURECHANGED).
void onContactCancel(uint32_t id);
// WM_CANCELMODE: every contact's press ends too.
void cancelContacts();
// Timers of the contacts' presses (ids from CONTACT_TIMER_BASE).
void onContactTimer(int id);
