// Small UTF-16 string helpers: the program keeps its text in fixed
// NUL-terminated char16_t buffers, and wchar_t is 32 bits wide on Linux.
#pragma once

#include <cstddef>

inline int u16len(const char16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

inline int u16cmp(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) { ++a; ++b; }
    return int(*a) - int(*b);
}

inline bool u16eq(const char16_t* a, const char16_t* b) { return u16cmp(a, b) == 0; }

// Copies at most cap - 1 units and always terminates.
inline void u16copy(char16_t* dst, int cap, const char16_t* src) {
    int i = 0;
    for (; i < cap - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// Appends src after the text in dst, within cap units including the NUL.
inline void u16append(char16_t* dst, int cap, const char16_t* src) {
    int n = u16len(dst);
    u16copy(dst + n, cap - n, src);
}

inline bool isAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
inline bool isAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
inline bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isAsciiLetter(char16_t c) { return isAsciiUpper(c) || isAsciiLower(c); }
inline char16_t foldAscii(char16_t c) { return isAsciiUpper(c) ? char16_t(c + 32) : c; }
// dst takes the first n units of src with the ASCII capitals folded, and a NUL
// (dst holds n + 1 units).
inline void u16fold(char16_t* dst, const char16_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = foldAscii(src[i]);
    dst[n] = 0;
}

// Decimal formatting of a signed value, for labels such as "F12" and "IMG 20x10".
inline void u16appendInt(char16_t* dst, int cap, long long v) {
    char16_t tmp[24];
    int n = 0;
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - (unsigned long long)v : (unsigned long long)v;
    do { tmp[n++] = char16_t(u'0' + u % 10); u /= 10; } while (u);
    if (neg) tmp[n++] = u'-';
    char16_t out[24];
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    out[n] = 0;
    u16append(dst, cap, out);
}
