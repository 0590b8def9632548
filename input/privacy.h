// Password fields: while the control that gets the input takes a secret, the
// keyboard keeps no record of what is typed, shows no suggestion or typed
// word, and never corrects (a corrected password is a corrupted one, and a
// typed word painted in the suggestion row is a secret shown in the clear).
#pragma once

#include "platform/platform.h"

// The password-field verdict of the last stroke.
struct PrivacyState {
    bool passwordField = false; // the input went to a password field at the last stroke
};

extern PrivacyState privacy;

// Asks the platform now: the classic edit control with the password style as
// the focus of the target's thread, a console or terminal window, or UI
// Automation's focused element (a password field, one whose accessible name
// says password or PIN, or one that has not answered yet).
bool targetIsPasswordField(plat::Window target);
// Run once per stroke, after the focus went back to the target. Each time the
// answer changes, the typed word, its context and the correction undo are
// dropped, so nothing typed on one side of the change reaches the other, and
// true is returned: the caller makes the suggestions again.
bool notePasswordFocus(plat::Window target);
// An accessible name that asks for a secret: "password", "passcode", or the
// word "PIN" or "sandi" (Indonesian "kata sandi"), in any case.
bool nameSaysSecret(const char16_t* name, int length);
inline bool typingIsPrivate() { return privacy.passwordField; }

void resetPrivacyState();
