"""Typed characters follow the keyboard layout of the application typed into.

Each class runs its own X server whose keyboard layout is set before Wine
starts (the harness's xkb_layout); Wine takes the layout from it, and its
VkKeyScanExW answers for it. The keys clicked on the keyboard must arrive
as the text they show, whichever keys that layout types them with.
"""

import re
import subprocess

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout

VK_SHIFT = 0x10


class _LayoutTyping:
    # A key of the X keymap and one of its characters that only this layout has there.
    x_key = None

    def setUp(self):
        super().setUp()
        # The text would arrive as well under the US layout: make sure this one is on.
        dump = subprocess.run(["xkbcomp", "-xkb", self.h.display, "-"], env=self.h.env(),
                              capture_output=True, text=True, timeout=30).stdout
        key, symbol = self.x_key
        m = re.search(r"key <%s> \{([^}]*)\}" % key, dump)
        levels = [s.strip() for b in re.findall(r"\[([^\]]*,[^\]]*)\]", m.group(1) if m else "")
                  for s in b.split(",")]
        self.assertIn(symbol, levels, "the X server's layout is not %s" % self.xkb_layout)

    def open(self):
        # Capitals at the start of a field and corrections would change the
        # text; this checks only how characters become keys.
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"AutoCaps": ("REG_DWORD", 0), "Autocorrect": ("REG_DWORD", 0)})
        t = self.h.start_target()
        _, win = self.h.start_quillpane()
        return t, win, Layout()

    def wait_text(self, t, want, start=0, timeout=30):
        try:
            wait_until(lambda: t.text(start) == want, timeout, what="text %r" % want)
        except TimeoutError:
            self.fail("target holds %r, expected %r" % (t.text(start), want))

    def key_downs(self, t, start):
        return [int(e.split("vk=0x")[1].split()[0], 16) for e in t.events(start) if e.startswith("KEYDOWN")]

    def test_dont_and_a_fraction_arrive_as_shown(self):
        t, win, lay = self.open()
        start = t.mark()
        self.h.clicks(win, lay.points("d", "o", "n", "'", "t", "Space", "1", "/", "2", ";"))
        self.wait_text(t, "don't 1/2;", start)
        self.assertEqual(t.held_modifiers(), [])

    def test_shifted_symbols_arrive_as_shown(self):
        # Shift latched before each: @ " # as the US labels show them.
        t, win, lay = self.open()
        start = t.mark()
        typed = ""
        for key, shown in (("2", "@"), ("'", '"'), ("3", "#")):
            # One at a time: each Shift latches for the key after it.
            self.h.clicks(win, lay.points("Shift", key))
            typed += shown
            self.wait_text(t, typed, start)
        self.assertEqual(t.held_modifiers(), [])


class UkLayout(_LayoutTyping, E2ETest):
    xkb_layout = "gb"
    x_key = ("AC11", "at")


class GermanLayout(_LayoutTyping, E2ETest):
    xkb_layout = "de"
    x_key = ("AD06", "z")


class FrenchLayout(_LayoutTyping, E2ETest):
    xkb_layout = "fr"
    x_key = ("AD01", "a")

    def test_digits_take_shift(self):
        t, win, lay = self.open()
        start = t.mark()
        self.h.clicks(win, lay.points("1", "2"))
        self.wait_text(t, "12", start)
        self.assertEqual(self.key_downs(t, start).count(VK_SHIFT), 2)
