// The decisions of auto-show and where it puts the keyboard.
#include "app/autoshow.h"

AutoShowAction decideAutoShow(const AutoShowFacts& f) {
    if (!f.autoShow) return AutoShowAction::Nothing;
    if (f.hardwareKey) return !f.hidden && f.shownByItself ? AutoShowAction::Hide : AutoShowAction::Nothing;
    if (!f.focusChanged || f.focus == FocusKind::Own) return AutoShowAction::Nothing;
    if (f.focus == FocusKind::NotEditable)
        return !f.hidden && f.shownByItself ? AutoShowAction::Hide : AutoShowAction::Nothing;
    // An editable field: only the user's own touch (or pointer) brings the keyboard.
    const bool touched = f.lastPress == plat::PointerKind::Touch || f.lastPress == plat::PointerKind::Pen ||
                         (f.anyPointer && f.lastPress == plat::PointerKind::Mouse);
    if (!touched || f.pressAgeMs > AUTO_SHOW_INPUT_MS) return AutoShowAction::Nothing;
    // Shown by itself before, it moves on to the new field; shown by the user, it stays put.
    return f.hidden || f.shownByItself ? AutoShowAction::Show : AutoShowAction::Nothing;
}

plat::Rect fieldToKeepInSight(const plat::FocusFacts& facts) {
    if (!facts.caretKnown) return facts.field;
    plat::Rect avoid = facts.caret;
    const int32_t line = avoid.bottom - avoid.top > 0 ? avoid.bottom - avoid.top : 1;
    if (!plat::rectEmpty(facts.field) && facts.field.bottom - facts.field.top <= 3 * line) {
        avoid.left = facts.field.left;
        avoid.right = facts.field.right;
    }
    return avoid;
}

static bool overlaps(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

static bool inside(const plat::Rect& r, const plat::Rect& work) {
    return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
}

plat::Rect placeClearOf(const plat::Rect& keyboard, const plat::Rect& avoid, const plat::Rect& work) {
    const int32_t w = keyboard.right - keyboard.left, h = keyboard.bottom - keyboard.top;
    if (inside(keyboard, work) && !overlaps(keyboard, avoid)) return keyboard;
    // Across from where it was, pulled onto the work area.
    int32_t x = keyboard.left;
    if (x + w > work.right) x = work.right - w;
    if (x < work.left) x = work.left;
    const plat::Rect bottom{x, work.bottom - h, x + w, work.bottom};
    if (!overlaps(bottom, avoid)) return bottom;
    const plat::Rect top{x, work.top, x + w, work.top + h};
    if (!overlaps(top, avoid)) return top;
    // Taller than the room either side of the caret: the side with more of it.
    return avoid.top - work.top > work.bottom - avoid.bottom ? top : bottom;
}
