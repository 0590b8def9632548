/* An accessibility client for the end-to-end suite: reads the keyboard
 * window's accessible object as a screen reader or switch program would
 * (AccessibleObjectFromWindow, then its simple children), presses one by
 * its default action, and switches the system's high contrast.
 *
 *   access list                     one line per child: id, role, state, rectangle, name
 *   access invoke NAME              the default action of the first child named NAME
 *   access events MS                prints each reorder event of the keyboard for MS ms
 *   access contrast on|off          high contrast with the black scheme's colours, or off
 *
 * Output is UTF-8 key=value lines; a "name=" field runs to the end of the
 * line. Exit 0 on success, 1 when the window or the name is not there,
 * 3 when the window serves no accessible object, 2 on bad usage. */
#define WIN32_LEAN_AND_MEAN
#define COBJMACROS
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

static const IID IID_Accessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

static void out(const char *text)
{
    DWORD done;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)strlen(text), &done, NULL);
}

static void outWide(const wchar_t *w)
{
    char buf[512];
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, NULL, NULL);
    if (n > 0) out(buf);
}

static HWND keyboardWindow(void)
{
    return FindWindowExW(NULL, NULL, L"Quillpane", NULL);
}

static IAccessible *keyboardObject(HWND *window)
{
    IAccessible *acc = NULL;
    *window = keyboardWindow();
    if (!*window) return NULL;
    if (FAILED(AccessibleObjectFromWindow(*window, (DWORD)OBJID_CLIENT, &IID_Accessible, (void **)&acc)))
        return NULL;
    return acc;
}

static VARIANT childId(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

/* The child's name into buf; empty when it has none. */
static void childName(IAccessible *acc, LONG id, wchar_t *buf, int cap)
{
    BSTR name = NULL;
    buf[0] = 0;
    if (SUCCEEDED(IAccessible_get_accName(acc, childId(id), &name)) && name) {
        lstrcpynW(buf, name, cap);
        SysFreeString(name);
    }
}

static int openKeyboard(IAccessible **acc, HWND *window)
{
    *acc = keyboardObject(window);
    if (*acc) return 0;
    out(*window ? "error=no-accessible-object\n" : "error=no-window\n");
    return *window ? 3 : 1;
}

static int cmdList(int argc, wchar_t **argv)
{
    IAccessible *acc;
    HWND window;
    LONG count = 0;
    int status = openKeyboard(&acc, &window);
    if (status) return status;
    IAccessible_get_accChildCount(acc, &count);
    char line[160];
    wchar_t name[256];
    childName(acc, CHILDID_SELF, name, 256);
    IDispatch *parent = NULL;
    int hasParent = SUCCEEDED(IAccessible_get_accParent(acc, &parent)) && parent;
    if (parent) IDispatch_Release(parent);
    snprintf(line, sizeof line, "object count=%ld parent=%d name=", count, hasParent);
    out(line);
    outWide(name);
    out("\n");
    for (LONG i = 1; i <= count; i++) {
        VARIANT role, state;
        LONG x = 0, y = 0, w = 0, h = 0;
        VariantInit(&role);
        VariantInit(&state);
        IAccessible_get_accRole(acc, childId(i), &role);
        IAccessible_get_accState(acc, childId(i), &state);
        IAccessible_accLocation(acc, &x, &y, &w, &h, childId(i));
        childName(acc, i, name, 256);
        snprintf(line, sizeof line, "child id=%ld role=%ld state=0x%lx left=%ld top=%ld width=%ld height=%ld name=",
                 i, role.vt == VT_I4 ? role.lVal : -1L, state.vt == VT_I4 ? state.lVal : 0L, x, y, w, h);
        out(line);
        outWide(name);
        out("\n");
    }
    IAccessible_Release(acc);
    return 0;
}

static int cmdInvoke(int argc, wchar_t **argv)
{
    IAccessible *acc;
    HWND window;
    LONG count = 0;
    if (argc < 1) return 2;
    int status = openKeyboard(&acc, &window);
    if (status) return status;
    IAccessible_get_accChildCount(acc, &count);
    wchar_t name[256];
    for (LONG i = 1; i <= count; i++) {
        childName(acc, i, name, 256);
        if (wcscmp(name, argv[0]) != 0) continue;
        HRESULT hr = IAccessible_accDoDefaultAction(acc, childId(i));
        char line[80];
        snprintf(line, sizeof line, "invoked id=%ld hr=0x%08lx\n", i, (unsigned long)hr);
        out(line);
        IAccessible_Release(acc);
        return SUCCEEDED(hr) ? 0 : 3;
    }
    IAccessible_Release(acc);
    out("error=no-such-name\n");
    return 1;
}

static HWND watched;

static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD thread,
                             DWORD time)
{
    if (hwnd != watched || object != OBJID_CLIENT) return;
    char line[80];
    snprintf(line, sizeof line, "event=reorder tick=%lu\n", (unsigned long)GetTickCount());
    out(line);
}

