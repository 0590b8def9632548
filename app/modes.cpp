// Hover typing and switch scanning, carried out for the keyboard window.
//
// Sections:
//   [clicks]  pressing a target as a click would, without the capture
//   [hover]   the spots under the pointer, the dwell's effects
//   [scan]    the rows, the steps, the switch
//   [modes]   starting and stopping with the settings, the marks
#include "app/modes.h"

#include "app/settings.h"
#include "app/state.h"
#include "input/dispatch.h"
#include "input/glide.h"
#include "input/press.h"
#include "platform/keys.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/toolbar.h"

ModesState modes;

// ---------------------------------------------------------------- [clicks]

namespace {

// A synthetic press never takes the mouse: the pointer is not down, and a
// capture would only steal the real clicks that still work beside the modes.
void applyClickSteps(const PressAction& action) {
    for (int32_t i = 0; i < action.count; ++i) {
        const PressStep& step = action.steps[i];
        switch (step.effect) {
        case PressEffect::TakeCapture:
        case PressEffect::ReleaseCapture:
        case PressEffect::MoveWindow:
        case PressEffect::SavePosition: break;
        case PressEffect::RepaintToolbarButton: invalidateToolbarButton(step.a); break;
        case PressEffect::RunToolbarButton:
            if (modes.presses.runToolbarButton) modes.presses.runToolbarButton(step.a);
            break;
        case PressEffect::DispatchKey:
            if (modes.presses.runKey) modes.presses.runKey(step.a);
            break;
        default: carryOutPressStep(step); break;
        }
    }
}

bool isKey(int32_t t) { return t >= 0 && t < keyTable.keyCount; }

plat::Rect targetRect(int32_t target) { return scanTargetRect(target); }

void centreOf(const plat::Rect& r, int* x, int* y) {
    *x = (r.left + r.right) / 2;
    *y = (r.top + r.bottom) / 2;
}

PressRelease releaseAt(int32_t target, int x, int y) {
    PressRelease r;
    r.x = x;
    r.y = y;
    r.toolbarHit = target >= PRESSED_TOOLBAR ? target - PRESSED_TOOLBAR : 0;
    r.pressedIsBackspace = isKey(target) && keyTable.keys[target].kind == VirtualKey &&
                           keyTable.keys[target].value == vk::BACK;
    r.popupKeyIsChar = isKey(pointer.popupKey) && keyTable.keys[pointer.popupKey].kind == Char;
    return r;
}

// The press and its release at once, at the target's centre.
void clickTarget(int32_t target) {
    if (pointer.pressedTarget != PRESSED_NOTHING) return; // a real press owns the pointer
    if (!isKey(target) && target < PRESSED_TOOLBAR) return;
    PressTarget t;
    t.target = target;
    const uint32_t now = plat::tickCount();
    applyClickSteps(pressBegin(pointer, t, now));
    int x = 0, y = 0;
    centreOf(targetRect(target), &x, &y);
    applyClickSteps(pressEnd(pointer, releaseAt(target, x, y), now));
}

} // namespace

// ----------------------------------------------------------------- [hover]

namespace {

int32_t hitTarget(int x, int y) {
    if (int32_t id = toolbarHitTest(x, y)) return PRESSED_TOOLBAR + id;
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (isClassVisible(rows, k.rowClass) && plat::pointInRect(k.rect, x, y)) return i;
    }
    return HOVER_NOTHING;
}

HoverSpot spotAt(int x, int y) {
    HoverSpot s;
    if (pointer.popupKey >= 0) {
        if (plat::pointInRect(pointer.popupAltRect, x, y)) s.target = HOVER_POPUP_ALT;
        else if (plat::pointInRect(pointer.popupBaseRect, x, y)) s.target = HOVER_POPUP_BASE;
        if (s.target != HOVER_NOTHING) return s;
    }
    s.target = hitTarget(x, y);
    if (isKey(s.target)) {
        const KeyRecord& k = keyTable.keys[s.target];
        s.repeats = keyAutoRepeats(s.target);
        // While a shortcut is recorded a key is only recorded: no alternates.
        s.hasPopup = k.kind == Char && k.altChar != 0 && app.recordingSlot < 0;
        if (k.kind == Banner) s.target = HOVER_NOTHING; // it only shows the prompt
    }
    return s;
}

