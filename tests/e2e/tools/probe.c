/* Looks at windows, the clipboard and the key state from inside Wine, for
 * the end-to-end harness: windows of a Wine virtual desktop are not X
 * windows, so X tools cannot see them.
 *
 * Each subcommand prints one line of key=value pairs (UTF-8) and exits 0,
 * or exits 1 when what it looks for is not there, 2 on bad usage.
 * A CLASS or TITLE of "*" matches any. To add a subcommand, write a
 * function of the cmdFn shape and put it in the table at the bottom. */
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <shellapi.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* ---- output: raw UTF-8 bytes, no CRT text-mode translation ---- */

static void writeBytes(const char *s, size_t n)
{
    DWORD done;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!WriteFile(out, s, (DWORD)n, &done, NULL)) fwrite(s, 1, n, stdout);
}

static void out(const char *fmt, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (n >= (int)sizeof buf) n = (int)sizeof buf - 1;
    writeBytes(buf, (size_t)n);
}

/* Writes a wide string as UTF-8. */
static void outWide(const wchar_t *w, int len)
{
    if (len < 0) len = (int)wcslen(w);
    if (len == 0) return;
    int n = WideCharToMultiByte(CP_UTF8, 0, w, len, NULL, 0, NULL, NULL);
    char *buf = (char *)malloc((size_t)n + 1);
    if (!buf) return;
    WideCharToMultiByte(CP_UTF8, 0, w, len, buf, n, NULL, NULL);
    writeBytes(buf, (size_t)n);
    free(buf);
}

static const wchar_t *anyOrNull(const wchar_t *s)
{
    return (s && wcscmp(s, L"*") != 0) ? s : NULL;
}

static void printWindow(HWND hwnd)
{
    RECT r = {0};
    RECT c = {0};
    POINT origin = {0, 0};
    DWORD pid = 0;
    GetWindowRect(hwnd, &r);
    GetClientRect(hwnd, &c);
    ClientToScreen(hwnd, &origin);
    GetWindowThreadProcessId(hwnd, &pid);
    out("hwnd=0x%llX exstyle=0x%08lX style=0x%08lX left=%ld top=%ld right=%ld bottom=%ld "
        "clientx=%ld clienty=%ld clientw=%ld clienth=%ld screenw=%d screenh=%d pid=%lu "
        "visible=%d\n",
        (unsigned long long)(UINT_PTR)hwnd,
        (unsigned long)GetWindowLongPtrW(hwnd, GWL_EXSTYLE),
        (unsigned long)GetWindowLongPtrW(hwnd, GWL_STYLE),
        r.left, r.top, r.right, r.bottom, origin.x, origin.y, c.right - c.left, c.bottom - c.top,
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), (unsigned long)pid,
        IsWindowVisible(hwnd) ? 1 : 0);
}

/* Finds a top-level window without sending it a message (FindWindow asks
 * other processes' windows for their text with WM_GETTEXT, which blocks on
 * a program that is hung, the very thing a test may need to report). */
struct FindState {
    const wchar_t *cls;
    const wchar_t *title;
    HWND found;
};

static BOOL CALLBACK findOne(HWND h, LPARAM lp)
{
    struct FindState *st = (struct FindState *)lp;
    wchar_t buf[512];
    if (st->cls) {
        if (!GetClassNameW(h, buf, 512) || _wcsicmp(buf, st->cls) != 0) return TRUE;
    }
    if (st->title) {
        buf[0] = 0;
        InternalGetWindowText(h, buf, 512);
        if (wcscmp(buf, st->title) != 0) return TRUE;
    }
    st->found = h;
    return FALSE;
}

static HWND findWindow(const wchar_t *cls, const wchar_t *title)
{
    struct FindState st = {cls, title, NULL};
    EnumWindows(findOne, (LPARAM)&st);
    return st.found;
}

/* Parses CLASS [TITLE] [--timeout MS] from the subcommand's arguments. */
struct WindowQuery {
    const wchar_t *cls;
    const wchar_t *title;
    DWORD timeoutMs;
};

