// Carrying out the commands of the keyboard's own controls (surface/command.h).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "surface/command.h"

// Carries out one command. value and aux are the pressed row's: a quick
// action's virtual key and modifier mask. Every command but the panels' own
// ends with a complete save of the settings; Command::None does nothing.
void runCommand(Command command, int32_t value = 0, int32_t aux = 0);
// The command of the toolbar button with this id.
void onToolbarButton(int32_t id);
// Whether the "Pin" key may keep this window on top of all others.
bool isPinnableWindow(plat::Window w);
// The hover dwell or scan step after this one, as the settings page cycles them.
int32_t nextTimedSetting(int32_t ms);
