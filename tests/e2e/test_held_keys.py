"""Keys the keyboard holds under Wine: a held Backspace whose mouse capture
another window takes stops repeating, and a locked Ctrl is let go when the
restart manager closes the keyboard (WM_ENDSESSION with ENDSESSION_CLOSEAPP),
so no key stays down at the target."""

import time

from harness import E2ETest, wait_until
from layout import Layout

HOOK = 0x8100
TYPED_LENGTH = 5
WM_ENDSESSION, WM_CANCELMODE = 0x0016, 0x001F
ENDSESSION_CLOSEAPP = 0x1
# Long enough for the 450 ms first repeat and several 60 ms ones.
QUIET_S = 1.5



class HeldKeys(E2ETest):
    lay = None

    def setUp(self):
        super().setUp()
        if HeldKeys.lay is None:
            HeldKeys.lay = Layout()

    def hook(self, command, argument=0):
        r = self.h.probe("send", "Quillpane", HOOK, command, argument, check=False)
        return None if r is None else r.get("result")

    def open(self):
        t = self.h.start_target()
        proc, _ = self.h.start_quillpane(clean_registry=True)

        def shown():
            w = self.h.find_window("Quillpane", "Quillpane")
            return w if w and w.get("visible") and self.hook(TYPED_LENGTH) is not None else None
        return t, proc, wait_until(shown, 60, 0.1, "the keyboard ready")

    def backspaces(self, t, start):
        return sum(1 for e in t.events(start) if e.startswith("KEYDOWN vk=0x08"))

    def test_a_held_backspace_stops_when_another_window_takes_the_capture(self):
        t, proc, win = self.open()
        self.h.clicks(win, self.lay.text_points("abcdefghij"))
        t.wait_log(r"^CHAR ch=0x006A")
        start = t.mark()
        self.h.press(win, *self.lay.center("Back"))
        # The press and the first repeats arrive.
        wait_until(lambda: self.backspaces(t, start) >= 3, 30, what="three Backspaces")
        # A menu or a secure desktop takes the mouse; SendMessage returns once it is handled.
        self.h.probe("send", "Quillpane", WM_CANCELMODE, 0, 0)
        sent = self.backspaces(t, start)
        # The button is still held: nothing can be awaited here, what is
        # checked is that nothing more comes.
        time.sleep(QUIET_S)
        self.assertIsNotNone(self.hook(TYPED_LENGTH), "the keyboard does not answer")
        self.assertLessEqual(self.backspaces(t, start), sent + 1)  # one repeat may have been on its way
        # The release lands elsewhere, where the keyboard cannot see it.
        self.h.release(win, -200, -200)
        self.assertEqual(t.held_modifiers(), [])
        self.assertTrue(proc.running())
        # The keyboard types as before.
        mark = t.mark()
        self.h.clicks(win, self.lay.text_points("k"))
        t.wait_log(r"^CHAR ch=0x006B", start=mark)
        self.assertLessEqual(self.backspaces(t, start), sent + 1)
        self.h.click(win, *self.lay.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)

    def test_a_locked_ctrl_is_let_go_when_the_restart_manager_closes_the_keyboard(self):
        t, proc, win = self.open()
        ctrl = self.lay.center("Ctrl")
        self.h.clicks(win, [ctrl, ctrl])  # latched, then locked
        t.wait_log(r"^KEYDOWN vk=0x11 ")
        wait_until(lambda: self.hook(TYPED_LENGTH) is not None, 10, what="the keyboard answering")
        self.assertEqual(t.held_modifiers(), ["Ctrl"])
        start = t.mark()
        self.h.probe("send", "Quillpane", WM_ENDSESSION, 1, ENDSESSION_CLOSEAPP, check=False)
        t.wait_log(r"^KEYUP vk=0x11 ", start=start)
        self.assertEqual(proc.wait_exit(30), 0)
        self.assertEqual(t.held_modifiers(), [])


if __name__ == "__main__":
    import unittest
    unittest.main()