static int parseQuery(int argc, wchar_t **argv, struct WindowQuery *q)
{
    int positional = 0;
    q->cls = q->title = NULL;
    q->timeoutMs = 30000;
    for (int i = 0; i < argc; i++) {
        if (wcscmp(argv[i], L"--timeout") == 0 && i + 1 < argc) {
            q->timeoutMs = (DWORD)wcstoul(argv[++i], NULL, 0);
        } else if (positional == 0) {
            q->cls = anyOrNull(argv[i]);
            positional++;
        } else if (positional == 1) {
            q->title = anyOrNull(argv[i]);
            positional++;
        } else {
            return 0;
        }
    }
    return positional >= 1;
}

static int cmdFind(int argc, wchar_t **argv)
{
    struct WindowQuery q;
    if (!parseQuery(argc, argv, &q)) return 2;
    HWND h = findWindow(q.cls, q.title);
    if (!h) return 1;
    printWindow(h);
    return 0;
}

static int cmdWait(int argc, wchar_t **argv)
{
    struct WindowQuery q;
    if (!parseQuery(argc, argv, &q)) return 2;
    DWORD start = GetTickCount();
    for (;;) {
        HWND h = findWindow(q.cls, q.title);
        if (h) {
            printWindow(h);
            return 0;
        }
        if (GetTickCount() - start >= q.timeoutMs) return 1;
        Sleep(50);
    }
}

static int cmdClose(int argc, wchar_t **argv)
{
    struct WindowQuery q;
    if (!parseQuery(argc, argv, &q)) return 2;
    HWND h = findWindow(q.cls, q.title);
    if (!h) return 1;
    PostMessageW(h, WM_CLOSE, 0, 0);
    out("hwnd=0x%llX\n", (unsigned long long)(UINT_PTR)h);
    return 0;
}

/* send CLASS MSG WPARAM LPARAM: SendMessage to the window, prints its result.
   Numbers may be decimal or 0x-hex. */
static int cmdSend(int argc, wchar_t **argv)
{
    if (argc < 4) return 2;
    HWND h = findWindow(argv[0], NULL);
    if (!h) return 1;
    UINT msg = (UINT)wcstoul(argv[1], NULL, 0);
    WPARAM wp = (WPARAM)wcstoull(argv[2], NULL, 0);
    LPARAM lp = (LPARAM)wcstoll(argv[3], NULL, 0);
    DWORD_PTR result = 0;
    /* Wine at times refuses at once, as to a hung thread (five seconds
       without reading a message), a window that answers the next question:
       asked once more, the question waits its ten seconds. */
    if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result) &&
        !SendMessageTimeoutW(h, msg, wp, lp, SMTO_NORMAL, 10000, &result))
        return 1;
    out("result=%lld\n", (long long)(LONG_PTR)result);
    return 0;
}

/* post CLASS MSG WPARAM LPARAM: PostMessage to the window, as any program
   on the desktop may; prints whether it was queued. */
static int cmdPost(int argc, wchar_t **argv)
{
    if (argc < 4) return 2;
    HWND h = findWindow(argv[0], NULL);
    if (!h) return 1;
    UINT msg = (UINT)wcstoul(argv[1], NULL, 0);
    WPARAM wp = (WPARAM)wcstoull(argv[2], NULL, 0);
    LPARAM lp = (LPARAM)wcstoll(argv[3], NULL, 0);
    BOOL ok = PostMessageW(h, msg, wp, lp);
    out("posted=%d\n", ok ? 1 : 0);
    return ok ? 0 : 1;
}

/* ping CLASS FILE [MS]: sends WM_NULL to the window again and again (every
   MS milliseconds, default 20) until FILE exists, each with a 10 s timeout,
   and prints how many were answered and the longest wait for an answer. */
