// The Windows GUI entry point. Everything from start-up to the end of the
// message loop is runKeyboard's; only the instance handle is used.

#include "app/state.h"

#include "platform/win32/win32.h"

// WinMain rather than wWinMain: the command line is never read, and MinGW would
// need -municode for the wide entry point.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runKeyboard(instance); }
