/* Test target for the end-to-end suite: a plain top-level window that logs
 * every keyboard message it receives, one line each, flushed at once so the
 * harness can wait on the file while the program runs.
 *
 *   target.exe --log FILE [--title T] [--x X --y Y --w W --h H] [--password | --fields]
 *
 * Lines: READY hwnd=0x..., KEYDOWN/KEYUP/SYSKEYDOWN/SYSKEYUP vk=0x.. ext=N,
 * CHAR/SYSCHAR ch=0x...., CLIPBOARD. With --password the keys go to a child
 * ES_PASSWORD edit control, which logs the same lines; the message
 * WM_APP + 1 (wParam 1: the password field, 0: the plain window) moves the
 * focus between the two and logs FOCUS password=N. WM_APP + 2 makes the
 * window hang for wParam milliseconds (HANG, then AWAKE). With --fields the
 * window holds a plain edit control (its keys logged the same way) and a
 * button below it, and the focus starts on the window itself; WM_APP + 3
 * moves the focus to the edit control by the program itself (FOCUS edit). */
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static FILE *logFile;
static HWND mainWnd, editWnd, buttonWnd;
static WNDPROC editProcOrig;
static int plainFocus; /* the focus stays on the window, not its password field */

static void logLine(const char *fmt, ...)
{
    va_list ap;
    if (!logFile) return;
    va_start(ap, fmt);
    vfprintf(logFile, fmt, ap);
    va_end(ap);
    fputc('\n', logFile);
    fflush(logFile);
}

/* Returns 1 when the message was a keyboard message and was logged. */
static int logKeyMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    const char *name = NULL;
    int isChar = 0;
    switch (msg) {
    case WM_KEYDOWN: name = "KEYDOWN"; break;
    case WM_KEYUP: name = "KEYUP"; break;
    case WM_SYSKEYDOWN: name = "SYSKEYDOWN"; break;
    case WM_SYSKEYUP: name = "SYSKEYUP"; break;
    case WM_CHAR: name = "CHAR"; isChar = 1; break;
    case WM_SYSCHAR: name = "SYSCHAR"; isChar = 1; break;
    default: return 0;
    }
    if (isChar)
        logLine("%s ch=0x%04X", name, (unsigned)(wp & 0xFFFF));
    else
        logLine("%s vk=0x%02X ext=%d", name, (unsigned)wp, (int)((lp >> 24) & 1));
    return 1;
}

static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    logKeyMessage(msg, wp, lp);
    return CallWindowProcW(editProcOrig, hwnd, msg, wp, lp);
}

static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        AddClipboardFormatListener(hwnd);
        return 0;
    case WM_CLIPBOARDUPDATE:
        logLine("CLIPBOARD");
        return 0;
    case WM_SETFOCUS:
        if (editWnd && !plainFocus) SetFocus(editWnd);
        return 0;
    case WM_APP + 1:
        plainFocus = editWnd ? wp == 0 : 1;
        SetFocus(plainFocus ? hwnd : editWnd);
        logLine("FOCUS password=%d", !plainFocus);
        return 1;
    case WM_APP + 3:
        if (editWnd) SetFocus(editWnd);
        logLine("FOCUS edit");
        return 1;
    case WM_APP + 2: /* hangs for wParam ms, as a busy program would */
        logLine("HANG ms=%u", (unsigned)wp);
        Sleep((DWORD)wp);
        logLine("AWAKE");
        return 1;
    case WM_SIZE:
        if (editWnd) MoveWindow(editWnd, 10, 10, LOWORD(lp) - 20, 28, TRUE);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        RemoveClipboardFormatListener(hwnd);
        PostQuitMessage(0);
        return 0;
    }
    /* Logged keys skip the default handling: Alt+F4 or F10 would otherwise
     * close the target or open its system menu in the middle of a test. */
    if (logKeyMessage(msg, wp, lp)) return 0;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

static const wchar_t *argValue(int argc, wchar_t **argv, const wchar_t *name)
{
    for (int i = 1; i + 1 < argc; i++)
        if (wcscmp(argv[i], name) == 0) return argv[i + 1];
    return NULL;
}

static int hasFlag(int argc, wchar_t **argv, const wchar_t *name)
{
    for (int i = 1; i < argc; i++)
        if (wcscmp(argv[i], name) == 0) return 1;
    return 0;
}

static int argInt(int argc, wchar_t **argv, const wchar_t *name, int dflt)
{
    const wchar_t *v = argValue(argc, argv, name);
    return v ? (int)wcstol(v, NULL, 0) : dflt;
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE prev, PWSTR cmd, int show)
{
    (void)prev; (void)cmd; (void)show;
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t *logPath = argValue(argc, argv, L"--log");
    const wchar_t *title = argValue(argc, argv, L"--title");
    if (!title) title = L"QP Target";
    int x = argInt(argc, argv, L"--x", 40), y = argInt(argc, argv, L"--y", 40);
    int w = argInt(argc, argv, L"--w", 500), h = argInt(argc, argv, L"--h", 300);
    int password = hasFlag(argc, argv, L"--password");
    int fields = hasFlag(argc, argv, L"--fields");

    if (logPath) logFile = _wfopen(logPath, L"ab");

    WNDCLASSEXW wc = {0};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QPTarget";
    RegisterClassExW(&wc);

    mainWnd = CreateWindowExW(0, L"QPTarget", title, WS_OVERLAPPEDWINDOW,
                              x, y, w, h, NULL, NULL, inst, NULL);
    if (!mainWnd) return 1;
    if (password) {
        editWnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                  WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL,
                                  10, 10, w - 40, 28, mainWnd, (HMENU)1, inst, NULL);
        editProcOrig = (WNDPROC)SetWindowLongPtrW(editWnd, GWLP_WNDPROC, (LONG_PTR)editProc);
    } else if (fields) {
        editWnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  10, 10, w - 40, 28, mainWnd, (HMENU)1, inst, NULL);
        editProcOrig = (WNDPROC)SetWindowLongPtrW(editWnd, GWLP_WNDPROC, (LONG_PTR)editProc);
        buttonWnd = CreateWindowExW(0, L"BUTTON", L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    10, 60, 120, 30, mainWnd, (HMENU)2, inst, NULL);
        plainFocus = 1;
    }
    ShowWindow(mainWnd, SW_SHOW);
    UpdateWindow(mainWnd);
    SetForegroundWindow(mainWnd);
    SetActiveWindow(mainWnd);
    SetFocus(editWnd && !plainFocus ? editWnd : mainWnd);

    /* READY only once the window really is in front, so a test that starts
     * typing on READY does not race the activation. */
    for (int i = 0; i < 100 && GetForegroundWindow() != mainWnd; i++) {
        MSG m;
        while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        SetForegroundWindow(mainWnd);
        Sleep(20);
    }
    logLine("READY hwnd=0x%llX fg=%d", (unsigned long long)(UINT_PTR)mainWnd,
            GetForegroundWindow() == mainWnd);

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (logFile) fclose(logFile);
    return 0;
}