// The pointer as a client point, for the timer that has no message point.
HoverSpot spotUnderCursor() {
    int x = 0, y = 0;
    plat::Rect w{};
    plat::cursorPos(&x, &y);
    if (!plat::windowRect(app.mainWindow, &w) || !plat::pointInRect(w, x, y)) return HoverSpot{};
    return spotAt(x - w.left, y - w.top); // the window has no frame
}

plat::Rect spotRect(int32_t spot) {
    if (spot == HOVER_POPUP_ALT) return pointer.popupAltRect;
    if (spot == HOVER_POPUP_BASE) return pointer.popupBaseRect;
    return targetRect(spot);
}

// The popup's press ends where the dwell rests: its alternate half picks the
// alternate, anywhere else the key's own character.
void pickPopup(int32_t spot) {
    modes.hoverHolds = false;
    int x = 0, y = 0;
    centreOf(spotRect(spot), &x, &y);
    applyClickSteps(pressMove(pointer, PressPoint{x, y, 0, 0}, plat::tickCount()));
    applyClickSteps(pressEnd(pointer, releaseAt(pointer.pressedTarget, x, y), plat::tickCount()));
}

// The key goes down as a press would and its popup opens at once: the dwell
// was the long press.
void holdForPopup(int32_t key) {
    if (pointer.pressedTarget != PRESSED_NOTHING || !isKey(key)) return;
    PressTarget t;
    t.target = key;
    applyClickSteps(pressBegin(pointer, t, plat::tickCount()));
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    if (pointer.longPressKey == key) showAlternatePopup(key);
    if (pointer.popupKey == key) {
        modes.hoverHolds = true;
        return;
    }
    // No popup after all: the press ends as a click's would.
    applyClickSteps(pressEnd(pointer, releaseAt(key, 0, 0), plat::tickCount()));
}

void applyHover(const HoverAction& action) {
    for (int32_t i = 0; i < action.count; ++i) {
        const HoverStep& step = action.steps[i];
        switch (step.effect) {
        case HoverEffect::StartTicks: plat::setTimer(app.mainWindow, TIMER_HOVER, HOVER_TICK_MS); break;
        case HoverEffect::StopTicks: plat::killTimer(app.mainWindow, TIMER_HOVER); break;
        case HoverEffect::Repaint: {
            const plat::Rect r = spotRect(step.a);
            if (!plat::rectEmpty(r)) plat::invalidateRect(app.mainWindow, &r, false);
            break;
        }
        case HoverEffect::Click: {
            // With glide typing on, a dwell on a letter may end a glide or start one.
            int x = 0, y = 0;
            plat::cursorPos(&x, &y);
            plat::Rect w{};
            if (plat::windowRect(app.mainWindow, &w)) x -= w.left, y -= w.top;
            if (hoverGlideEnds(step.a, x, y)) break;
            hoverGlideDrop();
            hoverGlideStart(step.a, x, y);
            clickTarget(step.a);
            break;
        }
        case HoverEffect::OpenPopup: {
            int x = 0, y = 0;
            plat::cursorPos(&x, &y);
            plat::Rect w{};
            if (plat::windowRect(app.mainWindow, &w)) x -= w.left, y -= w.top;
            if (hoverGlideEnds(step.a, x, y)) break; // the glide's last letter, not its alternates
            hoverGlideDrop();
            holdForPopup(step.a);
            break;
        }
        case HoverEffect::PickPopup: pickPopup(step.a); break;
        case HoverEffect::ClosePopup:
            if (modes.hoverHolds) {
                modes.hoverHolds = false;
                if (modes.presses.cancelPress) modes.presses.cancelPress();
            }
            break;
        }
    }
}

} // namespace

