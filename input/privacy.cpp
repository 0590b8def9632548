// Password fields, and keeping what is typed into them out of the prediction.
//
// The classic test reads the focused control of the target's thread: the
// password style bit only means "password" on an edit control, so the class
// name must contain "edit" in any case. That takes in "Edit", the rich edits
// ("RichEdit20W", "RICHEDIT50W") and framework wrappers of the edit control
// ("WindowsForms10.EDIT...", "TEdit"), which all honour the style; a control
// of another class with the same bit set is not taken for a password field.
// Controls that draw themselves (browsers, XAML) are seen through UI
// Automation instead.
#include "input/privacy.h"

#include "base/text.h"
#include "platform/platform.h"
#include "predict/autocorrect.h"
#include "predict/settings.h"
#include "predict/typed.h"

PrivacyState privacy;

namespace {

constexpr int CLASS_NAME_UNITS = 64;

bool isEditClass(const char16_t* name) {
    for (const char16_t* p = name; *p; ++p) {
        int i = 0;
        while (i < 4 && p[i] && foldAscii(p[i]) == u"edit"[i]) ++i;
        if (i == 4) return true;
    }
    return false;
}

// Console and terminal windows: a password prompt there is a plain line of
// text, so nothing typed into one is kept.
const char16_t* const CONSOLE_CLASSES[] = {
    u"ConsoleWindowClass",
    u"CASCADIA_HOSTING_WINDOW_CLASS",
    u"PseudoConsoleWindow",
    u"VirtualConsoleClass",
    u"WineConsoleClass",
    u"mintty",
    u"PuTTY",
};

bool isConsoleClass(plat::Window w) {
    char16_t name[CLASS_NAME_UNITS] = {};
    if (!w || !plat::windowClassName(w, name, CLASS_NAME_UNITS)) return false;
    for (const char16_t* c : CONSOLE_CLASSES)
        if (u16eq(name, c)) return true;
    return false;
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// word appears in name, in any case; whole: only as a word of its own.
bool nameHas(const char16_t* name, int length, const char16_t* word, bool whole) {
    const int n = u16len(word);
    for (int i = 0; i + n <= length; ++i) {
        int k = 0;
        while (k < n && foldAscii(name[i + k]) == word[k]) ++k;
        if (k < n) continue;
        if (!whole) return true;
        if ((i == 0 || !isAsciiLetter(name[i - 1])) && (i + n == length || !isAsciiLetter(name[i + n])))
            return true;
    }
    return false;
}

bool focusedEditIsPassword(plat::Window target) {
    if (!plat::isWindow(target)) return false;
    plat::Window control = plat::focusedControlOf(target);
    if (!control || !(plat::windowStyle(control) & plat::STYLE_ES_PASSWORD)) return false;
    char16_t name[CLASS_NAME_UNITS] = {};
    return plat::windowClassName(control, name, CLASS_NAME_UNITS) && isEditClass(name);
}

} // namespace

// The first stroke after a focus change waits this long at most for UI
// Automation's answer; a target that has not given it by then may be a
// password field, so it is taken for one until the answer comes.
constexpr uint32_t ELEMENT_ANSWER_WAIT_MS = 5;

bool nameSaysSecret(const char16_t* name, int length) {
    if (!name) return false;
    return nameHas(name, length, u"password", false) || nameHas(name, length, u"passcode", false) ||
           nameHas(name, length, u"pin", true) || nameHas(name, length, u"sandi", true); // "kata sandi"
}

bool targetIsPasswordField(plat::Window target) {
    if (focusedEditIsPassword(target)) return true;
    if (isConsoleClass(target) || isConsoleClass(plat::focusedControlOf(target))) return true;
    return plat::focusedElementPrivacy(ELEMENT_ANSWER_WAIT_MS) != plat::ElementPrivacy::NotPassword;
}

bool notePasswordFocus(plat::Window target) {
    bool now = targetIsPasswordField(target);
    if (now == privacy.passwordField) return false;
    privacy.passwordField = now;
    engineSettings.privateTyping = now; // the engine's flag follows the verdict at once
    // A Backspace must not retype a word from the other side.
    discardAutocorrectUndo();
    resetWordContext();
    return true;
}

void resetPrivacyState() { privacy = PrivacyState{}; }
