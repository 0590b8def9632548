// The one place the backend pulls in the Windows headers, with the same
// settings for every file of platform/win32/.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00 // Windows 10: the clipboard listener and the DPI calls
#endif

#include <windows.h>

// char16_t and wchar_t are both UTF-16 units on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be 16 bits wide");

inline const wchar_t* wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline wchar_t* wide(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