static int cmdPing(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 3) return 2;
    HWND h = findWindow(argv[0], NULL);
    if (!h) return 1;
    DWORD every = argc == 3 ? (DWORD)wcstoul(argv[2], NULL, 0) : 20;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    double longest = 0;
    unsigned pings = 0, lost = 0;
    out("pinging=1\n");
    while (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        DWORD_PTR r = 0;
        QueryPerformanceCounter(&a);
        if (SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r)) pings++;
        else lost++;
        QueryPerformanceCounter(&b);
        double ms = (double)(b.QuadPart - a.QuadPart) * 1000.0 / (double)f.QuadPart;
        if (ms > longest) longest = ms;
        Sleep(every);
    }
    out("pings=%u lost=%u longest_ms=%.1f\n", pings, lost, longest);
    return 0;
}

/* edittext CLASS [TITLE]: the text of the window's first EDIT child (a
   document window such as Wine's notepad), as UTF-8 on one line. */
static int cmdEditText(int argc, wchar_t **argv)
{
    struct WindowQuery q;
    if (!parseQuery(argc, argv, &q)) return 2;
    HWND h = findWindow(q.cls, q.title);
    if (!h) return 1;
    HWND edit = FindWindowExW(h, NULL, L"Edit", NULL);
    if (!edit) return 1;
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &len)) return 1;
    wchar_t *buf = (wchar_t *)calloc(len + 1, sizeof(wchar_t));
    if (!buf) return 1;
    DWORD_PTR got = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, len + 1, (LPARAM)buf, SMTO_ABORTIFHUNG, 10000, &got);
    out("text=");
    outWide(buf, -1);
    out("\n");
    free(buf);
    return 0;
}

static void printNamed(HWND h)
{
    wchar_t cls[256] = L"", title[512] = L"";
    GetClassNameW(h, cls, 256);
    InternalGetWindowText(h, title, 512);
    out("hwnd=0x%llX class=", (unsigned long long)(UINT_PTR)h);
    outWide(cls, -1);
    /* The title goes last: it may hold spaces, so it runs to the line end. */
    out(" title=");
    outWide(title, -1);
    out("\n");
}

static int cmdForeground(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    HWND h = GetForegroundWindow();
    if (!h) {
        out("hwnd=0x0\n");
        return 1;
    }
    printNamed(h);
    return 0;
}

static BOOL CALLBACK listOne(HWND h, LPARAM lp)
{
    (void)lp;
    if (IsWindowVisible(h)) printNamed(h);
    return TRUE;
}

/* Visible top-level windows in Z order, one line each (for diagnostics). */
static int cmdList(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    EnumWindows(listOne, 0);
    return 0;
}

static BOOL CALLBACK childOne(HWND h, LPARAM lp)
{
    (void)lp;
    wchar_t cls[128] = L"";
    GetClassNameW(h, cls, 128);
    out("class=");
    outWide(cls, -1);
    out(" ");
    printWindow(h);
    return TRUE;
}

/* The visible child windows of a top-level window, each as "class=NAME"
 * and the fields of find (the notification area's icons, for one). */
static int cmdChildren(int argc, wchar_t **argv)
{
    if (argc < 1) return 2;
    HWND h = findWindow(argv[0], argc > 1 ? anyOrNull(argv[1]) : NULL);
    if (!h) return 1;
    EnumChildWindows(h, childOne, 0);
    return 0;
}

/* The primary monitor's work area: the screen less the taskbar. */
static int cmdWorkArea(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return 1;
    out("left=%ld top=%ld right=%ld bottom=%ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
}

static int openClipboardRetry(void)
{
    for (int i = 0; i < 100; i++) {
        if (OpenClipboard(NULL)) return 1;
        Sleep(20);
    }
    return 0;
}

static int cmdSetText(int argc, wchar_t **argv)
{
    if (argc != 1) return 2;
    size_t units = wcslen(argv[0]) + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, units * sizeof(wchar_t));
    if (!mem) return 1;
    memcpy(GlobalLock(mem), argv[0], units * sizeof(wchar_t));
    GlobalUnlock(mem);
    if (!openClipboardRetry()) {
        GlobalFree(mem);
        return 1;
    }
    EmptyClipboard();
    int ok = SetClipboardData(CF_UNICODETEXT, mem) != NULL;
    CloseClipboard();
    if (!ok) {
        GlobalFree(mem);
        return 1;
    }
    out("units=%u\n", (unsigned)(units - 1));
    return 0;
}

