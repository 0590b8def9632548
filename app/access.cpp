// The accessible tree from the current state, presses asked for by assistive
// technology, and the change notes, for the backend (platform/win32).
#include "app/access.h"

#include "app/commands.h"
#include "app/presence.h"
#include "app/window.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "input/press.h"
#include "input/target.h"
#include "surface/access.h"
#include "surface/keytable.h"
#include "surface/state.h"

AccessNotes accessNotes;

static AccessInput currentAccessInput() {
    AccessInput in;
    for (int m = 0; m < STICKY_MODIFIER_COUNT; ++m) in.modifierStates[m] = modifierStates[m];
    in.targetWindow = target.targetWindow;
    return in;
}

void onAccessTree(AccessTree* out) { buildAccessTree(currentAccessInput(), out); }

// The backend posts the press to the window, so it runs here on the window's
// own thread and never inside the client's call. The view may have changed
// in between: only what is still shown is pressed.
void onAccessInvoke(int32_t key, int32_t button) {
    if (presence.hidden || !accessTargetShown(key, button)) return; // hidden, it types nothing
    if (button) {
        onToolbarButton(button);
        return;
    }
    // As a tap: a character held by the mouse is typed first, the key
    // flashes, a character is typed as at its release, any other key does
    // what its press does (without the repeat: nothing is held).
    carryOutPress(pressFinishCharacter(pointer));
    flashKeyPress(key);
    if (keyTable.keys[key].kind == Char) carryOutPressStep(PressStep{PressEffect::TypeKey, key, 0, {}});
    else runKeyPress(key);
}

// Every change a client could see repaints the window, so the backend runs
// this after each paint to compare the tree with the one last announced.
void noteAccessTreeChange() {
    if (!app.mainWindow) return;
    AccessTree tree;
    buildAccessTree(currentAccessInput(), &tree);
    uint64_t f = accessFingerprint(tree);
    if (f == accessNotes.lastFingerprint) return;
    accessNotes.lastFingerprint = f;
    plat::notifyAccessTreeChanged(app.mainWindow);
}

void resetAccessNotes() { accessNotes = AccessNotes{}; }
