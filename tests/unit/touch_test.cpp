// Touch and pen contacts: each is a press of its own beside the mouse's, with
// its own flash, long press and repeat, and what they type comes in the order
// they are released.
#include "tests/unit/pointer_fixture.h"

#include "surface/render.h"

namespace {

class TouchTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        a = key(Char, 0, 0, u'a', u'A');
        b = key(Char, 0, 0, u'b', u'B');
        e = key(Char, 0, 0, u'e', u'E');
        keyTable.keys[e].altChar = u'\u00E9';
        left = key(VirtualKey, vk::LEFT);
        back = key(VirtualKey, vk::BACK);
    }

    void down(uint32_t id, int32_t k) {
        onContactDown(id, cx(k), cy(k), fake::ownRect.left + cx(k), fake::ownRect.top + cy(k));
    }
    void up(uint32_t id, int32_t k) { onContactUp(id, cx(k), cy(k)); }
    // Fires one of the contact's own timers, as the window's timer message would.
    static void fire(uint32_t id, int timer) {
        ContactPress* c = findContact(id);
        ASSERT_NE(c, nullptr) << "contact " << id;
        int armed = timerOf(c->state, timer);
        ASSERT_TRUE(fake::timers.count(armed)) << "timer " << armed << " of contact " << id;
        onTimer(armed);
    }

    int32_t a = 0, b = 0, e = 0, left = 0, back = 0;
};

// ------------------------------------------------------- release order