/* Prints the clipboard's text as raw UTF-8, without a line end of its own
 * (the text itself may hold line ends). */
static int cmdGetText(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    if (!openClipboardRetry()) return 1;
    int found = 0;
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    if (h) {
        const wchar_t *w = (const wchar_t *)GlobalLock(h);
        if (w) {
            SIZE_T maxUnits = GlobalSize(h) / sizeof(wchar_t);
            SIZE_T n = 0;
            while (n < maxUnits && w[n]) n++;
            outWide(w, (int)n);
            GlobalUnlock(h);
            found = 1;
        }
    }
    CloseClipboard();
    return found ? 0 : 1;
}

/* Clipboard formats present, as "formats=1,13,49xxx:PNG,..." */
static int cmdFormats(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    if (!openClipboardRetry()) return 1;
    out("formats=");
    UINT f = 0;
    int first = 1;
    while ((f = EnumClipboardFormats(f)) != 0) {
        wchar_t name[128];
        out(first ? "%u" : ",%u", f);
        first = 0;
        if (GetClipboardFormatNameW(f, name, 128) > 0) {
            out(":");
            outWide(name, -1);
        }
    }
    out("\n");
    CloseClipboard();
    return 0;
}

/* setmarked TEXT FORMAT [DWORD]: the text with a registered format beside
 * it, as a password manager marks a private copy; with DWORD the format
 * holds that 4-byte value, otherwise it is empty. */
static int cmdSetMarked(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 3) return 2;
    UINT fmt = RegisterClipboardFormatW(argv[1]);
    if (!fmt) return 1;
    size_t units = wcslen(argv[0]) + 1;
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, units * sizeof(wchar_t));
    HGLOBAL mark = GlobalAlloc(GMEM_MOVEABLE, argc == 3 ? sizeof(DWORD) : 1);
    if (!text || !mark) {
        if (text) GlobalFree(text);
        if (mark) GlobalFree(mark);
        return 1;
    }
    memcpy(GlobalLock(text), argv[0], units * sizeof(wchar_t));
    GlobalUnlock(text);
    void *m = GlobalLock(mark);
    if (argc == 3) {
        DWORD v = (DWORD)wcstoul(argv[2], NULL, 0);
        memcpy(m, &v, sizeof v);
    } else {
        *(char *)m = 0;
    }
    GlobalUnlock(mark);
    if (!openClipboardRetry()) {
        GlobalFree(text);
        GlobalFree(mark);
        return 1;
    }
    EmptyClipboard();
    /* The mark goes first, so that no reader sees the text without it. */
    int ok = SetClipboardData(fmt, mark) != NULL;
    if (!ok) GlobalFree(mark);
    if (SetClipboardData(CF_UNICODETEXT, text) == NULL) {
        GlobalFree(text);
        ok = 0;
    }
    CloseClipboard();
    if (!ok) return 1;
    out("format=%u\n", fmt);
    return 0;
}

/* The header of the clipboard's CF_DIB: width, height (negative: top-down),
 * bit count and the block's size. */
static int cmdDibInfo(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    if (!openClipboardRetry()) return 1;
    int found = 0;
    HANDLE h = GetClipboardData(CF_DIB);
    if (h && GlobalSize(h) >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER *b = (const BITMAPINFOHEADER *)GlobalLock(h);
        if (b) {
            out("width=%ld height=%ld bits=%u compression=%lu size=%lu\n", (long)b->biWidth, (long)b->biHeight,
                (unsigned)b->biBitCount, (unsigned long)b->biCompression, (unsigned long)GlobalSize(h));
            GlobalUnlock(h);
            found = 1;
        }
    }
    CloseClipboard();
    return found ? 0 : 1;
}

/* A console thread that has read no input of its own sees an empty key
 * state, so the key state is read through the input queue of the
 * foreground window's thread, which is where typed keys go. */
static int attachedThread;

