// Showing the keyboard by itself: when a field that takes text gets the focus
// after the user touched it (or, with "AutoShowInput", pointed at it), and
// hiding it again when the focus leaves for something else or a key of the
// hardware keyboard is typed. The decisions and the placement are pure
// functions of the facts; app/presence.cpp gathers the facts and acts.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// How long before a focus change the pointer's press may come and still count
// as the input that moved the focus: a window restoring its own focus later
// is no user's doing.
constexpr uint32_t AUTO_SHOW_INPUT_MS = 1000;

enum class FocusKind { Editable, NotEditable, Own }; // Own: the keyboard's own process

// One event, and what is known around it.
struct AutoShowFacts {
    bool autoShow = false;        // "AutoShow"
    bool anyPointer = false;      // "AutoShowInput": a mouse's press counts too
    bool hidden = false;          // the keyboard is hidden now
    bool shownByItself = false;   // the keyboard is shown because auto-show showed it
    // A focus change (focus is set) or a hardware key (hardwareKey is set).
    bool focusChanged = false;
    FocusKind focus = FocusKind::NotEditable;
    bool hardwareKey = false;
    // The last press of a pointer before the event: its kind and age.
    plat::PointerKind lastPress = plat::PointerKind::None;
    uint32_t pressAgeMs = 0xFFFFFFFF;
};

enum class AutoShowAction { Nothing, Show, Hide };

AutoShowAction decideAutoShow(const AutoShowFacts& f);

// Where the keyboard of this size goes on the monitor whose work area is
// `work` so that it covers neither the caret nor the selection (`avoid`):
// its place as it is when that is on the work area and clear of them, else
// the work area's bottom, else its top, else the side with the more room.
plat::Rect placeClearOf(const plat::Rect& keyboard, const plat::Rect& avoid, const plat::Rect& work);
// What the keyboard must not cover of a field: its caret, across the whole
// field when the field is one line (the text before and after the caret is
// read too), the field itself when no caret is known.
plat::Rect fieldToKeepInSight(const plat::FocusFacts& facts);
