// What assistive technology sees of the keyboard window, served as MSAA
// (IAccessible): the client object with one push button per key, suggestion
// and toolbar button shown, as simple children numbered from 1. UI Automation
// clients see the same buttons through the system's MSAA bridge. High
// contrast's mode and colours are read here too.
//
// Every call comes in on the window thread (its apartment is single-threaded)
// and reads the tree afresh from the program (app/access.h), so it always
// matches what is painted. A default action only posts the press: it runs
// from the message loop, never inside the client's call.
//
// oleacc.dll is outside the system's known DLLs, so it is loaded from
// System32 by hand rather than through the import table, which would look
// in the program's folder first.
#include "platform/win32/win32_access.h"

#include <new>
#include <oleacc.h>

#include "app/access.h"
#include "platform/platform.h"
#include "surface/access.h"

namespace {

// VariantInit without oleaut32 in the import table.
void clearVariant(VARIANT* v) { v->vt = VT_EMPTY; }

const IID IID_Accessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringFn = BSTR(WINAPI*)(const OLECHAR*);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

struct Oleacc {
    bool tried = false;
    LresultFromObjectFn lresultFromObject = nullptr;
    SysAllocStringFn sysAllocString = nullptr;
    CreateStdAccessibleObjectFn createStdAccessibleObject = nullptr;
};
Oleacc ole;

template <typename Fn> Fn procOf(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

bool loadOleacc() {
    if (ole.tried) return ole.lresultFromObject && ole.sysAllocString;
    ole.tried = true;
    // Marshalling the object needs COM on this thread, single-threaded: the
    // calls then arrive through the window's own message loop.
    // A thread already in the multithreaded apartment would take the calls
    // on other threads, beside the window's: then nothing is served.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
    HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE oleaut = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ole.lresultFromObject = procOf<LresultFromObjectFn>(oleacc, "LresultFromObject");
    ole.sysAllocString = procOf<SysAllocStringFn>(oleaut, "SysAllocString");
    ole.createStdAccessibleObject = procOf<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
    return ole.lresultFromObject && ole.sysAllocString;
}

// The tree of the last question; one thread asks, so one tree serves all.
AccessTree tree;

const AccessTree& freshTree() {
    onAccessTree(&tree);
    return tree;
}

// The element a child id names (1-based), or null for the object itself or
// an id out of range.
const AccessElement* childOf(const VARIANT& child, bool* self) {
    *self = false;
    if (child.vt != VT_I4) return nullptr;
    if (child.lVal == CHILDID_SELF) {
        *self = true;
        return nullptr;
    }
    const AccessTree& t = freshTree();
    if (child.lVal < 1 || child.lVal > t.count) return nullptr;
    return &t.elements[child.lVal - 1];
}

class KeyboardAccessible final : public IAccessible {
public:
    explicit KeyboardAccessible(HWND window) : window_(window) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_Accessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return ULONG(n);
    }

    // IDispatch: clients of IAccessible call the methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        // The system's object of the window frame, as for any window's client.
        if (!ole.createStdAccessibleObject ||
            FAILED(ole.createStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent))))
            return S_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        *count = freshTree().count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        bool self;
        return childOf(child, &self) ? S_FALSE : E_INVALIDARG; // simple elements have no object of their own
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        bool self;
        const AccessElement* e = childOf(child, &self);
        if (!e && !self) return E_INVALIDARG;
        *name = ole.sysAllocString(self ? L"Quillpane keyboard" : wide(e->name));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override { return nothing(value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return nothing(text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        clearVariant(role);
        bool self;
        const AccessElement* e = childOf(child, &self);
        if (!e && !self) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = self ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        clearVariant(state);
        bool self;
        const AccessElement* e = childOf(child, &self);
        if (!e && !self) return E_INVALIDARG;
        state->vt = VT_I4;
        // The keyboard never takes the focus, so nothing here is focusable.
        state->lVal = e && e->on ? STATE_SYSTEM_PRESSED : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return nothing(text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (topic) *topic = 0;
        return nothing(file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return nothing(text); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return empty(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override { return empty(selection); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!action) return E_POINTER;
        *action = nullptr;
        bool self;
        if (!childOf(child, &self)) return self ? S_FALSE : E_INVALIDARG;
        *action = ole.sysAllocString(L"Press");
        return *action ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        bool self;
        const AccessElement* e = childOf(child, &self);
        if (!e && !self) return E_INVALIDARG;
        RECT r = {};
        if (self) GetClientRect(window_, &r);
        else r = RECT{e->rect.left, e->rect.top, e->rect.right, e->rect.bottom};
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        clearVariant(end);
        if (start.vt != VT_I4) return E_INVALIDARG;
        LONG count = freshTree().count, id = start.lVal, to = 0;
        if (id == CHILDID_SELF) {
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            else if (direction == NAVDIR_LASTCHILD) to = count;
        } else if (id >= 1 && id <= count) {
            if (direction == NAVDIR_NEXT) to = id + 1;
            else if (direction == NAVDIR_PREVIOUS) to = id - 1;
        } else {
            return E_INVALIDARG;
        }
        if (to < 1 || to > count) return S_FALSE;
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        clearVariant(hit);
        POINT p = {x, y};
        ScreenToClient(window_, &p);
        RECT client = {};
        GetClientRect(window_, &client);
        if (!PtInRect(&client, p)) return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        const AccessTree& t = freshTree();
        for (int32_t i = 0; i < t.count; ++i)
            if (plat::pointInRect(t.elements[i].rect, p.x, p.y)) hit->lVal = i + 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        bool self;
        const AccessElement* e = childOf(child, &self);
        if (!e) return self ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        return PostMessageW(window_, ACCESS_INVOKE_MESSAGE, WPARAM(e->key), LPARAM(e->button)) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    static HRESULT nothing(BSTR* out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return S_FALSE;
    }
    static HRESULT empty(VARIANT* out) {
        if (!out) return E_POINTER;
        clearVariant(out);
        return S_FALSE;
    }

    HWND window_;
    LONG refs_ = 1;
};

} // namespace

bool answerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !loadOleacc()) return false;
    KeyboardAccessible* object = new (std::nothrow) KeyboardAccessible(window);
    if (!object) return false;
    *result = ole.lresultFromObject(IID_Accessible, wParam, static_cast<IAccessible*>(object));
    object->Release(); // the result holds its own reference
    return true;
}

namespace plat {

void notifyAccessTreeChanged(Window w) {
    NotifyWinEvent(EVENT_OBJECT_REORDER, static_cast<HWND>(w), OBJID_CLIENT, CHILDID_SELF);
}

bool highContrastOn(SystemColors* c) {
    *c = SystemColors{GetSysColor(COLOR_WINDOW),    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HIGHLIGHT),
                      GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),
                      GetSysColor(COLOR_GRAYTEXT),  GetSysColor(COLOR_HOTLIGHT)};
    HIGHCONTRASTW hc = {};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

} // namespace plat