static void attachToForeground(void)
{
    HWND fg = GetForegroundWindow();
    DWORD tid = fg ? GetWindowThreadProcessId(fg, NULL) : 0;
    if (tid && tid != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), tid, TRUE))
        attachedThread = (int)tid;
}

static void detachFromForeground(void)
{
    if (attachedThread)
        AttachThreadInput(GetCurrentThreadId(), (DWORD)attachedThread, FALSE);
    attachedThread = 0;
}

static int capsToggled(void)
{
    return (GetKeyState(VK_CAPITAL) & 1) ? 1 : 0;
}

static void tapKey(WORD vk)
{
    INPUT in[2];
    memset(in, 0, sizeof in);
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in[0], sizeof(INPUT));
    SendInput(1, &in[1], sizeof(INPUT));
}

static int cmdCapsOff(int argc, wchar_t **argv)
{
    (void)argc; (void)argv;
    attachToForeground();
    int before = capsToggled();
    if (before) {
        tapKey(VK_CAPITAL);
        /* The toggle shows in this thread's key state only after the
         * events have gone through; wait for it, bounded. */
        for (int i = 0; i < 100 && capsToggled(); i++) Sleep(20);
    }
    int after = capsToggled();
    out("before=%d after=%d\n", before, after);
    detachFromForeground();
    return after ? 1 : 0;
}

/* keystate VK: the async down state and the foreground thread's down and
 * toggled state of one virtual key. */
static int cmdKeyState(int argc, wchar_t **argv)
{
    if (argc != 1) return 2;
    int vk = (int)wcstol(argv[0], NULL, 0);
    if (vk <= 0 || vk > 255) return 2;
    attachToForeground();
    SHORT sync = GetKeyState(vk);
    out("vk=0x%02X async=%d down=%d toggled=%d\n", vk, (GetAsyncKeyState(vk) & 0x8000) ? 1 : 0,
        (sync & 0x8000) ? 1 : 0, (sync & 1) ? 1 : 0);
    detachFromForeground();
    return 0;
}

/* tap VK...: down and up of each virtual key in turn, through SendInput,
 * into whatever window has the focus. */
static int cmdTap(int argc, wchar_t **argv)
{
    if (argc < 1) return 2;
    for (int i = 0; i < argc; i++) {
        int vk = (int)wcstol(argv[i], NULL, 0);
        if (vk <= 0 || vk > 255) return 2;
        tapKey((WORD)vk);
    }
    out("taps=%d\n", argc);
    return 0;
}

/* move CLASS X Y W H: places the window's outer rectangle, without
 * activating it. The move is asynchronous so that a hung owner cannot
 * block the probe; the probe then waits (bounded) until the rectangle has
 * taken effect and prints the window. */
