// A keyboard window of 720 x 416 client pixels with a few hand-laid keys, so
// the pointer and dispatch tests do not depend on the real layouts.
#pragma once

#include <algorithm>
#include <string>

#include "app/state.h"
#include "app/window.h"
#include "input/dispatch.h"
#include "platform/keys.h"
#include "surface/keytable.h"
#include "tests/fake/fixture.h"

class PointerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fake::ownWindow = reinterpret_cast<plat::Window>(0x4242);
        fake::ownRect = plat::Rect{100, 200, 820, 616};
        app.mainWindow = fake::ownWindow;
        fake::tick = 10000; // a release tick of 0 would read as "no release"
    }

    // Appends one key laid out at the given client rectangle; returns its index.
    int32_t key(int32_t kind, int32_t value, int32_t aux, char16_t normal, char16_t shifted,
                plat::Rect r, int32_t rowClass = 2) {
        const char16_t label[] = {normal ? normal : u'k', 0};
        addKey(label, kind, value, aux, normal, shifted, 1.0f, rowClass);
        int32_t i = keyTable.keyCount - 1;
        keyTable.keys[i].rect = r;
        return i;
    }
    // A key in a free cell of a grid below the toolbar band.
    int32_t key(int32_t kind, int32_t value = 0, int32_t aux = 0, char16_t normal = 0,
                char16_t shifted = 0) {
        int n = keyTable.keyCount;
        plat::Rect r{10 + (n % 12) * 56, 100 + (n / 12) * 54, 10 + (n % 12) * 56 + 52,
                     100 + (n / 12) * 54 + 50};
        return key(kind, value, aux, normal, shifted, r);
    }

    static int cx(int32_t i) { return (keyTable.keys[i].rect.left + keyTable.keys[i].rect.right) / 2; }
    static int cy(int32_t i) { return (keyTable.keys[i].rect.top + keyTable.keys[i].rect.bottom) / 2; }
    void press(int32_t i) { onMouseDown(cx(i), cy(i)); }
    void release(int32_t i) { onMouseUp(cx(i), cy(i)); }
    void tap(int32_t i) { press(i); release(i); }

    static bool timerLogHas(const std::string& entry) {
        return std::find(fake::timerLog.begin(), fake::timerLog.end(), entry) != fake::timerLog.end();
    }
    static bool invalidated(const plat::Rect& r, bool erase = false) {
        for (const auto& inv : fake::invalidations)
            if (!inv.whole && inv.erase == erase && inv.rect.left == r.left && inv.rect.top == r.top &&
                inv.rect.right == r.right && inv.rect.bottom == r.bottom)
                return true;
        return false;
    }
    static bool wholeInvalidated(bool erase) {
        for (const auto& inv : fake::invalidations)
            if (inv.whole && inv.erase == erase) return true;
        return false;
    }
    void clearLogs() {
        fake::clearTrace();
        fake::timerLog.clear();
        fake::invalidations.clear();
    }
};
