// The view: which one of the exclusive rows and panels is open, the facts
// beside it that decide which rows show, and the one rule that turns them
// into rows. The window height, the geometry pass, the keys' visibility and
// the suggestion row all derive from visibleRows.
#pragma once

#include <cstdint>

#include "surface/state.h" // View

// Row classes. 0..5 are the main layout's rows, top to bottom.
enum RowClass : int32_t {
    SettingsRow = 10,
    QuickRow = 11,
    SuggestionRow = 12,
    BannerRow = 13,
    PinBarRow = 14,
    MoreSettingsRow = 15, // the settings row's second page, in its place
    ClipTileRow = 20, // tiles 0..4 in classes 20..24
    ClipNavRow = 25,
    SlotRowA = 30,
    SlotRowB = 31,
    SlotCmdRow = 32,
    EmojiTabRow = 40,
    EmojiGridRow = 41, // grid rows 0..2 in classes 41..43
    EmojiNavRow = 44,
    EmojiToneRow = 45,   // the six skin tones, in the first grid row's place
    EmojiSearchRow = 46, // the search field, in the tab row's place
};

// What besides the view decides the rows; orthogonal to it.
struct ViewFacts {
    View view = View::Keys;
    int32_t settingsPage = 0; // which page of the settings row shows
    bool compact = false;     // the compact layout's four main rows
    bool showFnRow = true;    // the full layout's function-key row
    bool recording = false;   // a slot is recorded or named: the banner row
    bool notice = false;      // ...or a notice is up
    bool pinBar = false;      // switched on, with a sendable pinned slot to show
    bool suggestions = false; // prediction or the unknown-word mark on, with a usable list
    bool emojiSearch = false; // the emoji panel's search: its field, one row of results, the letter rows
    bool emojiTones = false;  // the emoji panel offers the skin tones
};

// The banner, settings, quick, pin-bar and suggestion rows and six main rows.
constexpr int MAX_VISIBLE_ROWS = 11;

struct VisibleRows {
    int32_t rows[MAX_VISIBLE_ROWS] = {}; // row classes, top to bottom
    int32_t count = 0;
    int32_t firstMainRow = -1;           // the main layout's first shown class; -1 behind a panel
    int32_t lastMainRow = 5;             // ...and its last (the letter rows alone under the emoji search)
    uint64_t classMask = 0;              // bit per shown class below 64: a key's test without a search
};

// The rows a view shows, top to bottom.
VisibleRows visibleRows(const ViewFacts& facts);

// The facts of the program as it is now.
ViewFacts currentViewFacts();

// Whether the keys view carries the suggestion row (shown whenever no panel
// covers the keys): prediction or the unknown-word mark on, with a usable list.
bool suggestionRowOn();