static int cmdEvents(int argc, wchar_t **argv)
{
    DWORD ms = argc >= 1 ? (DWORD)_wtoi(argv[0]) : 10000;
    watched = keyboardWindow();
    if (!watched) {
        out("error=no-window\n");
        return 1;
    }
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_REORDER, NULL, onEvent, 0, 0,
                                         WINEVENT_OUTOFCONTEXT);
    if (!hook) return 3;
    out("listening\n");
    DWORD end = GetTickCount() + ms;
    MSG msg;
    /* Out-of-context events arrive as messages to this thread. */
    while ((LONG)(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, end - GetTickCount(), QS_ALLINPUT);
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
}

/* The black high-contrast scheme's colours, set with the mode so a system
 * that does not bring its own scheme along still shows one. */
static const int schemeElements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                                     COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_GRAYTEXT, COLOR_HOTLIGHT};
static const COLORREF blackScheme[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(26, 235, 255), RGB(0, 0, 0),
                                       RGB(0, 0, 0), RGB(255, 255, 255), RGB(63, 242, 63), RGB(255, 255, 0)};
static COLORREF savedColors[8];

static int cmdContrast(int argc, wchar_t **argv)
{
    if (argc < 1) return 2;
    BOOL on = wcscmp(argv[0], L"on") == 0;
    HIGHCONTRASTW hc;
    memset(&hc, 0, sizeof hc);
    hc.cbSize = sizeof hc;
    hc.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
    hc.lpszDefaultScheme = L"High Contrast Black";
    BOOL set = SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof hc, &hc, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    if (on) {
        for (int i = 0; i < 8; i++) savedColors[i] = GetSysColor(schemeElements[i]);
        SetSysColors(8, schemeElements, blackScheme);
    }
    memset(&hc, 0, sizeof hc);
    hc.cbSize = sizeof hc;
    BOOL got = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0);
    char line[120];
    snprintf(line, sizeof line, "set=%d got=%d on=%d window=0x%06lx\n", set, got,
             got && (hc.dwFlags & HCF_HIGHCONTRASTON) ? 1 : 0, (unsigned long)GetSysColor(COLOR_WINDOW));
    out(line);
    return set ? 0 : 3;
}

struct Command {
    const wchar_t *name;
    int (*fn)(int, wchar_t **);
    const char *usage;
};

static const struct Command commands[] = {
    {L"list", cmdList, "list"},
    {L"invoke", cmdInvoke, "invoke NAME"},
    {L"events", cmdEvents, "events MS"},
    {L"contrast", cmdContrast, "contrast on|off"},
};

int main(void)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (argv && argc >= 2) {
        for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
            if (wcscmp(argv[1], commands[i].name) == 0) return commands[i].fn(argc - 2, argv + 2);
    }
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
        fprintf(stderr, "usage: access %s\n", commands[i].usage);
    return 2;
}
