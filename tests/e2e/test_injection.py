"""Key injection of the real program, as a target window receives it.

A test build of Quillpane.exe (QP_TEST_HOOKS=ON) runs one injection path for
the window message WM_APP+0x100 (wParam command, lParam argument) and answers
1 when it handled it. The probe sends that message with
`probe send CLASS MSG WPARAM LPARAM` and prints `result=N`. Without either the
tests skip, saying which is missing.
"""

import os
import unittest

from harness import APP_KEY, E2ETest, HarnessError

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
        if str(r.get("result")) != "1":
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


class ReleaseBuild(E2ETest):
    def test_release_build_has_no_test_trigger(self):
        exe = os.environ.get("QP_RELEASE_EXE")
        if not exe or not os.path.exists(exe):
            self.skipTest("no release build given (QP_RELEASE_EXE)")
        self.h.exe = exe
        try:
            t = self.h.start_target()
            proc, _ = self.h.start_quillpane(clean_registry=True)
            self.h.click(t.win, 60, 60)  # the target in front: where injected keys would go
            start = t.mark()
            r = self.h.probe("send", "Quillpane", hex(TEST_HOOK_MESSAGE), TAP_KEY, 0x41)
            self.assertIsNotNone(r, "no keyboard window to send to")
            self.assertEqual(str(r.get("result")), "0")
            # The message is handled before the send returns, so a key the
            # handler injected would arrive before one typed now.
            self.h.key("b")
            t.wait_log(r"^KEYUP vk=0x42 ", start=start)
            self.assertEqual([e for e in t.events(start) if e.startswith("KEY")],
                             ["KEYDOWN vk=0x42 ext=0", "KEYUP vk=0x42 ext=0"])
            self.h.close_window("Quillpane", "Quillpane")
            self.assertEqual(proc.wait_exit(30), 0)
        finally:
            self.h.exe = os.environ.get("QP_EXE", self.h.exe)


class Settings(E2ETest):
    """Values seeded before start are read with their rules, and every value
    comes back at exit with its type."""

    def test_seeded_values_are_read_and_every_value_is_written_back(self):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_add(APP_KEY, "Opacity", "REG_DWORD", 300)
        self.h.reg_add(APP_KEY, "Scale", "REG_DWORD", 70)
        self.h.reg_add(APP_KEY, "ShowFn", "REG_DWORD", 7)
        self.h.reg_add(APP_KEY, "SC4V", "REG_DWORD", 0x24)
        self.h.reg_add(APP_KEY, "SC4M", "REG_DWORD", 4)
        self.h.start_target()
        proc, win = self.h.start_quillpane()
        self.assertEqual(win["right"] - win["left"], 540)  # 720 x 0.75
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        v = self.h.reg_export(APP_KEY)
        self.assertEqual(v["Opacity"], ("REG_DWORD", 255))
        self.assertEqual(v["Scale"], ("REG_DWORD", 75))
        self.assertEqual(v["ShowFn"], ("REG_DWORD", 1))
        self.assertEqual(v["SC4N"], ("REG_SZ", "A+24"))
        dwords = ["Scale", "Opacity", "Compact", "ShowFn", "Lang", "Predict", "Autocorrect", "Highlight",
                  "Bigram", "PinBar", "X", "Y"]
        for n in range(10):
            dwords += ["SC%dM" % n, "SC%dV" % n, "SC%dS" % n]
            self.assertEqual(v["SC%dN" % n][0], "REG_SZ")
        for name in dwords:
            self.assertEqual(v[name][0], "REG_DWORD", name)
        self.assertEqual(v["X"][1], win["left"])


if __name__ == "__main__":
    unittest.main()