static int cmdMove(int argc, wchar_t **argv)
{
    if (argc != 5) return 2;
    HWND h = findWindow(anyOrNull(argv[0]), NULL);
    if (!h) return 1;
    int x = (int)wcstol(argv[1], NULL, 0), y = (int)wcstol(argv[2], NULL, 0);
    int w = (int)wcstol(argv[3], NULL, 0), hgt = (int)wcstol(argv[4], NULL, 0);
    if (w <= 0 || hgt <= 0) return 2;
    SetWindowPos(h, NULL, x, y, w, hgt, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    for (int i = 0; i < 250; i++) {
        RECT r;
        if (GetWindowRect(h, &r) && r.left == x && r.top == y && r.right - r.left == w &&
            r.bottom - r.top == hgt) {
            printWindow(h);
            return 0;
        }
        Sleep(20);
    }
    return 1;
}

/* maximize CLASS [TITLE] [restore]: maximises the window (or restores it),
 * without activating it, and prints its fields once its size has settled. */
static int cmdMaximize(int argc, wchar_t **argv)
{
    if (argc < 1) return 2;
    HWND h = findWindow(anyOrNull(argv[0]), argc > 1 ? anyOrNull(argv[1]) : NULL);
    if (!h) return 1;
    int restore = argc > 2 && wcscmp(argv[2], L"restore") == 0;
    ShowWindowAsync(h, restore ? SW_RESTORE : SW_MAXIMIZE);
    RECT last = {0}, r;
    int steady = 0;
    for (int i = 0; i < 250 && steady < 5; i++) {
        Sleep(20);
        if (!GetWindowRect(h, &r)) return 1;
        if ((IsZoomed(h) != 0) != restore && EqualRect(&r, &last)) steady++;
        else steady = 0;
        last = r;
    }
    printWindow(h);
    return 0;
}

/* watch CLASS [TITLE] [--timeout MS] [--poll MS]: prints "polling=1" once
 * it is looking, then "via=create" or "via=poll" and the window's fields as
 * soon as a matching top-level window is visible. A caller starts a program
 * after the first line and takes the arrival of the second as the moment
 * the window was shown. Wine 8 delivers the create event of a WinEvent hook
 * but no show event, so the created window is then looked at every
 * millisecond until it is visible; before that a slow poll every MS
 * (default 20) is the fallback. Polling fast all along would load the
 * wineserver that the starting program needs. */
static struct FindState watchFor;
static HWND watchCreated;

static int matchesWatch(HWND h)
{
    struct FindState st = watchFor;
    st.found = NULL;
    findOne(h, (LPARAM)&st);
    return st.found != NULL;
}

static void CALLBACK watchCreate(HWINEVENTHOOK hook, DWORD event, HWND h, LONG obj, LONG child, DWORD thread,
                                 DWORD time)
{
    (void)hook; (void)event; (void)thread; (void)time;
    if (watchCreated || !h || obj != OBJID_WINDOW || child != CHILDID_SELF) return;
    if (GetAncestor(h, GA_PARENT) != GetDesktopWindow()) return;
    /* The title may not be set yet: it is checked once the window shows. */
    struct FindState st = {watchFor.cls, NULL, NULL};
    findOne(h, (LPARAM)&st);
    if (st.found) watchCreated = h;
}

static int cmdWatch(int argc, wchar_t **argv)
{
    DWORD pollMs = 20;
    int n = 0;
    wchar_t *rest[8];
    for (int i = 0; i < argc; i++) {
        if (wcscmp(argv[i], L"--poll") == 0 && i + 1 < argc) {
            pollMs = (DWORD)wcstoul(argv[++i], NULL, 0);
        } else if (n < 8) {
            rest[n++] = argv[i];
        } else {
            return 2;
        }
    }
    struct WindowQuery q;
    if (!parseQuery(n, rest, &q)) return 2;
    watchFor.cls = q.cls;
    watchFor.title = q.title;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, NULL, watchCreate, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    out("polling=1\n");
    DWORD start = GetTickCount(), lastPoll = start;
    HWND found = NULL;
    const char *via = "poll";
    while (!found && GetTickCount() - start < q.timeoutMs) {
        if (watchCreated) {
            if (!IsWindow(watchCreated)) {
                watchCreated = NULL;
            } else if (IsWindowVisible(watchCreated) && matchesWatch(watchCreated)) {
                found = watchCreated;
                via = "create";
                break;
            }
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, watchCreated ? 1 : pollMs, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (GetTickCount() - lastPoll >= pollMs) {
            lastPoll = GetTickCount();
            HWND h = findWindow(q.cls, q.title);
            if (h && IsWindowVisible(h)) found = h;
        }
    }
    if (hook) UnhookWinEvent(hook);
    if (!found) return 1;
    out("via=%s ", via);
    printWindow(found);
    return 0;
}

/* holdclip MS [FILE]: opens the clipboard as another program would and
 * keeps it open for MS milliseconds, or until FILE exists; prints "held=1"
 * once it has it and "released=1" after closing it. */
static int cmdHoldClip(int argc, wchar_t **argv)
{
    if (argc != 1 && argc != 2) return 2;
    DWORD ms = (DWORD)wcstoul(argv[0], NULL, 0);
    if (!openClipboardRetry()) return 1;
    out("held=1\n");
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (argc == 2 && GetFileAttributesW(argv[1]) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(20);
    }
    CloseClipboard();
    out("released=1\n");
    return 0;
}

/* setdib FILE [MS]: offers the bytes of FILE, as they are, as CF_DIB, the way
 * a program with a picture of its own would, rendered only when asked
 * (delayed rendering). Prints "offered=1", then "rendered=BYTES by=CLASS"
 * for each request, CLASS being the class of the window that had the
 * clipboard open to ask. Ends once another program empties the clipboard,
 * or after MS milliseconds (default 120000). Nothing is rendered at exit. */
static const wchar_t *dibFile;

static LRESULT CALLBACK dibOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_RENDERFORMAT: {
        if (wp != CF_DIB) return 0;
        HANDLE f = CreateFileW(dibFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (f == INVALID_HANDLE_VALUE) return 0;
        DWORD size = GetFileSize(f, NULL), got = 0;
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
        void *p = mem ? GlobalLock(mem) : NULL;
        int ok = p && ReadFile(f, p, size, &got, NULL) && got == size;
        if (p) GlobalUnlock(mem);
        CloseHandle(f);
        if (!ok || !SetClipboardData(CF_DIB, mem)) {
            if (mem) GlobalFree(mem);
            return 0;
        }
        wchar_t cls[256] = L"?";
        HWND asker = GetOpenClipboardWindow();
        if (asker) GetClassNameW(asker, cls, 256);
        out("rendered=%lu by=", (unsigned long)size);
        outWide(cls, -1);
        out("\n");
        return 0;
    }
    case WM_RENDERALLFORMATS: return 0;
    case WM_DESTROYCLIPBOARD: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

static int cmdSetDib(int argc, wchar_t **argv)
{
    if (argc != 1 && argc != 2) return 2;
    dibFile = argv[0];
    if (GetFileAttributesW(dibFile) == INVALID_FILE_ATTRIBUTES) return 1;
    DWORD ms = argc == 2 ? (DWORD)wcstoul(argv[1], NULL, 0) : 120000;
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = dibOwnerProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"QPDibOwner";
    if (!RegisterClassW(&wc)) return 1;
    HWND owner = CreateWindowW(L"QPDibOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    if (!owner) return 1;
    int opened = 0;
    for (int i = 0; i < 100 && !(opened = OpenClipboard(owner)); i++) Sleep(20);
    if (!opened) return 1;
    EmptyClipboard();
    SetClipboardData(CF_DIB, NULL);
    CloseClipboard();
    out("offered=1\n");
    SetTimer(owner, 1, ms, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == owner) break;
        DispatchMessageW(&msg);
    }
    DestroyWindow(owner);
    out("ended=1\n");
    return 0;
}

/* lockreg KEY 1|0: 1 gives HKCU\KEY (created if missing) a DACL under which
 * everyone may read, delete and re-secure it but not set values or create
 * subkeys; 0 gives everyone full control again. Prints whether opening the
 * key for KEY_SET_VALUE is then refused (enforced=1). */
static int cmdLockReg(int argc, wchar_t **argv)
{
    if (argc != 2) return 2;
    int lock = wcstol(argv[1], NULL, 0) != 0;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, argv[0], 0, NULL, 0, KEY_READ | WRITE_DAC, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return 1;
    SID_IDENTIFIER_AUTHORITY world = {SECURITY_WORLD_SID_AUTHORITY};
    PSID everyone = NULL;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
        RegCloseKey(key);
        return 1;
    }
    DWORD aclBuf[64];
    PACL acl = (PACL)aclBuf;
    InitializeAcl(acl, sizeof aclBuf, ACL_REVISION);
    AddAccessAllowedAce(acl, ACL_REVISION, lock ? (KEY_READ | DELETE | WRITE_DAC) : KEY_ALL_ACCESS, everyone);
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    LONG set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
    FreeSid(everyone);
    RegCloseKey(key);
    HKEY writable;
    LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, argv[0], 0, KEY_SET_VALUE, &writable);
    if (open == ERROR_SUCCESS) RegCloseKey(writable);
    out("set=%d enforced=%d\n", set == ERROR_SUCCESS, open == ERROR_ACCESS_DENIED);
    return set == ERROR_SUCCESS ? 0 : 1;
}

/* holdfile PATH RELEASE [MS]: holds PATH open without sharing, as another
 * program can, until the file RELEASE exists (or MS milliseconds, default
 * 120000). Prints "held=1", then "released=1". */
static int cmdHoldFile(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 3) return 2;
    DWORD ms = argc == 3 ? (DWORD)wcstoul(argv[2], NULL, 0) : 120000;
    HANDLE f = CreateFileW(argv[0], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return 1;
    out("held=1\n");
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    CloseHandle(f);
    out("released=1\n");
    return 0;
}

static int countState;
static const wchar_t *countClass;

static BOOL CALLBACK countOne(HWND h, LPARAM lp)
{
    wchar_t buf[256];
    (void)lp;
    if (GetClassNameW(h, buf, 256) && _wcsicmp(buf, countClass) == 0) countState++;
    return TRUE;
}

/* count CLASS: the number of top-level windows of the class, shown or not. */
static int cmdCount(int argc, wchar_t **argv)
{
    if (argc != 1) return 2;
    countState = 0;
    countClass = argv[0];
    EnumWindows(countOne, 0);
    out("count=%d\n", countState);
    return 0;
}

/* hide CLASS: hides the first window of the class (SW_HIDE). */
static int cmdHide(int argc, wchar_t **argv)
{
    if (argc != 1) return 2;
    HWND h = findWindow(argv[0], NULL);
    if (!h) return 1;
    ShowWindow(h, SW_HIDE);
    out("visible=%d\n", IsWindowVisible(h) ? 1 : 0);
    return 0;
}

typedef int (*cmdFn)(int argc, wchar_t **argv);

static const struct {
    const wchar_t *name;
    cmdFn fn;
    const char *usage;
} commands[] = {
    {L"find", cmdFind, "find CLASS [TITLE]"},
    {L"wait", cmdWait, "wait CLASS [TITLE] [--timeout MS]"},
    {L"close", cmdClose, "close CLASS [TITLE]"},
    {L"foreground", cmdForeground, "foreground"},
    {L"list", cmdList, "list"},
    {L"workarea", cmdWorkArea, "workarea"},
    {L"children", cmdChildren, "children CLASS [TITLE]"},
    {L"maximize", cmdMaximize, "maximize CLASS [TITLE] [restore]"},
    {L"settext", cmdSetText, "settext TEXT"},
    {L"gettext", cmdGetText, "gettext"},
    {L"formats", cmdFormats, "formats"},
    {L"setmarked", cmdSetMarked, "setmarked TEXT FORMAT [DWORD]"},
    {L"dibinfo", cmdDibInfo, "dibinfo"},
    {L"capsoff", cmdCapsOff, "capsoff"},
    {L"keystate", cmdKeyState, "keystate VK"},
    {L"tap", cmdTap, "tap VK..."},
    {L"send", cmdSend, "send CLASS MSG WPARAM LPARAM"},
    {L"post", cmdPost, "post CLASS MSG WPARAM LPARAM"},
    {L"ping", cmdPing, "ping CLASS FILE [MS]"},
    {L"edittext", cmdEditText, "edittext CLASS [TITLE]"},
    {L"move", cmdMove, "move CLASS X Y W H"},
    {L"watch", cmdWatch, "watch CLASS [TITLE] [--timeout MS] [--poll MS]"},
    {L"holdclip", cmdHoldClip, "holdclip MS [FILE]"},
    {L"setdib", cmdSetDib, "setdib FILE [MS]"},
    {L"lockreg", cmdLockReg, "lockreg KEY 1|0"},
    {L"holdfile", cmdHoldFile, "holdfile PATH RELEASE [MS]"},
    {L"count", cmdCount, "count CLASS"},
    {L"hide", cmdHide, "hide CLASS"},
};

int main(void)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc >= 2) {
        for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
            if (wcscmp(argv[1], commands[i].name) == 0)
                return commands[i].fn(argc - 2, argv + 2);
    }
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
        fprintf(stderr, "usage: probe %s\n", commands[i].usage);
    return 2;
}
