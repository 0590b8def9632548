// The three main layouts: the full keyboard and the compact letters and
// symbols pages. Each is a constant table read top to bottom, row by row;
// the order matters, because the geometry pass places the keys of a row from
// left to right in table order and hit testing walks the table the same way.
//
// A table line is either one key or a run of keys that differ only in their
// character (the letter rows, the digits, F1..F12), so the tables read like
// the rows of a printed keyboard.
#include "surface/layouts.h"

#include <string>

#include "base/text.h"
#include "platform/keys.h"
#include "surface/keytable.h"
#include "surface/state.h"

namespace {

// Tells appendLine how to expand one table line into key records, and keysInLine how many records
// that gives. The two switches must agree: a value added here needs a case in appendLine, which
// appends nothing for one it does not list, and in keysInLine unless its label holds one character
// per key, because the default there counts the label's characters.
enum Run : int32_t {
    One,        // a single key, every field as written
    Letters,    // one Char key per capital: label upper, normal lower, shifted upper
    TopLetters, // Letters, with the digits 1..9, 0 as long-press alternates
    Digits,     // one Char key per digit, shifted to the symbol above it
    FKeys,      // F1..F12: the label and a number, value counting up from the written one
};

// One line of a layout table. A single key uses every field. Letters, TopLetters and Digits read
// only the label, width and row, since appendLine fixes the kind to Char and derives the
// characters; FKeys also reads the kind and value. The width belongs to each key of a run, not to
// the run as a whole: ten letters at 1.0 take 10 units of their row.
struct LayoutKey {
    Run run;
    const char16_t* label; // for a run: its characters, one key each
    int32_t kind;
    int32_t value;
    int32_t aux;
    char16_t normalChar;
    char16_t shiftedChar;
    float width;
    int32_t row;
};

// Serves twice: as the label of the Digits lines, and as the alternates of a TopLetters line,
// matched by position. With QWERTYUIOP, Q gets 1 and P, the tenth, gets 0. The 0 therefore stands
// last, and a TopLetters label may have no more than ten characters.
constexpr const char16_t* DIGITS = u"1234567890";
// Parallel to DIGITS, index for index: 1 pairs with !, 2 with @, and 0 with the closing
// parenthesis. Reordering or shortening one string without the other would give digits the wrong
// shifted character or read past the end.
constexpr const char16_t* DIGIT_SHIFTS = u"!@#$%^&*()";
// Shared by keysInLine and the loop in appendLine, so the compile-time count and the appended keys
// cannot drift apart.
constexpr int FKEY_COUNT = 12;

// Works out at compile time how many records appendLine asks for. FKeys needs its own case because
// its label is a prefix, not a list: counting the characters of "F" would give 1 instead of 12.
// The label of any other run must not be null, as its length is taken.
constexpr int keysInLine(const LayoutKey& k) {
    switch (k.run) {
    case One: return 1;
    case FKeys: return FKEY_COUNT;
    default: return int(std::char_traits<char16_t>::length(k.label));
    }
}

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table
// without a separate length or an end marker. It is constexpr for the sake of the static_asserts
// below the tables.
template <size_t N>
constexpr int keysInLayout(const LayoutKey (&layout)[N]) {
    int n = 0;
    // Adds keys, not table lines: the 23 lines of COMPACT_LETTERS hold 20 single keys and runs of
    // 10, 9 and 7, which makes 46.
    for (const LayoutKey& k : layout) n += keysInLine(k);
    return n;
}

// clang-format off
constexpr LayoutKey FULL_LAYOUT[] = {
//   run      label          kind        value         aux   normal   shifted  width row
    {One,     u"Esc",        VirtualKey, vk::ESCAPE,   0,    0,       0,       1.2f, 0},
    {FKeys,   u"F",          VirtualKey, vk::F1,       0,    0,       0,       1.0f, 0},
    {One,     u"PrtSc",      VirtualKey, vk::SNAPSHOT, 0,    0,       0,       1.2f, 0},
    {One,     u"Del",        VirtualKey, vk::DELETE_,  0,    0,       0,       1.2f, 0},

    {One,     u"`",          Char,       0,            0,    u'`',    u'~',    1.0f, 1},
    {Digits,  DIGITS,        Char,       0,            0,    0,       0,       1.0f, 1},
    {One,     u"-",          Char,       0,            0,    u'-',    u'_',    1.0f, 1},
    {One,     u"=",          Char,       0,            0,    u'=',    u'+',    1.0f, 1},
    {One,     u"Back",       VirtualKey, vk::BACK,     0,    0,       0,       2.0f, 1},

    {One,     u"Tab",        VirtualKey, vk::TAB,      0,    0,       0,       1.6f, 2},
    {Letters, u"QWERTYUIOP", Char,       0,            0,    0,       0,       1.0f, 2},
    {One,     u"[",          Char,       0,            0,    u'[',    u'{',    1.0f, 2},
    {One,     u"]",          Char,       0,            0,    u']',    u'}',    1.0f, 2},
    {One,     u"\\",         Char,       0,            0,    u'\\',   u'|',    1.5f, 2},

    {One,     u"Caps",       CapsLock,   0,            0,    0,       0,       1.8f, 3},
    {Letters, u"ASDFGHJKL",  Char,       0,            0,    0,       0,       1.0f, 3},
    {One,     u";",          Char,       0,            0,    u';',    u':',    1.0f, 3},
    {One,     u"'",          Char,       0,            0,    u'\'',   u'"',    1.0f, 3},
    {One,     u"Enter",      VirtualKey, vk::RETURN,   0,    0,       0,       2.2f, 3},

    {One,     u"Shift",      Modifier,   0,            Shift, 0,      0,       2.2f, 4},
    {Letters, u"ZXCVBNM",    Char,       0,            0,    0,       0,       1.0f, 4},
    {One,     u",",          Char,       0,            0,    u',',    u'<',    1.0f, 4},
    {One,     u".",          Char,       0,            0,    u'.',    u'>',    1.0f, 4},
    {One,     u"/",          Char,       0,            0,    u'/',    u'?',    1.0f, 4},
    {One,     u"Shift",      Modifier,   0,            Shift, 0,      0,       2.2f, 4},
    {One,     u"\u25B2",     VirtualKey, vk::UP,       0,    0,       0,       1.0f, 4},

    {One,     u"Ctrl",       Modifier,   0,            Ctrl, 0,       0,       1.5f, 5},
    {One,     u"Win",        Modifier,   0,            Win,  0,       0,       1.5f, 5},
    {One,     u"Alt",        Modifier,   0,            Alt,  0,       0,       1.5f, 5},
    {One,     u"Space",      Space,      0,            0,    0,       0,       6.0f, 5},
    {One,     u"Alt",        Modifier,   0,            Alt,  0,       0,       1.3f, 5},
    {One,     u"\u2630",     VirtualKey, vk::APPS,     0,    0,       0,       1.3f, 5},
    {One,     u"Ctrl",       Modifier,   0,            Ctrl, 0,       0,       1.3f, 5},
    {One,     u"PgUp",       VirtualKey, vk::PRIOR,    0,    0,       0,       1.2f, 5},
    {One,     u"PgDn",       VirtualKey, vk::NEXT,     0,    0,       0,       1.2f, 5},
    {One,     u"\u25C0",     VirtualKey, vk::LEFT,     0,    0,       0,       1.0f, 5},
    {One,     u"\u25BC",     VirtualKey, vk::DOWN,     0,    0,       0,       1.0f, 5},
    {One,     u"\u25B6",     VirtualKey, vk::RIGHT,    0,    0,       0,       1.0f, 5},
};

// Uses row classes 0 to 3, where the full keyboard uses 0 to 5. Widths are shares within a row, so
// the rows need not add up to the same total: row 0 comes to 12.8 units and row 3 to 15.2. The
// value 1 on "&123" is the layoutPage that selects COMPACT_SYMBOLS; "ABC" there carries 0 to come
// back.
constexpr LayoutKey COMPACT_LETTERS[] = {
//   run         label          kind        value        aux   normal  shifted  width row
    {One,        u"Esc",        VirtualKey, vk::ESCAPE,  0,    0,      0,       1.2f, 0},
    {TopLetters, u"QWERTYUIOP", Char,       0,           0,    0,      0,       1.0f, 0},
    {One,        u"\u232B",     VirtualKey, vk::BACK,    0,    0,      0,       1.6f, 0},

    {One,        u"\u21E5",     VirtualKey, vk::TAB,     0,    0,      0,       1.4f, 1},
    {Letters,    u"ASDFGHJKL",  Char,       0,           0,    0,      0,       1.0f, 1},
    {One,        u"\u23CE",     VirtualKey, vk::RETURN,  0,    0,      0,       1.8f, 1},

    {One,        u"\u21EA",     ShiftCaps,  0,           0,    0,      0,       2.0f, 2},
    {Letters,    u"ZXCVBNM",    Char,       0,           0,    0,      0,       1.0f, 2},
    {One,        u",",          Char,       0,           0,    u',',   u'<',    1.0f, 2},
    {One,        u".",          Char,       0,           0,    u'.',   u'>',    1.0f, 2},
    {One,        u"/",          Char,       0,           0,    u'/',   u'?',    1.0f, 2},
    {One,        u"\u25B2",     VirtualKey, vk::UP,      0,    0,      0,       1.0f, 2},

    {One,        u"Ctrl",       Modifier,   0,           Ctrl, 0,      0,       1.2f, 3},
    {One,        u"Win",        Modifier,   0,           Win,  0,      0,       1.2f, 3},
    {One,        u"Alt",        Modifier,   0,           Alt,  0,      0,       1.2f, 3},
    {One,        u"&123",       PageSwitch, 1,           0,    0,      0,       1.4f, 3},
    {One,        u"Space",      Space,      0,           0,    0,      0,       4.0f, 3},
    {One,        u"Del",        VirtualKey, vk::DELETE_, 0,    0,      0,       1.2f, 3},
    {One,        u"PgUp",       VirtualKey, vk::PRIOR,   0,    0,      0,       1.0f, 3},
    {One,        u"PgDn",       VirtualKey, vk::NEXT,    0,    0,      0,       1.0f, 3},
    {One,        u"\u25C0",     VirtualKey, vk::LEFT,    0,    0,      0,       1.0f, 3},
    {One,        u"\u25BC",     VirtualKey, vk::DOWN,    0,    0,      0,       1.0f, 3},
    {One,        u"\u25B6",     VirtualKey, vk::RIGHT,   0,    0,      0,       1.0f, 3},
};

// The six symbols of row 2 type the same character with and without Shift.
constexpr LayoutKey COMPACT_SYMBOLS[] = {
//   run      label       kind        value        aux   normal  shifted  width row
    {One,     u"`",       Char,       0,           0,    u'`',   u'~',    1.0f, 0},
    {Digits,  DIGITS,     Char,       0,           0,    0,      0,       1.0f, 0},
    {One,     u"-",       Char,       0,           0,    u'-',   u'_',    1.0f, 0},
    {One,     u"=",       Char,       0,           0,    u'=',   u'+',    1.0f, 0},
    {One,     u"\u232B",  VirtualKey, vk::BACK,    0,    0,      0,       2.0f, 0},

    {One,     u"\u21E5",  VirtualKey, vk::TAB,     0,    0,      0,       1.4f, 1},
    {One,     u"[",       Char,       0,           0,    u'[',   u'{',    1.0f, 1},
    {One,     u"]",       Char,       0,           0,    u']',   u'}',    1.0f, 1},
    {One,     u"\\",      Char,       0,           0,    u'\\',  u'|',    1.0f, 1},
    {One,     u";",       Char,       0,           0,    u';',   u':',    1.0f, 1},
    {One,     u"'",       Char,       0,           0,    u'\'',  u'"',    1.0f, 1},
    {One,     u"Del",     VirtualKey, vk::DELETE_, 0,    0,      0,       1.4f, 1},
    {One,     u"\u23CE",  VirtualKey, vk::RETURN,  0,    0,      0,       1.8f, 1},

    {One,     u"\u21EA",  ShiftCaps,  0,           0,    0,      0,       1.8f, 2},
    {One,     u"<",       Char,       0,           0,    u'<',   u'<',    1.0f, 2},
    {One,     u">",       Char,       0,           0,    u'>',   u'>',    1.0f, 2},
    {One,     u"?",       Char,       0,           0,    u'?',   u'?',    1.0f, 2},
    {One,     u"!",       Char,       0,           0,    u'!',   u'!',    1.0f, 2},
    {One,     u":",       Char,       0,           0,    u':',   u':',    1.0f, 2},
    {One,     u"\"",      Char,       0,           0,    u'"',   u'"',    1.0f, 2},
    {One,     u"\u25B2",  VirtualKey, vk::UP,      0,    0,      0,       1.0f, 2},

    {One,     u"Ctrl",    Modifier,   0,           Ctrl, 0,      0,       1.2f, 3},
    {One,     u"Win",     Modifier,   0,           Win,  0,      0,       1.2f, 3},
    {One,     u"Alt",     Modifier,   0,           Alt,  0,      0,       1.2f, 3},
    {One,     u"ABC",     PageSwitch, 0,           0,    0,      0,       1.4f, 3},
    {One,     u"Space",   Space,      0,           0,    0,      0,       4.0f, 3},
    {One,     u"\u2630",  VirtualKey, vk::APPS,    0,    0,      0,       1.2f, 3},
    {One,     u"PgUp",    VirtualKey, vk::PRIOR,   0,    0,      0,       1.0f, 3},
    {One,     u"PgDn",    VirtualKey, vk::NEXT,    0,    0,      0,       1.0f, 3},
    {One,     u"\u25C0",  VirtualKey, vk::LEFT,    0,    0,      0,       1.0f, 3},
    {One,     u"\u25BC",  VirtualKey, vk::DOWN,    0,    0,      0,       1.0f, 3},
    {One,     u"\u25B6",  VirtualKey, vk::RIGHT,   0,    0,      0,       1.0f, 3},
};
// clang-format on

static_assert(keysInLayout(FULL_LAYOUT) == 81);
// Rows of 12, 11, 12 and 11 keys. A key added or lost by accident stops the build here; a
// deliberate change has to update the number.
static_assert(keysInLayout(COMPACT_LETTERS) == 46);
// Rows of 14, 8, 8 and 11 keys, the ten digits counted one by one.
static_assert(keysInLayout(COMPACT_SYMBOLS) == 41);

// Expands one table line into records at the end of keyTable, in label order, which becomes the
// left-to-right order on screen. No command is passed to addKey, so keys of the main layouts carry
// Command::None, unlike the panel keys.
void appendLine(const LayoutKey& k) {
    switch (k.run) {
    case One:
        addKey(k.label, k.kind, k.value, k.aux, k.normalChar, k.shiftedChar, k.width, k.row);
        break;
    case Letters:
    case TopLetters:
        // The label is walked to its terminator, and each capital becomes a one-character label
        // and the shifted character, with its folded form as the normal one: Q yields label Q,
        // normal q, shifted Q. For TopLetters the alternate has to be written afterwards, because
        // addKey takes no such argument and clears altChar.
        for (int i = 0; k.label[i]; ++i) {
            const char16_t label[2] = {k.label[i], 0};
            const int32_t before = keyTable.keyCount;
            addKey(label, Char, 0, 0, foldAscii(k.label[i]), k.label[i], k.width, k.row);
            // Set on the record just appended; a dropped key has none to set.
            if (k.run == TopLetters && keyTable.keyCount > before)
                keyTable.keys[keyTable.keyCount - 1].altChar = DIGITS[i];
        }
        break;
    case Digits:
        // The same index reads the digit and its symbol, so the third key gets label 3, normal 3
        // and shifted #.
        for (int i = 0; k.label[i]; ++i) {
            const char16_t label[2] = {k.label[i], 0};
            addKey(label, Char, 0, 0, k.label[i], DIGIT_SHIFTS[i], k.width, k.row);
        }
        break;
    case FKeys:
        for (int i = 0; i < FKEY_COUNT; ++i) {
            // Starts afresh on each pass, so that the number is appended to the bare prefix and
            // not to the previous key's label. The longest result, "F12", fits easily in
            // KEY_LABEL_UNITS.
            char16_t label[KEY_LABEL_UNITS] = {};
            u16copy(label, KEY_LABEL_UNITS, k.label);
            u16appendInt(label, KEY_LABEL_UNITS, i + 1);
            // Relies on the virtual keys F1 to F12 having consecutive codes: the last pass, with i
            // at 11, gives the label "F12" and the value vk::F1 + 11.
            addKey(label, k.kind, k.value + i, 0, 0, 0, k.width, k.row);
        }
        break;
    }
}

template <size_t N>
void appendLayout(const LayoutKey (&layout)[N]) {
    for (const LayoutKey& k : layout) appendLine(k);
}

} // namespace

// Rebuilds the whole table from app.compactMode and app.layoutPage; the page counts only in
// compact mode, and any page other than 0 gives the symbols. Key indices do not survive a switch
// of layout: the first panel key sits at 81 behind the full keyboard, but at 46 or 41 behind the
// compact pages. Every new record starts with an empty rect, so the geometry pass must run before
// the keys can be painted or hit.
void buildKeyTable() {
    // Resetting the count is enough to empty the table: addKey overwrites every field of a record
    // it reuses, and walks over the table stop at keyCount.
    keyTable.keyCount = 0;
    if (!app.compactMode)
        appendLayout(FULL_LAYOUT);
    else if (app.layoutPage == 0)
        appendLayout(COMPACT_LETTERS);
    else
        appendLayout(COMPACT_SYMBOLS);
    // Runs after the main layout in all three cases, so main keys start at index 0. It reads the
    // language, the armed state of the forget key and the pinned slots at this moment, so the
    // labels and pin bar it appends reflect the state at the time of the build.
    buildPanelKeys();
}
