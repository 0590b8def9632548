"""The keyboard lives: clicking the real keyboard types into the application
in front, with sticky modifiers, autocorrect and its undo, long press,
auto-repeat, the Backspace double tap, the toolbar's views and the window drag."""

import os

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout

SHOTS = os.path.join(REPO, "docs", "screenshots")


def window_shot(h, name):
    """A screenshot of the keyboard window alone, for the README."""
    import subprocess
    os.makedirs(SHOTS, exist_ok=True)
    w = h.find_window("Quillpane", "Quillpane")
    full = h.screenshot()
    subprocess.run(["convert", full, "-crop", "%dx%d+%d+%d" % (w["right"] - w["left"], w["bottom"] - w["top"],
                    w["left"], w["top"]), "+repage", os.path.join(SHOTS, name)], check=True)


class Typing(E2ETest):
    def open(self, registry=None, auto_caps=False, **layout):
        """Target in front, keyboard started with the given settings."""
        self.h.reg_delete_key(APP_KEY)
        if registry:
            self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in registry.items()})
        t = self.h.start_target()
        proc, win = self.h.start_quillpane(auto_caps=auto_caps)
        return t, proc, win, Layout(**layout)

    def wait_text(self, t, want, start=0, timeout=30):
        try:
            wait_until(lambda: t.text(start) == want, timeout, what="text %r" % want)
        except TimeoutError:
            self.fail("target holds %r, expected %r" % (t.text(start), want))

    def test_hello_world_with_a_latched_shift(self):
        t, _, win, lay = self.open()
        self.h.clicks(win, [lay.center("Shift")] + lay.text_points("hello world"))
        self.wait_text(t, "Hello world")
        downs = [e for e in t.events() if e.startswith("KEYDOWN vk=0x10")]
        self.assertEqual(len(downs), 1, "Shift went down once and was released after H")

    def test_autocorrect_and_its_one_backspace_undo(self):
        t, _, win, lay = self.open({"Lang": 1}, lang=1)
        self.h.clicks(win, lay.text_points("teh "))
        self.wait_text(t, "the ")
        self.h.click(win, *lay.center("Back"))
        self.wait_text(t, "teh")

    def test_long_press_offers_the_digit_on_compact_q(self):
        t, _, win, lay = self.open({"Compact": 1}, compact=True)
        l, top, r, b = lay.key("Q")["rect"]
        g = max(r - l, 52)  # the popup's cell, as the program places it
        x = max((l + r) // 2 - g, 6)
        # Above the key, unless that covers the band or the first suggestion: then below.
        sl, st, sr, sb = min((k for k in lay.keys_of_kind(8)), key=lambda k: k["value"])["rect"]
        pt, pb = top - 4 - (b - top) - 2, top - 4 + 2
        covers = x - 2 < sr and sl < x + 2 * g + 2 and pt < sb and st < pb
        above = top - 4 - (b - top) >= 32 and not covers
        y = (top - 4 - (b - top) // 2) if above else (b + 4 + (b - top) // 2)
        self.h.pointer(win, ("move", (l + r) // 2, (top + b) // 2), ("down",), ("sleep", 900),
                       ("move", x + g + g // 2, y), ("up",))
        self.wait_text(t, "1")

    def test_double_tapped_backspace_deletes_the_word(self):
        t, _, win, lay = self.open()
        self.h.clicks(win, lay.text_points("kata"))
        self.wait_text(t, "kata")
        self.h.clicks(win, [lay.center("Back"), lay.center("Back")])
        self.wait_text(t, "")

    def test_ctrl_latched_then_a_reaches_the_target_as_ctrl_a(self):
        t, _, win, lay = self.open()
        start = t.mark()
        self.h.clicks(win, [lay.center("Ctrl"), lay.center("A")])
        t.wait_log(r"^KEYUP vk=0x11 ", start=start)
        ev = [e for e in t.events(start) if not e.startswith("CHAR")]
        self.assertEqual(ev, ["KEYDOWN vk=0x11 ext=0", "KEYDOWN vk=0x41 ext=0",
                              "KEYUP vk=0x41 ext=0", "KEYUP vk=0x11 ext=0"])

    def test_holding_the_left_arrow_repeats_it(self):
        t, _, win, lay = self.open()
        start = t.mark()
        x, y = lay.center("◀")
        self.h.hold(win, x, y, 1000)
        t.wait_log(r"^KEYUP vk=0x25 ext=1", start=start)
        downs = [e for e in t.events(start) if e == "KEYDOWN vk=0x25 ext=1"]
        # One at the press, the first repeat after 450 ms, then every 60 ms.
        self.assertGreaterEqual(len(downs), 5)
        self.assertLessEqual(len(downs), 14)

    def test_toolbar_views_and_close_saves(self):
        _, proc, win, lay = self.open(auto_caps=True)  # the pictures show the defaults
        base_h = win["bottom"] - win["top"]

        def height():
            w = self.h.find_window("Quillpane", "Quillpane")
            return w["bottom"] - w["top"], w["right"] - w["left"]

        for button in ("⚙", "★"):
            self.h.click(win, *lay.button(button))
            wait_until(lambda: height()[0] == base_h + 54, 20, what="%s row open" % button)
            if button == "⚙":
                window_shot(self.h, "settings-row.png")
            else:
                window_shot(self.h, "quick-row.png")
            self.h.click(win, *lay.button(button))
            wait_until(lambda: height()[0] == base_h, 20, what="%s row closed" % button)

        self.h.click(win, *lay.button("Compact"))
        wait_until(lambda: height()[1] == 460, 20, what="compact width")
        compact = Layout(compact=True)
        self.h.click(win, *compact.button("Full"))
        wait_until(lambda: height()[1] == 720, 20, what="full width")

        self.h.click(win, *lay.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)
        values = self.h.reg_export(APP_KEY)
        self.assertEqual(values["Compact"], ("REG_DWORD", 0))
        self.assertEqual(values["Scale"], ("REG_DWORD", 100))
        self.assertIn("X", values)

    def test_dragging_the_band_moves_the_window_and_saves_the_position(self):
        _, proc, win, lay = self.open()
        # An empty stretch of the band between the gear and the Fn button. The
        # program reads the cursor position as each message is handled, so the
        # steps come at a human pace, not all at once.
        steps = [("move", 200, 12), ("down",)]
        for i in range(1, 11):
            steps += [("sleep", 40), ("move", 200 - 10 * i, 12 - 10 * i)]
        self.h.pointer(win, *steps, ("sleep", 40), ("up",))
        moved = wait_until(lambda: (lambda w: w if w["left"] == win["left"] - 100 else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="window moved")
        self.assertEqual(moved["top"], win["top"] - 100)
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        values = wait_until(lambda: (lambda v: v if v and v.get("X") == ("REG_DWORD", moved["left"]) else None)(
            self.h.reg_export(APP_KEY)), 20, what="position saved")
        self.assertEqual(values["Y"], ("REG_DWORD", moved["top"]))


class Screenshots(E2ETest):
    """One picture of each main view for the README; the latched and locked
    colours show on the full layout's modifiers."""

    def test_views(self):
        self.h.reg_delete_key(APP_KEY)
        self.h.start_target()
        proc, win = self.h.start_quillpane(auto_caps=True)  # the defaults: capitals at a field's start
        lay = Layout()
        # Shift latched (light blue), Ctrl locked (blue: two taps).
        self.h.clicks(win, [lay.center("Shift"), lay.center("Ctrl"), lay.center("Ctrl")])
        self.h.pointer(win, ("sleep", 300))  # let the repaint land before the picture
        window_shot(self.h, "full.png")
        self.h.clicks(win, [lay.center("Ctrl"), lay.center("Shift"), lay.center("Shift")])
        self.h.click(win, *lay.button("Compact"))
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["right"] -
                   self.h.find_window("Quillpane", "Quillpane")["left"] == 460, 20, what="compact")
        self.h.pointer(win, ("sleep", 300))
        window_shot(self.h, "compact-letters.png")
        compact = Layout(compact=True)
        self.h.click(win, *compact.center("&123"))
        self.h.pointer(win, ("sleep", 300))
        window_shot(self.h, "compact-symbols.png")
        self.h.click(win, *Layout(compact=True, page=1).center("ABC"))
        self.h.click(win, *compact.button("Full"))
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