void hoverPointerMoved(int x, int y) {
    if (!app.hoverEnabled) return;
    if (pointer.pressedTarget != PRESSED_NOTHING && !modes.hoverHolds) return; // a real press
    plat::trackMouseLeave(app.mainWindow);
    hoverGlideFollow(x, y);
    applyHover(hoverMove(modes.hover, spotAt(x, y), plat::tickCount()));
}

void onMouseLeave() {
    if (modes.hover.target == HOVER_NOTHING && !modes.hoverHolds) return;
    // A real press holds the mouse: taking the capture may report a leave, and
    // the key it pressed must stay pressed for the dwell.
    if (pointer.pressedTarget != PRESSED_NOTHING && !modes.hoverHolds) return;
    hoverGlideDrop();
    applyHover(hoverLeave(modes.hover));
}

void hoverPressed() {
    if (!app.hoverEnabled) return;
    hoverGlideDrop(); // a real press takes over
    if (modes.hoverHolds) {
        modes.hoverHolds = false; // the real press takes over from the dwell's
        if (modes.presses.cancelPress) modes.presses.cancelPress();
    }
    HoverState& h = modes.hover;
    if (h.target == HOVER_NOTHING || h.spent) return;
    h.spent = true;
    h.popupKey = -1;
    HoverAction a;
    a.add(HoverEffect::Repaint, h.target);
    a.add(HoverEffect::StopTicks);
    applyHover(a);
}

void onHoverTimer() {
    if (!app.hoverEnabled) return; // switching off killed it; a late tick does nothing
    applyHover(hoverTick(modes.hover, spotUnderCursor(), plat::tickCount(), uint32_t(app.hoverDwellMs)));
}

// ------------------------------------------------------------------ [scan]

namespace {

// The outline lies in the gaps around what it marks.
plat::Rect outlineBounds(plat::Rect r) {
    if (plat::rectEmpty(r)) return r;
    const int d = displayPixels(SCAN_OUTLINE) + 1;
    return plat::Rect{r.left - d, r.top - d, r.right + d, r.bottom + d};
}

void repaintHighlight(const plat::Rect& r) {
    const plat::Rect b = outlineBounds(r);
    if (!plat::rectEmpty(b)) plat::invalidateRect(app.mainWindow, &b, false);
}

void armScanTimer() {
    modes.scanTimerMs = app.scanStepMs;
    plat::setTimer(app.mainWindow, TIMER_SCAN, uint32_t(app.scanStepMs));
}

// A press the scan makes, not a click (commands ask, app/commands.cpp).
bool selecting = false;

void applyScan(ScanAction (*event)(ScanState&, const ScanShape&)) {
    const ScanRows rows = currentScanRows();
    const plat::Rect before = scanHighlightRect(modes.scan, rows);
    const ScanAction a = event(modes.scan, rows.shape());
    for (int32_t i = 0; i < a.count; ++i) {
        const ScanStep& step = a.steps[i];
        if (step.effect == ScanEffect::Press) {
            selecting = true;
            clickTarget(rows.target(step.a, step.b));
            selecting = false;
        } else if (step.effect == ScanEffect::Restart && modes.scanning) armScanTimer();
    }
    repaintHighlight(before);
    // The press may have changed the view, and the rows with it.
    repaintHighlight(scanHighlightRect(modes.scan, currentScanRows()));
}

} // namespace

// The ways out of scanning take their own clicks: the "Stop" button and,
// while the settings' second page shows, the "Scan" key.
static bool isWayOut(int x, int y) {
    if (int32_t id = toolbarHitTest(x, y)) return toolbarCommand(id) == Command::StopScan;
    const int32_t t = hitTarget(x, y);
    return isKey(t) && keyTable.keys[t].command == Command::ToggleScan;
}

bool scanTakesMouseDown(int x, int y) {
    if (!modes.scanning || app.scanKey != 0 || isWayOut(x, y)) return false;
    if (app.stopScanArmed) { // a click elsewhere takes the question back
        app.stopScanArmed = 0;
        updateToolbarButtons();
        for (const ToolbarButton& b : toolbarButtons)
            if (b.command == Command::StopScan) invalidateToolbarButton(b.id);
    }
    applyScan(scanSelect);
    return true;
}

bool scanIsSelecting() { return selecting; }

