// Work that may take long (reading a big picture from the clipboard, waiting
// for another program's delayed rendering), done on a thread of its own so
// the keyboard window answers its messages all the while.
//
// The finished work is queued here and the window is only told to look:
// its message carries nothing, since any program may post it.
#include "platform/platform.h"

#include <new>

#include "platform/win32/win32.h"
#include "platform/win32/win32_modes.h"

namespace {

struct Job {
    void (*work)(void*);
    void (*done)(void*);
    void* context;
    HWND window;
    Job* next; // the finished ones, newest first
};

CRITICAL_SECTION finishedLock;
INIT_ONCE lockReady = INIT_ONCE_STATIC_INIT;
Job* finished = nullptr;

BOOL CALLBACK initLock(INIT_ONCE*, void*, void**) {
    InitializeCriticalSection(&finishedLock);
    return TRUE;
}

DWORD WINAPI jobMain(void* p) {
    Job* job = static_cast<Job*>(p);
    job->work(job->context);
    EnterCriticalSection(&finishedLock);
    job->next = finished;
    finished = job;
    LeaveCriticalSection(&finishedLock);
    PostMessageW(job->window, BACKGROUND_DONE_MESSAGE, 0, 0);
    return 0;
}

} // namespace

void runFinishedBackgroundWork() {
    InitOnceExecuteOnce(&lockReady, initLock, nullptr, nullptr);
    EnterCriticalSection(&finishedLock);
    Job* list = finished;
    finished = nullptr;
    LeaveCriticalSection(&finishedLock);
    // Oldest first.
    Job* ordered = nullptr;
    while (list) {
        Job* next = list->next;
        list->next = ordered;
        ordered = list;
        list = next;
    }
    while (ordered) {
        Job* next = ordered->next;
        ordered->done(ordered->context);
        delete ordered;
        ordered = next;
    }
}

namespace plat {

bool runInBackground(Window w, void (*work)(void*), void (*done)(void*), void* context) {
    InitOnceExecuteOnce(&lockReady, initLock, nullptr, nullptr);
    Job* job = new (std::nothrow) Job{work, done, context, static_cast<HWND>(w), nullptr};
    if (!job) return false;
    HANDLE thread = CreateThread(nullptr, 0, jobMain, job, 0, nullptr);
    if (!thread) {
        delete job;
        return false;
    }
    CloseHandle(thread);
    return true;
}

} // namespace plat
