// The window that receives the keyboard's input, and handing the focus back to it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr uint32_t EVENT_SYSTEM_FOREGROUND = 3;

// The window the keyboard types into.
struct TargetState {
    plat::Window targetWindow = nullptr;      // the application being typed into
    plat::Window startupForeground = nullptr; // foreground at start-up, while not taken directly
    plat::Window typingWindow = nullptr;      // the window the last stroke went to
};

extern TargetState target;

// Room for a window class name, as the class lists compare them.
constexpr int CLASS_NAME_UNITS = 64;

// The taskbars, the desktop and a keyboard window: never pinned on top.
bool isShellClass(const char16_t* className);
bool isExcludedWindow(plat::Window w);
void onForegroundChanged(plat::Window w);
void foregroundEventProc(plat::Hook hook, uint32_t event, plat::Window w, int32_t objectId,
                         int32_t childId, uint32_t thread, uint32_t time);
void chooseStartupTarget();
// Immediately before any stroke or text that must reach the application.
void focusTarget();
void bringToForeground(plat::Window w);

void resetTargetState();
