// The Windows GUI entry point. Everything from start-up to the end of the
// message loop is runKeyboard's; only the instance handle is used.

#include "app/state.h"

#include "platform/win32/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return runKeyboard(instance); }
