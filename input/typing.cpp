// The typing output, and the keystrokes of a correction and of its undo.
//
// The keyboard cannot read the application's text, so everything it types
// goes through typeCharacter, pressVirtualKey, typeText or deleteLastWord:
// each tells the engine what is sent (predict/typed.h), sends what the
// engine's decision adds (a correction's Backspaces and replacement), and
// repaints the suggestion row once.
#include "input/typing.h"

#include "base/text.h"
#include "input/inject.h"
#include "input/layoutkeys.h"
#include "input/prediction.h"
#include "input/press.h"
#include "input/privacy.h"
#include "input/target.h"
#include "platform/charkeys.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "predict/autocorrect.h"
#include "predict/engine.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "surface/keytable.h"
#include "surface/state.h"

namespace {

void sendUnicodeUnit(char16_t u, bool up) {
    plat::KeyEvent e{0, uint16_t(u), plat::KEY_UNICODE | (up ? plat::KEY_UP : 0u)};
    plat::sendKeyEvent(e);
}

void sendDecision(const TypingDecision& d) {
    for (int i = 0; i < d.deleteUnits; ++i) tapKey(vk::BACK);
    sendUnicodeText(d.text);
}

// The typed word ends: replaced in the application when the engine corrects it.
void correctTypedWord() {
    TypingDecision d;
    if (!autocorrectWord(1, &d)) return;
    sendDecision(d);
    repaintSuggestionKeys();
}

} // namespace

// The layout is that of the thread the focused control belongs to: a host
// whose input runs in another thread than its top-level window's (a child
// window of another thread) types with that thread's layout.
static uint32_t layoutThread(plat::Window target) {
    plat::Window focus = plat::focusedControlOf(target);
    uint32_t thread = focus ? plat::windowThreadProcess(focus, nullptr) : 0;
    return thread ? thread : plat::windowThreadProcess(target, nullptr);
}

void typeCharacter(char16_t base, char16_t out) {
    char16_t one[2] = {out, 0};
    if (otherModifiersOn()) {
        // With Ctrl, Alt or Win held the stroke is a shortcut such as Ctrl+C.
        int key = charToVirtualKey(base);
        if (key != 0) pressVirtualKey(key);
        else typeText(one);
        return;
    }
    handSettingsToEngine();
    focusTarget();
    // The first letter of a sentence comes out as a capital without a Shift.
    if (modifierStates[Shift] == Off && applyAutoCapital(&out)) one[0] = out;
    CharacterKey key{vk::SPACE, modifierStates[Shift] != Off};
    if (out != u' ') {
        // The key of the target's own layout: what the user sees on the key arrives.
        key = characterKey(layoutThread(target.targetWindow), out);
        if (key.vk == 0) {
            typeText(one); // no key of its own: Unicode input
            return;
        }
    }
    discardAutocorrectUndo();
    if (endsWordWithCorrection(out) && typedWord.typedLength > 0) correctTypedWord();
    tapCharacterKey(key);
    feedTypedChar(out);
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void pressVirtualKey(int key) {
    handSettingsToEngine();
    focusTarget();
    if (key == vk::BACK && correctionUndoable()) {
        TypingDecision d = undoAutocorrect();
        for (int i = 0; i < d.deleteUnits; ++i) tapKey(vk::BACK);
        for (const char16_t* c = d.text; *c; ++c) {
            sendUnicodeUnit(*c, false);
            sendUnicodeUnit(*c, true);
        }
    } else {
        discardAutocorrectUndo();
        if (key == vk::RETURN && !otherModifiersOn() && typedWord.typedLength > 0) correctTypedWord();
        tapKey(key);
        switch (key) {
        case vk::BACK: eraseTypedChar(); break;
        case vk::RETURN: endLine(); break;
        case vk::SHIFT:
        case vk::CONTROL:
        case vk::MENU:
        case vk::LWIN: break;
        default: clearTypedWord(); break; // the caret may have moved
        }
    }
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void typeText(const char16_t* text) {
    handSettingsToEngine();
    bool others = otherModifiersOn();
    int32_t shift = modifierStates[Shift];
    focusTarget();
    discardAutocorrectUndo();
    bool correct = text[0] != 0 && text[1] == 0 && !others && endsWordWithCorrection(text[0]) &&
                   typedWord.typedLength > 0;
    // A held Shift would alter the Unicode input.
    bool shiftReleased = shift != Off && !others;
    if (shiftReleased) sendKeyUp(vk::SHIFT);
    if (correct) correctTypedWord();
    for (const char16_t* u = text; *u; ++u) {
        sendUnicodeUnit(*u, false);
        sendUnicodeUnit(*u, true);
    }
    feedTypedText(text);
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

void typeWordSpace() {
    handSettingsToEngine();
    focusTarget();
    discardAutocorrectUndo();
    if (typedWord.typedLength > 0) correctTypedWord();
    tapKey(vk::SPACE);
    feedTypedChar(u' ');
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

void deleteLastWord() {
    handSettingsToEngine();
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

void acceptSuggestion(int32_t slot) {
    handSettingsToEngine();
    discardAutocorrectUndo();
    SuggestionChoice choice = chooseSuggestion(slot);
    switch (choice.kind) {
    case SuggestionChoice::KeepTyped: typeText(u" "); break; // the unknown word stays as typed; the space ends it
    case SuggestionChoice::Replace:
        for (int i = 0; i < choice.deleteUnits; ++i) pressVirtualKey(vk::BACK);
        typeText(choice.word);
        typeText(u" ");
        break;
    default: break;
    }
}