namespace {

void endSwitchChoice() {
    app.choosingSwitch = 0;
    plat::killTimer(app.mainWindow, TIMER_SWITCH_CHOICE);
    modesChanged();
    plat::invalidateRect(app.mainWindow, nullptr, false); // the "Switch" key's name
}

} // namespace

void onSwitchKey(int32_t virtualKey) {
    if (!isSwitchKeyCode(virtualKey)) return;
    if (app.choosingSwitch) {
        app.scanKey = virtualKey;
        endSwitchChoice();
        saveSettings();
        return;
    }
    if (modes.scanning) applyScan(scanSelect);
}

void chooseScanSwitch() {
    if (app.choosingSwitch) app.scanKey = 0;
    app.choosingSwitch = !app.choosingSwitch;
    if (app.choosingSwitch) plat::setTimer(app.mainWindow, TIMER_SWITCH_CHOICE, SWITCH_CHOICE_MS);
    else plat::killTimer(app.mainWindow, TIMER_SWITCH_CHOICE);
    modesChanged();
}

void switchChoiceRowChanged() {
    if (app.choosingSwitch && !(app.view == View::SettingsRow && app.settingsPage != 0)) endSwitchChoice();
}

void onSwitchChoiceTimer() {
    if (app.choosingSwitch) endSwitchChoice();
}

void onScanTimer() {
    if (modes.scanning) applyScan(scanStep);
}

// ----------------------------------------------------------------- [modes]

void startModes(plat::Window window, const ModePresses& presses) {
    modes.presses = presses;
    plat::Window kept = app.mainWindow;
    app.mainWindow = window; // WM_CREATE comes before creation returns the handle
    modesChanged();
    app.mainWindow = kept;
}

void modesChanged() {
    if (!app.hoverEnabled && (modes.hover.target != HOVER_NOTHING || modes.hoverHolds))
        applyHover(hoverLeave(modes.hover));

    const bool scan = app.scanEnabled != 0;
    if (scan && !modes.scanning) {
        modes.scanning = true;
        modes.scan = ScanState{};
        armScanTimer();
        repaintHighlight(scanHighlightRect(modes.scan, currentScanRows()));
    } else if (!scan && modes.scanning) {
        repaintHighlight(scanHighlightRect(modes.scan, currentScanRows()));
        modes.scanning = false;
        modes.scan = ScanState{};
        plat::killTimer(app.mainWindow, TIMER_SCAN);
    } else if (scan && modes.scanTimerMs != app.scanStepMs) {
        armScanTimer();
    }

    const int32_t key = app.choosingSwitch ? plat::ANY_KEY : scan ? app.scanKey : 0;
    if (key == modes.switchHookKey) return;
    if (modes.switchHook) plat::removeSwitchKeyHook(modes.switchHook);
    modes.switchHook = key ? plat::installSwitchKeyHook(app.mainWindow, key) : nullptr;
    modes.switchHookKey = modes.switchHook ? key : 0;
}

void stopModes() {
    if (modes.switchHook) plat::removeSwitchKeyHook(modes.switchHook);
    modes.switchHook = nullptr;
    modes.switchHookKey = 0;
}

void pauseModes() {
    if (modes.hover.target != HOVER_NOTHING || modes.hoverHolds) applyHover(hoverLeave(modes.hover));
    plat::killTimer(app.mainWindow, TIMER_HOVER);
    if (modes.scanning) {
        modes.scanning = false;
        modes.scan = ScanState{};
        plat::killTimer(app.mainWindow, TIMER_SCAN);
    }
    stopModes();
}

void fillModeMarks(PaintInput& in) {
    const HoverState& h = modes.hover;
    if (app.hoverEnabled && h.target != HOVER_NOTHING && !h.spent) {
        in.hoverRect = spotRect(h.target);
        in.hoverProgress = hoverProgress(h, plat::tickCount(), uint32_t(app.hoverDwellMs));
    }
    if (modes.scanning) in.scanRect = scanHighlightRect(modes.scan, currentScanRows());
}

void resetModesState() { modes = ModesState{}; }