TEST_F(TouchTest, OverlappingContactsTypeEveryKeyInTheOrderOfTheirReleases) {
    struct Case {
        const char* name;
        const char* script; // A/B: contact 1 on a / contact 2 on b goes down; a/b: it goes up
        const char* typed;
    };
    const Case cases[] = {
        {"released in press order",      "ABab", "down 41, up 41, down 42, up 42"},
        {"released in reverse order",    "ABba", "down 42, up 42, down 41, up 41"},
        {"one after the other",          "AaBb", "down 41, up 41, down 42, up 42"},
        {"a finger taps twice while the other holds", "ABaAab", "down 41, up 41, down 41, up 41, down 42, up 42"},
        {"a release without its press",  "bABab", "down 41, up 41, down 42, up 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPointerState();
        fake::clearTrace();
        uint32_t nextA = 1; // a finger that touches again is a new contact
        uint32_t idA = 0;
        for (const char* p = c.script; *p; ++p) {
            switch (*p) {
            case 'A': idA = nextA += 2; down(idA, a); break;
            case 'B': down(2, b); break;
            case 'a': up(idA, a); break;
            case 'b': up(2, b); break;
            }
        }
        EXPECT_EQ(fake::keyText(), c.typed);
    }
}

// The mouse is one of the presses: a finger's release between the mouse's
// press and release types first, and the mouse keeps its capture throughout.
TEST_F(TouchTest, TheMouseAndAFingerOverlapLikeTwoFingers) {
    press(a);
    EXPECT_TRUE(fake::captured);
    down(7, b);
    up(7, b);
    EXPECT_TRUE(fake::captured); // a contact never takes or lets go of the mouse
    EXPECT_EQ(fake::keyText(), "down 42, up 42");
    release(a);
    EXPECT_EQ(fake::keyText(), "down 42, up 42, down 41, up 41");
    EXPECT_FALSE(fake::captured);
    EXPECT_EQ(pointer.pressedTarget, PRESSED_NOTHING);
}

// A key that acts at its press comes after the characters already held by
// other fingers; a Char key does not.
TEST_F(TouchTest, AKeyActingAtItsPressTypesTheCharactersHeldBeforeIt) {
    down(1, b);
    down(2, a);
    down(3, left);
    EXPECT_EQ(fake::keyText(), "down 42, up 42, down 41, up 41, down 25 ext, up 25 ext");
    up(1, b);
    up(2, a);
    up(3, left);
    EXPECT_EQ(fake::keyText(), "down 42, up 42, down 41, up 41, down 25 ext, up 25 ext"); // nothing twice
}

// The mouse's press takes its place among the presses when it begins: a move
// of the held mouse does not make its letter come after a later finger's.
TEST_F(TouchTest, TheHeldMouseKeepsItsPlaceInThePressOrderWhenItMoves) {
    press(a);
    down(1, b);
    onMouseMove(cx(a) + 1, cy(a));
    down(2, left);
    EXPECT_EQ(fake::keyText(), "down 41, up 41, down 42, up 42, down 25 ext, up 25 ext");
}

// ------------------------------------------- own flash, long press, repeat

TEST_F(TouchTest, EachContactHasItsOwnTimersAndFlash) {
    down(1, a);
    down(2, b);
    const PressState& one = findContact(1)->state;
    const PressState& two = findContact(2)->state;
    EXPECT_NE(timerOf(one, TIMER_FLASH), timerOf(two, TIMER_FLASH));
    for (int t : {TIMER_FLASH, TIMER_LONG_PRESS}) {
        EXPECT_TRUE(fake::timers.count(timerOf(one, t)));
        EXPECT_TRUE(fake::timers.count(timerOf(two, t)));
        EXPECT_FALSE(fake::timers.count(t)); // the mouse's stay unarmed
    }

    // Both keys show pressed at once, in the colour of the mouse's flash.
    createFonts();
    pointer.flashKey = left;
    fake::drawOps.clear();
    onPaint();
    auto faceOf = [](int32_t k) {
        for (const auto& op : fake::drawOps)
            if (op.op == "round" && op.rect.left == keyTable.keys[k].rect.left &&
                op.rect.top == keyTable.keys[k].rect.top)
                return op.color;
        ADD_FAILURE() << "no face for key " << k;
        return plat::Color(0);
    };
    const plat::Color pressedFace = faceOf(left);
    EXPECT_EQ(faceOf(a), pressedFace);
    EXPECT_EQ(faceOf(b), pressedFace);
    EXPECT_NE(faceOf(e), pressedFace);
    pointer.flashKey = -1;

    // One flash ends; the other stays on.
    clearLogs();
    fire(1, TIMER_FLASH);
    EXPECT_EQ(one.flashKey, -1);
    EXPECT_EQ(two.flashKey, b);
    EXPECT_TRUE(invalidated(keyTable.keys[a].rect));
    EXPECT_FALSE(invalidated(keyTable.keys[b].rect));
}

TEST_F(TouchTest, AContactsLongPressAndRepeatRunWhateverTheOtherDoes) {
    down(2, left);
    down(1, e);
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext"); // e waits for its release or its long press
    fake::clearTrace();

    fire(1, TIMER_LONG_PRESS);             // 400 ms after e: its popup
    fire(2, TIMER_REPEAT);                 // 450 ms after Left: the first repeat
    ASSERT_EQ(findContact(1)->state.popupKey, e);
    fire(2, TIMER_REPEAT);                 // 60 ms on
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext, down 25 ext, up 25 ext");

    // A third finger taps a key meanwhile: it neither types the character in
    // the popup nor ends the repeat.
    down(3, a);
    up(3, a);
    fire(2, TIMER_REPEAT);
    EXPECT_EQ(fake::keyText(), "down 25 ext, up 25 ext, down 25 ext, up 25 ext, down 41, up 41, down 25 ext, up 25 ext");

    up(2, left); // the repeat ends; the popup stays open
    EXPECT_EQ(findContact(1)->state.popupKey, e);
    EXPECT_EQ(fake::timers.count(timerOf(findContact(1)->state, TIMER_REPEAT)), 0u);
    fake::clearTrace();

    // The popup follows its own finger and gives the alternate.
    const PressState& one = findContact(1)->state;
    int ax = (one.popupAltRect.left + one.popupAltRect.right) / 2, ay = (one.popupAltRect.top + one.popupAltRect.bottom) / 2;
    onContactMove(1, ax, ay, 0, 0);
    onContactUp(1, ax, ay);
    EXPECT_EQ(fake::unicodeText(), u"\u00E9");
    for (int n = 0; n < PRESS_COUNT; ++n) EXPECT_EQ(pressNumber(n).popupKey, -1);
}

// There is one popup at a time: a second long press types its key as a tap.
TEST_F(TouchTest, ASecondLongPressWhileAPopupIsOpenTypesItsKeyAtTheRelease) {
    keyTable.keys[a].altChar = u'\u00E0';
    down(1, e);
    fire(1, TIMER_LONG_PRESS);
    down(2, a);
    fire(2, TIMER_LONG_PRESS);
    EXPECT_EQ(findContact(2)->state.popupKey, -1);
    up(2, a);
    EXPECT_EQ(fake::keyText(), "down 41, up 41");
    EXPECT_EQ(findContact(1)->state.popupKey, e);
}

// ------------------------------------------------------------- cancels

TEST_F(TouchTest, ACancelledOrLostContactEndsOnlyItsOwnPress) {
    struct Case {
        const char* name;
        void (*end)();
        bool mouseGoesOn;
    };
    const Case cases[] = {
        {"the system cancels contact 1", [] { onContactCancel(1); }, true},
        {"contact 1 lifted unseen, found at its repeat",
         [] { fake::liftedContacts.insert(1); onTimer(timerOf(findContact(1)->state, TIMER_REPEAT)); }, true},
        {"the mouse's capture is lost", [] { onCaptureLost(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPointerState();
        fake::liftedContacts.clear();
        fake::clearTrace();
        fake::timers.clear();
        down(1, back);             // contact 1 holds Backspace, repeating
        press(a);                  // the mouse holds a
        down(2, b);                // contact 2 holds b
        fake::clearTrace();
        c.end();
        bool contactEnded = c.mouseGoesOn;
        EXPECT_EQ(findContact(1) == nullptr, contactEnded);
        if (contactEnded) EXPECT_FALSE(fake::timers.count(CONTACT_TIMER_BASE + TIMER_REPEAT));
        up(1, back); // a late release: nothing
        up(2, b);
        release(a);
        EXPECT_EQ(fake::keyText(), c.mouseGoesOn ? "down 42, up 42, down 41, up 41" : "down 42, up 42");
    }
}

TEST_F(TouchTest, CancelModeEndsEveryContactAndTypesNothing) {
    down(1, a);
    down(2, left);
    fake::clearTrace();
    cancelContacts();
    EXPECT_EQ(findContact(1), nullptr);
    EXPECT_EQ(findContact(2), nullptr);
    for (int n = 1; n < PRESS_COUNT; ++n) {
        EXPECT_FALSE(fake::timers.count(timerOf(pressNumber(n), TIMER_REPEAT)));
        EXPECT_FALSE(fake::timers.count(timerOf(pressNumber(n), TIMER_LONG_PRESS)));
    }
    up(1, a);
    up(2, left);
    EXPECT_EQ(fake::keyText(), "");
}

// ------------------------------------------------------------- the rest

// Two taps of Backspace by two fingers are a double tap as one finger's are.
TEST_F(TouchTest, TheBackspaceDoubleTapMayUseTwoFingers) {
    down(1, back);
    up(1, back);
    fake::tick += 300;
    fake::clearTrace();
    down(2, back);
    EXPECT_EQ(fake::keyText(), "down 11, down 08, up 08, up 11"); // Ctrl+Backspace
}

TEST_F(TouchTest, AFingerOnTheBandDragsTheWindowAndASecondOneDoesNot) {
    onContactDown(1, 300, 10, 400, 210); // window at 100,200
    onContactDown(2, 500, 10, 600, 210);
    onContactMove(2, 520, 12, 620, 212);
    EXPECT_EQ(fake::ownRect.left, 100);
    onContactMove(1, 320, 12, 450, 260);
    EXPECT_EQ(fake::ownRect.left, 150);
    EXPECT_EQ(fake::ownRect.top, 250);
    EXPECT_FALSE(fake::captured);
    onContactUp(1, 320, 12);
    EXPECT_TRUE(fake::registry.count(u"X")); // the new position is saved
}

TEST_F(TouchTest, MoreFingersThanSlotsLeaveTheExtraOnesIdle) {
    for (uint32_t id = 1; id <= CONTACT_CAPACITY; ++id) down(id, a);
    fake::clearTrace();
    down(99, b);
    EXPECT_EQ(findContact(99), nullptr);
    up(99, b);
    up(1, a); // a slot comes free
    down(100, b);
    up(100, b);
    EXPECT_EQ(fake::keyText(), "down 41, up 41, down 42, up 42");
}

// A lost pointer-up on a key without a timer kept its slot for ever; ten
// of them and touch was ignored. Windows' "no longer in contact" ends it.
TEST_F(TouchTest, AContactLiftedUnseenEndsAtTheNextMessageOrTimer) {
    struct Case { const char* when; void (*next)(); };
    const Case cases[] = {
        {"another finger's down", [] { onContactDown(50, 1, 1, 1, 1); }},
        {"another finger's move", [] { onContactMove(2, 1, 1, 1, 1); }},
        {"the caps poll", [] { onTimer(TIMER_CAPS_POLL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        resetPointerState();
        fake::liftedContacts.clear();
        down(2, b); // a finger that stays
        for (uint32_t id = 10; id < 10 + CONTACT_CAPACITY - 1; ++id) down(id, a);
        fake::clearTrace();
        for (uint32_t id = 10; id < 10 + CONTACT_CAPACITY - 1; ++id) fake::liftedContacts.insert(id);
        c.next();
        for (uint32_t id = 10; id < 10 + CONTACT_CAPACITY - 1; ++id) EXPECT_EQ(findContact(id), nullptr) << id;
        EXPECT_NE(findContact(2), nullptr); // still on the screen
        EXPECT_EQ(fake::keyText(), "");     // a lost release types nothing
        fake::liftedContacts.clear();
        down(60, e); // slots are free again
        up(60, e);
        up(2, b);
        EXPECT_EQ(fake::keyText(), "down 45, up 45, down 42, up 42");
    }
}

// ----------------------------------------------------------- the window

TEST_F(TouchTest, PressAndHoldIsTurnedOffAtWindowCreation) {
    app.mainWindow = nullptr;
    fake::ownWindow = nullptr;
    plat::Window w = plat::createKeyboardWindow(nullptr, 10, 20, 720, 416);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fake::touchGesturesOff, w);
}

} // namespace
