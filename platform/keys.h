// Virtual-key codes the logic names, with the values Windows gives them.
#pragma once

#include <cstdint>

namespace vk {
constexpr int BACK = 0x08;
constexpr int TAB = 0x09;
constexpr int RETURN = 0x0D;
constexpr int SHIFT = 0x10;
constexpr int CONTROL = 0x11;
constexpr int MENU = 0x12;
constexpr int CAPITAL = 0x14;
constexpr int ESCAPE = 0x1B;
constexpr int SPACE = 0x20;
constexpr int PRIOR = 0x21;
constexpr int NEXT = 0x22;
constexpr int END = 0x23;
constexpr int HOME = 0x24;
constexpr int LEFT = 0x25;
constexpr int UP = 0x26;
constexpr int RIGHT = 0x27;
constexpr int DOWN = 0x28;
constexpr int SNAPSHOT = 0x2C;
constexpr int INSERT = 0x2D;
constexpr int DELETE_ = 0x2E;
constexpr int LWIN = 0x5B;
constexpr int APPS = 0x5D;
constexpr int F1 = 0x70;
constexpr int F12 = 0x7B;
constexpr int OEM_1 = 0xBA;      // ;
constexpr int OEM_PLUS = 0xBB;   // =
constexpr int OEM_COMMA = 0xBC;  // ,
constexpr int OEM_MINUS = 0xBD;  // -
constexpr int OEM_PERIOD = 0xBE; // .
constexpr int OEM_2 = 0xBF;      // /
constexpr int OEM_3 = 0xC0;      // `
constexpr int OEM_4 = 0xDB;      // [
constexpr int OEM_5 = 0xDC;      // backslash
constexpr int OEM_6 = 0xDD;      // ]
constexpr int OEM_7 = 0xDE;      // '
} // namespace vk

// The four sticky modifiers, the state each is in, and their bits in a
// modifier mask (1 << StickyModifier): the injection keeps the states, the
// painter shows them, shortcut slots and quick actions store masks.
enum StickyModifier : int32_t { Shift = 0, Ctrl = 1, Alt = 2, Win = 3 };
constexpr int STICKY_MODIFIER_COUNT = 4;

enum ModifierState : int32_t { Off = 0, Latched = 1, Locked = 2 };

constexpr uint32_t MASK_SHIFT = 1;
constexpr uint32_t MASK_CTRL = 2;
constexpr uint32_t MASK_ALT = 4;
constexpr uint32_t MASK_WIN = 8;
