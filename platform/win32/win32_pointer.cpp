// Touch and pen contacts as pointer messages; the system's gestures and
// feedback over the window turned off.
//
// Mouse-type pointers are left to the mouse messages (the window never asks
// for mouse input as pointer messages), so the mouse behaves as it always has.

#include "platform/platform.h"

#include "app/window.h"

#include "platform/win32/win32_pointer.h"

#include <tpcshrd.h>
#include <windowsx.h>

namespace {

const wchar_t TABLET_PROPERTY[] = L"MicrosoftTabletPenServiceProperty";
// A resting finger is a long press of our own, not the system's right-click
// ring; a quick stroke is no flick; a pen tap draws nothing over the keys.
const DWORD TABLET_FLAGS =
    TABLET_DISABLE_PRESSANDHOLD | TABLET_DISABLE_PENTAPFEEDBACK | TABLET_DISABLE_PENBARRELFEEDBACK | TABLET_DISABLE_FLICKS;

// Signature the system puts in the extra info of a mouse message made from touch or pen.
const ULONG_PTR PROMOTED_MASK = 0xFFFFFF00;
const ULONG_PTR PROMOTED_SIGNATURE = 0xFF515700;

struct PointerApi {
    BOOL(WINAPI* getPointerType)(UINT32, POINTER_INPUT_TYPE*) = nullptr;
    BOOL(WINAPI* getPointerInfo)(UINT32, POINTER_INFO*) = nullptr;
    BOOL(WINAPI* setWindowFeedbackSetting)(HWND, FEEDBACK_TYPE, DWORD, UINT32, const void*) = nullptr;
};

template <typename F> void resolve(HMODULE module, const char* name, F* out) {
    *out = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// user32 is loaded with the program; only its functions are looked up.
const PointerApi& pointerApi() {
    static const PointerApi api = [] {
        PointerApi a;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            resolve(user32, "GetPointerType", &a.getPointerType);
            resolve(user32, "GetPointerInfo", &a.getPointerInfo);
            resolve(user32, "SetWindowFeedbackSetting", &a.setWindowFeedbackSetting);
        }
        return a;
    }();
    return api;
}

bool isTouchOrPen(UINT32 id) {
    POINTER_INPUT_TYPE type = 0;
    if (!pointerApi().getPointerType || !pointerApi().getPointerType(id, &type)) return false;
    return type == PT_TOUCH || type == PT_PEN;
}

} // namespace

bool handlePointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT32 id = GET_POINTERID_WPARAM(wParam);
    if (message == WM_POINTERCAPTURECHANGED) {
        onContactCancel(id); // nothing for an id that holds no press
        return true;
    }
    if (!isTouchOrPen(id)) return false;
    // The message carries the point on the screen.
    const POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT client = screen;
    ScreenToClient(window, &client);
    const bool cancelled = IS_POINTER_CANCELED_WPARAM(wParam);
    switch (message) {
    case WM_POINTERDOWN: onContactDown(id, client.x, client.y, screen.x, screen.y); break;
    case WM_POINTERUPDATE:
        if (cancelled) onContactCancel(id);
        else if (IS_POINTER_INCONTACT_WPARAM(wParam)) onContactMove(id, client.x, client.y, screen.x, screen.y);
        break; // a pen hovering above the screen presses nothing
    case WM_POINTERUP:
        if (cancelled) onContactCancel(id);
        else onContactUp(id, client.x, client.y);
        break;
    default: return false;
    }
    return true;
}

bool isPromotedMouseMessage() {
    // Before Windows 8 touch reaches the window only as these mouse messages.
    if (!pointerApi().getPointerType) return false;
    return (static_cast<ULONG_PTR>(GetMessageExtraInfo()) & PROMOTED_MASK) == PROMOTED_SIGNATURE;
}

LRESULT tabletGestureFlags() { return TABLET_FLAGS; }

void removeTouchGestureProperty(HWND window) { RemovePropW(window, TABLET_PROPERTY); }

namespace plat {

void disableTouchGestures(Window w) {
    HWND window = static_cast<HWND>(w);
    // The tablet service finds the property through its global atom.
    ATOM atom = GlobalAddAtomW(TABLET_PROPERTY);
    SetPropW(window, TABLET_PROPERTY, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(TABLET_FLAGS)));
    if (atom) GlobalDeleteAtom(atom);
    // Windows 8 and later draw contact and tap feedback unless told not to.
    if (auto set = pointerApi().setWindowFeedbackSetting) {
        const BOOL off = FALSE;
        for (int f = int(FEEDBACK_TOUCH_CONTACTVISUALIZATION); f <= int(FEEDBACK_GESTURE_PRESSANDTAP); ++f)
            set(window, static_cast<FEEDBACK_TYPE>(f), 0, sizeof off, &off);
    }
}

bool pointerInContact(uint32_t id) {
    // Only a clear "lifted" ends a press here; its own up and cancel end the rest.
    auto info = pointerApi().getPointerInfo;
    POINTER_INFO p = {};
    if (!info || !info(id, &p)) return true;
    return (p.pointerFlags & POINTER_FLAG_INCONTACT) != 0;
}

} // namespace plat
