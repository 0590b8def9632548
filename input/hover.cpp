// Hover typing's dwell, as functions of (state, event, time).
#include "input/hover.h"

using E = HoverEffect;

static bool onPopupSpot(const HoverState& s, int32_t target) {
    return target == HOVER_POPUP_BASE || target == HOVER_POPUP_ALT || target == s.popupKey;
}

HoverAction hoverMove(HoverState& s, const HoverSpot& spot, uint32_t now) {
    HoverAction a;
    if (spot.target == s.target) return a;
    if (s.target != HOVER_NOTHING && !s.spent) a.add(E::Repaint, s.target); // its mark goes
    // Within the popup the pick waits for a dwell where the pointer now rests;
    // anywhere else the popup goes without typing.
    if (s.popupKey >= 0 && !onPopupSpot(s, spot.target)) {
        s.popupKey = -1;
        a.add(E::ClosePopup);
    }
    s.target = spot.target;
    s.repeats = spot.repeats;
    s.hasPopup = spot.hasPopup;
    s.since = now;
    s.spent = false;
    if (s.target == HOVER_NOTHING) {
        a.add(E::StopTicks);
        return a;
    }
    a.add(E::StartTicks);
    a.add(E::Repaint, s.target);
    return a;
}

HoverAction hoverLeave(HoverState& s) {
    HoverAction a;
    if (s.target != HOVER_NOTHING && !s.spent) a.add(E::Repaint, s.target);
    if (s.popupKey >= 0) a.add(E::ClosePopup);
    s = HoverState{};
    a.add(E::StopTicks);
    return a;
}

HoverAction hoverTick(HoverState& s, const HoverSpot& spot, uint32_t now, uint32_t dwellMs) {
    // A move the window was not told of, or a key table rebuilt under the pointer.
    if (spot.target != s.target) return hoverMove(s, spot, now);
    HoverAction a;
    if (s.target == HOVER_NOTHING || s.spent) {
        a.add(E::StopTicks);
        return a;
    }
    a.add(E::Repaint, s.target);
    if (uint32_t(now - s.since) < dwellMs) return a;

    if (s.popupKey >= 0) {
        a.add(E::PickPopup, s.target);
        s.popupKey = -1;
        s.spent = true;
    } else if (s.hasPopup) {
        a.add(E::OpenPopup, s.target);
        s.popupKey = s.target;
        s.since = now; // the second dwell, on the key or the popup, picks
        return a;
    } else {
        a.add(E::Click, s.target);
        if (s.repeats) {
            s.since = now; // again after every further dwell
            return a;
        }
        s.spent = true;
    }
    a.add(E::StopTicks);
    return a;
}

int32_t hoverProgress(const HoverState& s, uint32_t now, uint32_t dwellMs) {
    if (s.target == HOVER_NOTHING || s.spent || dwellMs == 0) return 0;
    uint32_t gone = now - s.since;
    if (gone >= dwellMs) return 1000;
    return int32_t(uint64_t(gone) * 1000 / dwellMs);
}
