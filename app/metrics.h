// The window's size as a function of the view and the scale, and the actions of
// the toolbar buttons and the settings row.
#pragma once

#include <cstdint>

#include "platform/platform.h"

int32_t windowWidth();
int32_t windowHeight();
void resizeWindow();
void relayoutWindow();
void onToolbarButton(int32_t id);
void onSettingsAction(int32_t code);
bool isPinnableWindow(plat::Window w);
