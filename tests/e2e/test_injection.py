"""Key injection of the real program, as a target window receives it.

A test build of Quillpane.exe (QP_TEST_HOOKS=ON) runs one injection path for
the window message WM_APP+0x100 (wParam command, lParam argument) and answers
1 when it handled it. The probe sends that message with
`probe send CLASS MSG WPARAM LPARAM` and prints `result=N`. Without either the
tests skip, saying which is missing.
"""

import unittest

from harness import E2ETest, HarnessError

TEST_HOOK_MESSAGE = 0x8000 + 0x100
TAP_KEY, SEND_COMBINATION, SEND_TEXT, FOCUS_TARGET = 1, 2, 3, 4


class Injection(E2ETest):

    def send(self, command, argument):
        try:
            r = self.h.probe("send", "Quillpane", hex(TEST_HOOK_MESSAGE), command, argument)
        except HarnessError:
            self.skipTest("probe.exe has no send command")
        if r is None:
            self.fail("no keyboard window to send to")
        if r.get("result") != "1":
            self.skipTest("Quillpane.exe was built without test hooks")

    def start_both(self):
        t = self.h.start_target()
        self.h.start_quillpane(clean_registry=True)
        # Wine may activate the keyboard when it first shows; the hand-back
        # puts the target in front before the plain taps, which do not.
        self.send(FOCUS_TARGET, 0)
        return t

    def test_tap_sends_extended_flag_only_for_extended_keys(self):
        t = self.start_both()
        start = t.mark()
        self.send(TAP_KEY, 0x2D)  # Insert
        self.send(TAP_KEY, 0x08)  # Backspace
        t.wait_log(r"^KEYUP vk=0x08 ", start=start)
        ev = [e for e in t.events(start) if e.startswith("KEY")]
        self.assertEqual(ev, ["KEYDOWN vk=0x2D ext=1", "KEYUP vk=0x2D ext=1",
                              "KEYDOWN vk=0x08 ext=0", "KEYUP vk=0x08 ext=0"])

    def test_combination_holds_the_modifier_around_the_key(self):
        t = self.start_both()
        start = t.mark()
        self.send(SEND_COMBINATION, (1 << 16) | 0x41)  # Shift+A
        t.wait_log(r"^KEYUP vk=0x10 ", start=start)
        ev = [e for e in t.events(start) if e.startswith("KEY")]
        self.assertEqual(ev, ["KEYDOWN vk=0x10 ext=0", "KEYDOWN vk=0x41 ext=0",
                              "KEYUP vk=0x41 ext=0", "KEYUP vk=0x10 ext=0"])
        self.assertEqual(t.chars(start), "A")

    def test_unicode_text_arrives_with_its_surrogate_pair(self):
        t = self.start_both()
        start = t.mark()
        self.send(SEND_TEXT, 1)  # empty: nothing at all
        self.send(SEND_TEXT, 0)
        t.wait_log(r"^CHAR ch=0xDE00", start=start)
        self.assertEqual(t.chars(start), "Hi\ud83d\ude00")


if __name__ == "__main__":
    unittest.main()
