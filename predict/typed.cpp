// The record of the word being typed, and the outputs that keep it in step.
//
// The keyboard cannot read the application's text, so every character, named
// key and text it sends goes through typeCharacter, pressVirtualKey or
// typeText, which send the input and update `typedWord`. Suggestions and
// autocorrect work only from this record.
#include "predict/typed.h"

#include "app/state.h"
#include "base/text.h"
#include "app/window.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "input/target.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/suggest.h"
#include "surface/keytable.h"

TypedWord typedWord;

// ------------------------------------------------------------ character map

namespace {

struct CharKey {
    char16_t c;
    int vk;
};

// Symbols with a key of their own on the US layout (unshifted).
//   character   virtual key
constexpr CharKey symbolKeys[] = {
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

// Neither a letter, a digit, an apostrophe nor an underscore: a character
// that ends a word and may correct it first.
bool endsWordWithCorrection(char16_t c) {
    return !isAsciiLetter(c) && !isAsciiDigit(c) && c != u'\'' && c != u'_';
}

void sendUnicodeUnit(char16_t u, bool up) {
    plat::KeyEvent e{0, uint16_t(u), plat::KEY_UNICODE | (up ? plat::KEY_UP : 0u)};
    plat::sendKeyEvent(e);
}

void clearRecord() {
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
}

} // namespace

bool isWordChar(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'\''; }

int charToVirtualKey(char16_t c) {
    if (unsigned((c & 0xFFDF) - u'A') <= 25u) return c & 0xFFDF;
    if (isAsciiDigit(c)) return c;
    for (const CharKey& k : symbolKeys)
        if (k.c == c) return k.vk;
    return 0;
}

// ------------------------------------------------------------------- record

void feedTypedChar(char16_t c) {
    if (typingIsPrivate()) return; // nothing typed into a password field is kept
    if (!isWordChar(c)) {
        endWord();
        return;
    }
    // A 32nd character reaches the application but not the record.
    if (typedWord.typedLength < TYPED_WORD_MAX) typedWord.typedChars[typedWord.typedLength++] = c;
    typedWord.typedChars[typedWord.typedLength] = 0;
    refreshSuggestions();
}

void endWord() {
    if (typedWord.typedLength > 0) {
        char16_t folded[WORD_SLOT_UNITS];
        int n = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
        for (int i = 0; i < n; ++i) folded[i] = foldAscii(typedWord.typedChars[i]);
        folded[n] = 0;
        typedWord.previousWordIndex = -1;
        if (wordLists[app.language].wordCount > 0)
            typedWord.previousWordIndex = findExactWord(app.language, folded);
    }
    clearRecord();
    refreshSuggestions();
}

void clearTypedWord() {
    clearRecord();
    refreshSuggestions();
}

void resetWordContext() {
    typedWord.previousWordIndex = -1;
    clearRecord();
}

void resetTypedWord() { typedWord = TypedWord{}; }

// ------------------------------------------------------------------ outputs

void typeCharacter(char16_t base, char16_t out) {
    char16_t one[2] = {out, 0};
    if (otherModifiersOn()) {
        // With Ctrl, Alt or Win held the stroke is a shortcut such as Ctrl+C.
        int key = charToVirtualKey(base);
        if (key != 0) pressVirtualKey(key);
        else typeText(one);
        return;
    }
    int key;
    if (out == u' ') {
        focusTarget();
        discardAutocorrectUndo();
        key = vk::SPACE;
    } else {
        key = charToVirtualKey(base);
        if (key == 0) {
            typeText(one); // no key of its own: Unicode input
            return;
        }
        focusTarget();
        discardAutocorrectUndo();
    }
    if (endsWordWithCorrection(out) && typedWord.typedLength >= 3) autocorrectWord(1);
    // Case and shifted symbols come from the held Shift and Caps Lock.
    tapKey(key);
    feedTypedChar(out);
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void pressVirtualKey(int key) {
    focusTarget();
    if (key == vk::BACK && autocorrectUndo.undoPending) {
        undoAutocorrect(); // sends its own Backspaces
    } else {
        discardAutocorrectUndo();
        if (key == vk::RETURN && !otherModifiersOn() && typedWord.typedLength >= 3) autocorrectWord(1);
        tapKey(key);
        switch (key) {
        case vk::BACK:
            // The word before an empty one is not brought back.
            if (typedWord.typedLength > 0) typedWord.typedChars[--typedWord.typedLength] = 0;
            refreshSuggestions();
            break;
        case vk::RETURN:
            endWord();
            break;
        case vk::SHIFT:
        case vk::CONTROL:
        case vk::MENU:
        case vk::LWIN:
            break;
        default:
            clearTypedWord(); // the caret may have moved
            break;
        }
    }
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void typeText(const char16_t* text) {
    bool others = otherModifiersOn();
    int32_t shift = modifierStates[Shift];
    focusTarget();
    discardAutocorrectUndo();
    bool correct = text[0] != 0 && text[1] == 0 && !others && endsWordWithCorrection(text[0]) &&
                   typedWord.typedLength >= 3;
    // A held Shift would alter the Unicode input.
    bool shiftReleased = shift != Off && !others;
    if (shiftReleased) sendKeyUp(vk::SHIFT);
    if (correct) autocorrectWord(1);
    for (const char16_t* u = text; *u; ++u) {
        sendUnicodeUnit(*u, false);
        sendUnicodeUnit(*u, true);
    }
    for (const char16_t* u = text; *u; ++u) feedTypedChar(*u);
    if (shiftReleased) {
        if (shift == Locked) {
            sendKeyDown(vk::SHIFT);
        } else if (modifierStates[Shift] != Off) {
            modifierStates[Shift] = Off; // a Latched Shift is used up by the text
            invalidateModifierKeys(Shift);
        }
    }
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void deleteLastWord() {
    focusTarget();
    pointer.backspaceReleaseTick = 0; // a third tap is not another double tap
    if (typedWord.typedLength > 0) {
        for (int i = 0; i < typedWord.typedLength; ++i) tapKey(vk::BACK);
    } else if (typingIsPrivate()) {
        // No record of the secret to measure the word by, and an edit control
        // types Ctrl+Backspace as a character into it: one Backspace.
        tapKey(vk::BACK);
    } else if (modifierStates[Ctrl] != Off) {
        tapKey(vk::BACK); // the latched Ctrl makes it Ctrl+Backspace
    } else {
        sendKeyDown(vk::CONTROL);
        plat::sleepMs(15);
        sendKeyDown(vk::BACK);
        sendKeyUp(vk::BACK);
        plat::sleepMs(15);
        sendKeyUp(vk::CONTROL);
    }
    clearTypedWord();
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}
