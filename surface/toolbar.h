// The strip of buttons along the top of the window.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "surface/command.h"

constexpr int TOOLBAR_BUTTON_COUNT = 10;
constexpr int TOOLBAR_LABEL_UNITS = 8;

// One button of the strip; `toolbarButtons` holds them all, hidden ones too.
struct ToolbarButton {
    int32_t id;                          // 1 and up; 0 means none
    char16_t label[TOOLBAR_LABEL_UNITS];
    plat::Rect rect;                     // empty while hidden
    int32_t width;                       // pixels before scaling
    int32_t visible;
    int32_t leftEnd;                     // the gear, and "Stop" while scanning, sit at the left
    Command command;                     // what a click runs
};

extern ToolbarButton toolbarButtons[TOOLBAR_BUTTON_COUNT];

void updateToolbarButtons();
int32_t toolbarHitTest(int x, int y);
// The command of the button with this id; Command::None for none.
Command toolbarCommand(int32_t id);
void invalidateToolbarButton(int32_t id);

void resetToolbarButtons();
