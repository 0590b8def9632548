// UI Automation's view of the focused element: is it a password field?
//
// MinGW's headers carry no UI Automation client interfaces, so the two this
// file needs are declared here by their slots in the vtables; only the slots
// that are called are named. Errors of any kind answer "not a password".
#include "platform/win32/win32.h"

#include <objbase.h>

#include "platform/platform.h"

namespace {

const CLSID CLSID_Automation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID IID_Automation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
const IID IID_Automation2 = {0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};

// Vtable slots, counted from the start (IUnknown's three come first).
constexpr int SLOT_RELEASE = 2;
constexpr int SLOT_GET_FOCUSED_ELEMENT = 8;        // IUIAutomation
constexpr int SLOT_PUT_CONNECTION_TIMEOUT = 61;    // IUIAutomation2
constexpr int SLOT_PUT_TRANSACTION_TIMEOUT = 63;   // IUIAutomation2
constexpr int SLOT_GET_CURRENT_IS_PASSWORD = 35;   // IUIAutomationElement

// A hung application must not hold a keystroke for the default 20 s.
constexpr DWORD UIA_TIMEOUT_MS = 250;

struct ComObject {
    void** vtable;
};

template <typename Fn> Fn slot(void* object, int index) {
    return reinterpret_cast<Fn>(static_cast<ComObject*>(object)->vtable[index]);
}

void release(void* object) {
    if (object) slot<ULONG(STDMETHODCALLTYPE*)(void*)>(object, SLOT_RELEASE)(object);
}

void* automation = nullptr; // the CUIAutomation object, made at the first question
bool unavailable = false;   // COM or UI Automation failed once: never asked again

void* automationObject() {
    if (automation || unavailable) return automation;
    // The UI thread has a message loop, so it can be a single-threaded apartment.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        unavailable = true;
        return nullptr;
    }
    if (FAILED(CoCreateInstance(CLSID_Automation, nullptr, CLSCTX_INPROC_SERVER, IID_Automation, &automation)) ||
        !automation) {
        automation = nullptr;
        unavailable = true;
        return nullptr;
    }
    void* second = nullptr;
    auto query = slot<HRESULT(STDMETHODCALLTYPE*)(void*, REFIID, void**)>(automation, 0);
    if (SUCCEEDED(query(automation, IID_Automation2, &second)) && second) {
        slot<HRESULT(STDMETHODCALLTYPE*)(void*, DWORD)>(second, SLOT_PUT_CONNECTION_TIMEOUT)(second, UIA_TIMEOUT_MS);
        slot<HRESULT(STDMETHODCALLTYPE*)(void*, DWORD)>(second, SLOT_PUT_TRANSACTION_TIMEOUT)(second, UIA_TIMEOUT_MS);
        release(second);
    }
    return automation;
}

} // namespace

namespace plat {

bool focusedElementIsPassword() {
    void* uia = automationObject();
    if (!uia) return false;
    void* element = nullptr;
    HRESULT hr = slot<HRESULT(STDMETHODCALLTYPE*)(void*, void**)>(uia, SLOT_GET_FOCUSED_ELEMENT)(uia, &element);
    if (FAILED(hr) || !element) return false;
    BOOL password = FALSE;
    hr = slot<HRESULT(STDMETHODCALLTYPE*)(void*, BOOL*)>(element, SLOT_GET_CURRENT_IS_PASSWORD)(element, &password);
    release(element);
    return SUCCEEDED(hr) && password;
}

} // namespace plat
