// The keyboard window's message handlers, the pointer pipeline and the timers.
//
// The backend's window procedure translates each message into one of the
// handlers below; what a message does lives here.
#pragma once

#include <cstdint>

#include "platform/platform.h"

enum TimerId : int {
    TIMER_CAPS_POLL = 1,   // 500 ms, periodic
    TIMER_REPEAT = 2,      // 450 ms, then 60 ms
    TIMER_FLASH = 3,       // 80 ms, one-shot
    TIMER_LONG_PRESS = 4,  // 400 ms, one-shot
    TIMER_SHIFT_TAP = 5,   // 350 ms, one-shot
    TIMER_TOPMOST = 6,     // 1000 ms, periodic
};

// pressedTarget values besides key indices.
constexpr int32_t PRESSED_NOTHING = -2;
constexpr int32_t PRESSED_DRAG_BAND = -3;
constexpr int32_t PRESSED_TOOLBAR = 1000; // + button id

struct PointerState {
    int32_t pressedTarget = PRESSED_NOTHING;
    uint8_t dragging = 0;
    int32_t dragOffsetX = 0;     // cursor minus window corner at the drag's start
    int32_t dragOffsetY = 0;
    int32_t popupKey = -1;       // key whose alternates popup is open
    int32_t popupHover = -1;     // 1 alternate half, 0 base half, -1 neither
    plat::Rect popupBaseRect = {};
    plat::Rect popupAltRect = {};
    plat::Rect popupBounds = {};
    char16_t popupBaseChar = 0;
    char16_t popupAltChar = 0;
    int32_t longPressKey = -1;   // Char key pressed and not yet typed
    int32_t repeatKey = -1;
    int32_t repeatVk = 0;
    uint8_t repeatFirst = 0;
    int32_t flashKey = -1;
    uint32_t backspaceReleaseTick = 0;
};

extern PointerState pointer;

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
// closeApp: the restart manager's ENDSESSION_CLOSEAPP, which asks the program to quit.
void onEndSession(bool ending, bool closeApp);
// WM_CAPTURECHANGED and WM_CANCELMODE: the press ends without typing anything.
void onCaptureLost();
// Ends the press in progress without its release action.
void cancelPress();
// Key-ups for every sticky modifier that is down; run by each exit that can run code.
void releaseHeldKeys();

void resetPointerState();
