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
#include "predict/glide.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "surface/keytable.h"
#include "surface/state.h"

namespace {

// The word a glide typed, while it is the last thing typed: what Backspace
// deletes and a pick of another candidate replaces.
struct AfterGlide {
    bool active = false;
    int32_t sentUnits = 0;  // the word and its space
    bool learned = false;   // its end went into learning, to be taken back with it
    TypedWord before;       // the record before the word
    GlideCandidate words[GLIDE_CANDIDATES];
    int32_t count = 0;
    int32_t typed = 0;      // which of them was typed
    int32_t slotWord[SUGGESTION_COUNT] = {-1, -1, -1}; // the candidate each slot shows
};
AfterGlide afterGlide;

void endAfterGlide() { afterGlide.active = false; }

// The punctuation that sits right after its word: typed after a glide, it
// takes the glide's space.
bool clingsToWord(char16_t c) {
    return c == u'.' || c == u',' || c == u'!' || c == u'?' || c == u';' || c == u':' || c == u')';
}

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
    if (afterGlide.active && clingsToWord(out)) {
        tapKey(vk::BACK);
        eraseTypedChar();
    }
    endAfterGlide();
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

static void deleteGlidedWord();

void pressVirtualKey(int key) {
    handSettingsToEngine();
    focusTarget();
    if (key == vk::BACK && afterGlide.active && !otherModifiersOn()) {
        deleteGlidedWord();
        return;
    }
    endAfterGlide();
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
    endAfterGlide();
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
    endAfterGlide();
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
    endAfterGlide();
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

void typeEmoji(const char16_t* text) {
    if (!text[0]) return;
    handSettingsToEngine();
    bool others = otherModifiersOn();
    int32_t shift = modifierStates[Shift];
    focusTarget();
    discardAutocorrectUndo();
    // A held Shift would alter the Unicode input.
    bool shiftReleased = shift != Off && !others;
    if (shiftReleased) sendKeyUp(vk::SHIFT);
    if (typedWord.typedLength > 0 && !others) correctTypedWord();
    for (const char16_t* u = text; *u; ++u) {
        sendUnicodeUnit(*u, false);
        sendUnicodeUnit(*u, true);
    }
    endWord(); // one word end, however many units
    if (shiftReleased) {
        if (shift == Locked) {
            sendKeyDown(vk::SHIFT);
        } else if (modifierStates[Shift] != Off) {
            modifierStates[Shift] = Off;
            invalidateModifierKeys(Shift);
        }
    }
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

static void pickGlideCandidate(int32_t slot);

void acceptSuggestion(int32_t slot) {
    if (glideCandidatesShown()) {
        pickGlideCandidate(slot);
        return;
    }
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

// ------------------------------------------------------------------ glides

// The candidates after the one typed fill the row, in their order; nothing is
// shown of what goes into a password field.
static void showGlideCandidates() {
    AfterGlide& g = afterGlide;
    for (int32_t& w : g.slotWord) w = -1;
    if (typingIsPrivate() || !suggestionsShown()) return;
    int32_t slot = 0;
    for (int32_t i = 0; i < g.count && slot < SUGGESTION_COUNT; ++i)
        if (i != g.typed) g.slotWord[slot++] = i;
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s) {
        if (g.slotWord[s] >= 0) u16copy(suggestions.suggestionTexts[s], WORD_SLOT_UNITS, g.words[g.slotWord[s]].word);
        else suggestions.suggestionTexts[s][0] = 0;
    }
    suggestions.unknownWord = false;
    repaintSuggestionKeys();
}

// Types candidate `which` and its space as the keys would (Shift or Caps Lock
// for its capitals, else the sentence's capital); never corrected, since the
// decoder chose it from the lists.
static void sendGlidedWord(int32_t which) {
    AfterGlide& g = afterGlide;
    char16_t w[WORD_SLOT_UNITS];
    u16copy(w, WORD_SLOT_UNITS, g.words[which].word);
    const bool shift = modifierStates[Shift] != Off, caps = plat::capsLockOn();
    if (caps && !shift) {
        for (char16_t* c = w; *c; ++c)
            if (isAsciiLower(*c)) *c = char16_t(*c - 32);
    } else if (shift && !caps) {
        if (isAsciiLower(w[0])) w[0] = char16_t(w[0] - 32);
    } else if (isAsciiLower(w[0])) {
        char16_t first = w[0];
        if (applyAutoCapital(&first)) w[0] = first;
    }
    typeText(w); // releases a latched Shift, feeds the engine
    tapKey(vk::SPACE);
    feedTypedChar(u' ');
    g.active = true;
    g.sentUnits = u16len(w) + 1;
    g.typed = which;
    g.learned = engineSettings.learn && !engineSettings.privateTyping;
}

void typeGlidedWords(const GlideCandidate* words, int32_t count) {
    if (count <= 0) return;
    handSettingsToEngine();
    focusTarget();
    if (modifierStates[Ctrl] != Off || modifierStates[Alt] != Off || modifierStates[Win] != Off) {
        // A shortcut takes one key, not a word: the glide's first letter goes as one.
        const char16_t first[2] = {words[0].word[0], 0};
        if (first[0]) typeCharacter(foldAscii(first[0]), first[0]);
        return;
    }
    // A word being typed ends first, as Space would end it.
    if (typedWord.typedLength > 0) typeWordSpace();
    endAfterGlide();
    AfterGlide g;
    g.before = typedWord;
    g.count = count < GLIDE_CANDIDATES ? count : GLIDE_CANDIDATES;
    for (int32_t i = 0; i < g.count; ++i) g.words[i] = words[i];
    afterGlide = g;
    sendGlidedWord(0);
    showGlideCandidates();
}

void replaceLetterWithGlide(const TypedWord& before, const GlideCandidate* words, int32_t count) {
    handSettingsToEngine();
    focusTarget();
    discardAutocorrectUndo();
    tapKey(vk::BACK);
    typedWord = before;
    typeGlidedWords(words, count);
}

bool glideCandidatesShown() {
    const AfterGlide& g = afterGlide;
    if (!g.active) return false;
    bool any = false;
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s) {
        if (g.slotWord[s] < 0) continue;
        // Anything that made the row again since shows other words.
        if (!u16eq(suggestions.suggestionTexts[s], g.words[g.slotWord[s]].word)) return false;
        any = true;
    }
    return any;
}

// The glided word and its space go, and the record is as before it.
static void takeBackGlidedWord() {
    AfterGlide& g = afterGlide;
    for (int32_t i = 0; i < g.sentUnits; ++i) tapKey(vk::BACK);
    if (g.learned) retractLastWord();
    typedWord = g.before;
}

static void deleteGlidedWord() {
    takeBackGlidedWord();
    endAfterGlide();
    releaseLatchedModifiers();
    refreshSuggestions();
    repaintSuggestionKeys();
}

static void pickGlideCandidate(int32_t slot) {
    if (slot < 0 || slot >= SUGGESTION_COUNT || afterGlide.slotWord[slot] < 0) return;
    handSettingsToEngine();
    focusTarget();
    const int32_t which = afterGlide.slotWord[slot];
    takeBackGlidedWord();
    sendGlidedWord(which);
    showGlideCandidates();
}

void resetGlideTyping() { afterGlide = AfterGlide{}; }
