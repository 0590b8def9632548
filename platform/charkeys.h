// The US layout's character map: the virtual key that types a character
// (Shift and Caps Lock give case and the shifted symbols), 0 when the
// character has no key of its own and goes as Unicode input.
#pragma once

#include "platform/keys.h"

struct CharKey {
    char16_t c;
    int vk;
};

// Symbols with a key of their own on the US layout (unshifted).
//   character   virtual key
inline constexpr CharKey symbolKeys[] = {
    {u'\'',      vk::OEM_7},
    {u',',       vk::OEM_COMMA},
    {u'-',       vk::OEM_MINUS},
    {u'.',       vk::OEM_PERIOD},
    {u'/',       vk::OEM_2},
    {u';',       vk::OEM_1},
    {u'=',       vk::OEM_PLUS},
    {u'[',       vk::OEM_4},
    {u'\\',      vk::OEM_5},
    {u']',       vk::OEM_6},
    {u'`',       vk::OEM_3},
};
static_assert(sizeof(symbolKeys) / sizeof(symbolKeys[0]) == 11);

inline int charToVirtualKey(char16_t c) {
    if (unsigned((c & 0xFFDF) - u'A') <= 25u) return c & 0xFFDF;
    if (c >= u'0' && c <= u'9') return c;
    for (const CharKey& k : symbolKeys)
        if (k.c == c) return k.vk;
    return 0;
}
