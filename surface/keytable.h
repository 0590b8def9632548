// The key table: every pressable key below the toolbar, as one flat array.
//
// Layout builders append records with addKey, the geometry pass fills `rect`,
// painting and hit testing walk the table in index order. A record's row class
// is both the row it is laid out in and what decides whether it is shown.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "surface/command.h"
#include "surface/view.h" // RowClass

constexpr int KEY_TABLE_CAPACITY = 256;
constexpr int KEY_LABEL_UNITS = 10;

enum KeyKind : int32_t {
    Char = 0,           // types normalChar or shiftedChar; long press offers an alternate
    VirtualKey = 1,     // value: virtual key
    Modifier = 2,       // aux: sticky modifier 0 Shift, 1 Ctrl, 2 Alt, 3 Win
    CapsLock = 3,
    Space = 4,
    PageSwitch = 5,     // value: target layoutPage
    Combo = 6,          // value: virtual key, aux: modifier mask, sent by its command
    SettingsAction = 7, // value: the key's number 1..12; its command says what it does
    Suggestion = 8,     // value: suggestion slot 0..2
    ClipTile = 9,       // value: tile 0..4
    PanelCommand = 10,  // value: the key's number 1..8; its command says what it does
    ShiftCaps = 11,     // the compact layout's Shift: a double tap toggles Caps Lock
    SlotKey = 12,       // value: shortcut slot 0..9
    Banner = 13,        // shows the recording prompt
    EmojiKey = 14,      // value: slot 0..29 of the emoji page; long press offers the skin tones
    EmojiTabKey = 15,   // value: the emoji panel's tab
    EmojiToneKey = 16,  // value: skin tone 0..5
    EmojiField = 17,    // shows the search's query
    EmojiSuggestion = 18, // the suggestion row's emoji slot
};
constexpr int KEY_KIND_COUNT = 19;

struct KeyRecord {
    char16_t label[KEY_LABEL_UNITS]; // empty for kinds drawn from other state
    char16_t altChar;                // long-press alternate, 0 none
    int32_t kind;
    int32_t value;
    int32_t aux;
    char16_t normalChar;
    char16_t shiftedChar;
    float width;                     // share of its row in key units
    int32_t rowClass;
    Command command;                 // what a press runs, for the keys that carry one
    plat::Rect rect;                 // written only by the geometry pass
};

// Every key of the current layout and panels, rebuilt at each change of layout.
struct KeyTable {
    KeyRecord keys[KEY_TABLE_CAPACITY];
    int32_t keyCount;
};

extern KeyTable keyTable;

// Appends one record; beyond the capacity the key is dropped silently.
void addKey(const char16_t* label, int32_t kind, int32_t value, int32_t aux,
            char16_t normalChar, char16_t shiftedChar, float width, int32_t rowClass,
            Command command = Command::None);

// Whether keys of a row class belong to the current view.
bool isClassVisible(int32_t rowClass);
// The same against rows worked out once, for a loop over the keys.
bool isClassVisible(const VisibleRows& rows, int32_t rowClass);

// Repaints one key without erase when it exists and is visible.
void invalidateKey(int32_t index);

// Repaints, without erase, every visible key the predicate accepts.
void invalidateKeysOfKind(bool (*predicate)(const KeyRecord& key, int32_t arg), int32_t arg);

// The predicates in use.
bool keyIsKind(const KeyRecord& key, int32_t kind);
bool keyIsModifier(const KeyRecord& key, int32_t modifier);
bool keyIsPinAction(const KeyRecord& key, int32_t unused);

// Convenience for the common case of one kind.
inline void invalidateKeysOfKind(int32_t kind) { invalidateKeysOfKind(keyIsKind, kind); }
inline void invalidateModifierKeys(int32_t modifier) { invalidateKeysOfKind(keyIsModifier, modifier); }
