// What hover typing needs of the system: the pointer's leaving of the window.
// The switch key's low-level keyboard hook has a thread of its own
// (win32_switchhook.cpp).
#include "platform/platform.h"

#include "platform/win32/win32_modes.h"

namespace plat {

void trackMouseLeave(Window w) {
    TRACKMOUSEEVENT t = {};
    t.cbSize = sizeof t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = static_cast<HWND>(w);
    TrackMouseEvent(&t);
}

} // namespace plat
