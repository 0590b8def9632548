// Triggers that let the end-to-end suite make the real program inject input.
//
// Only test builds route a window message to onTestHook; release builds never
// reach it.
#pragma once

#include <cstdint>

enum TestHookCommand : uintptr_t {
    TEST_TAP_KEY = 1,         // argument: virtual key
    TEST_SEND_COMBINATION = 2, // argument: mask << 16 | virtual key
    TEST_SEND_TEXT = 3,       // argument: which fixed text (0 "Hi" and a surrogate pair, 1 empty)
    TEST_FOCUS_TARGET = 4,
    TEST_TYPED_LENGTH = 5,     // answers the length of the typed-word record
    TEST_HAS_SUGGESTION = 6,   // answers 1 when the first suggestion slot holds a word
    TEST_TIME_PASSWORD_CHECKS = 7, // argument: how many; answers the milliseconds they took
    TEST_PRIVATE_TYPING = 8,   // answers 1 while the input goes to a password field
    TEST_CLIP_COUNT = 9,       // answers the number of entries in the clipboard history
};

// The message the window procedure of a test build hands to onTestHook (WM_APP + 0x100).
constexpr uint32_t TEST_HOOK_MESSAGE = 0x8000 + 0x100;

// 1 when the command was handled, 0 otherwise.
intptr_t onTestHook(uintptr_t command, intptr_t argument);
