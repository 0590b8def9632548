// Triggers that let the end-to-end suite make the real program inject input.
//
// Only test builds (QP_TEST_HOOKS) compile the triggers and route a window
// message to onTestHook; a release build carries neither.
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
    TEST_VIEW = 10,            // answers the view: flags in the low 32 bits (testViewFlags), the scale's float bits above
    TEST_SAVE_LEARNED_SLOWLY = 40, // saves the learned words, waiting 30 s between the write and the rename
    TEST_HIGH_CONTRAST = 20,   // argument 1: paints as in high contrast with the system's colours now, 0: as before
    TEST_SCAN = 11,            // answers the scan's highlight: inRow << 16 | row << 8 | item; -1 while off
    TEST_MOUSE_UPS = 12,       // answers how many left-button ups the window has handled
};

// Counted by the window procedure, so that a test can wait until the clicks
// it sent have been handled: its own messages are answered before queued input.
extern uint32_t testMouseUpCount;

// Bits of the TEST_VIEW answer, so a test can lay out the keys the user sees.
enum TestViewFlag : uint32_t {
    VIEW_COMPACT = 1u << 0,
    VIEW_SHOW_FN = 1u << 1,
    VIEW_SETTINGS_ROW = 1u << 2,
    VIEW_QUICK_ROW = 1u << 3,
    VIEW_CLIPBOARD_PANEL = 1u << 4,
    VIEW_SHORTCUT_PANEL = 1u << 5,
    VIEW_PREDICT = 1u << 6,
    VIEW_HIGHLIGHT = 1u << 7,
    VIEW_ENGLISH = 1u << 8,
    VIEW_PIN_BAR = 1u << 9,       // the pin bar row is shown
    VIEW_PAGE_SHIFT = 10,         // 3 bits: layoutPage
    VIEW_RECORDING_SHIFT = 13,    // 4 bits: recordingSlot + 1
    VIEW_MORE_SETTINGS = 1u << 17, // the settings row shows its second page
    VIEW_CHOOSING_SWITCH = 1u << 18, // the next physical key becomes the scan's switch
    VIEW_EMOJI_PANEL = 1u << 19,   // the emoji panel in place of the keys
    VIEW_EMOJI_SEARCH = 1u << 20,  // ...showing its search
    VIEW_EMOJI_TONES = 1u << 21,   // ...offering the skin tones
    VIEW_NOTICE = 1u << 22,        // the banner saying learned words cannot be saved
};

// The message the window procedure of a test build hands to onTestHook (WM_APP + 0x100).
constexpr uint32_t TEST_HOOK_MESSAGE = 0x8000 + 0x100;

// 1 when the command was handled, 0 otherwise.
intptr_t onTestHook(uintptr_t command, intptr_t argument);
