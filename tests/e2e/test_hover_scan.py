"""Typing without clicking. Hover typing: the pointer only moves, no button
goes down, and resting on a key types it. Switch scanning: the highlight
steps through the rows and then a row's keys at the step set; the switch is
a click anywhere on the keyboard, or a key of the physical keyboard that a
low-level hook takes, so the application never sees it.

The scan's place is read through a test build's trigger; the waits are on
the target's log and on that place, never on fixed sleeps."""

import os
import subprocess
import time

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout
import screen

SHOTS = os.path.join(REPO, "docs", "screenshots")
HOOK = 0x8100
TEST_VIEW = 10
TEST_SCAN = 11
VIEW_SETTINGS_ROW = 1 << 2
VIEW_MORE_SETTINGS = 1 << 17
VIEW_CHOOSING_SWITCH = 1 << 18
YELLOW = (255, 255, 0)  # the hover mark and the scan outline
F8 = 0x77


class Modes(E2ETest):
    def open(self, caps=0, **values):
        """Target in front, keyboard started with these DWORD settings; the
        first letter of the field stays small unless caps (the default, for the
        pictures)."""
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in dict(AutoCaps=caps, **values).items()})
        t = self.h.start_target()
        _, win = self.h.start_quillpane(auto_caps=bool(caps))
        return t, win, Layout()

    def scan(self):
        """(in a row, row, key) of the highlight, or None while the scan is off."""
        r = self.h.probe("send", "Quillpane", HOOK, TEST_SCAN, 0, check=False)
        v = None if r is None else r.get("result")
        if v is None or v < 0:
            return None
        return bool(v >> 16 & 1), v >> 8 & 0xFF, v & 0xFF

    @staticmethod
    def scan_row_of(lay, label):
        """The scan's row of a key, and its place in the row: the toolbar is row 0,
        then the rows shown, top to bottom."""
        tops = sorted({k["rect"][1] for k in lay.keys})
        key = lay.key(label)
        row = [k for k in lay.keys if k["rect"][1] == key["rect"][1]]
        row.sort(key=lambda k: k["rect"][0])
        return 1 + tops.index(key["rect"][1]), [k["index"] for k in row].index(key["index"])

    def wait_scan(self, want, timeout=60):
        """Waits until the highlight is at want; returns the time it was first seen there."""
        wait_until(lambda: self.scan() == want, timeout, 0.02, "the scan at %r" % (want,))
        return time.monotonic()

    def window_shot(self, name, check=None):
        """Saves the keyboard window once a screenshot passes check (its pixels)."""
        os.makedirs(SHOTS, exist_ok=True)

        def taken():
            w = self.h.find_window("Quillpane", "Quillpane")
            full = self.h.screenshot(os.path.join(self.h.workdir, "shot.png"))
            rect = (w["left"], w["top"], w["right"], w["bottom"])
            return (full, rect) if check is None or check(screen.pixels(full, rect), rect) else None

        full, (l, t, r, b) = wait_until(taken, 30, 0.05, "the picture of %s" % name)
        subprocess.run(["convert", full, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage", "-strip",
                        os.path.join(SHOTS, name)], check=True)

    # ------------------------------------------------------------ hover

    def test_hover_types_hi_with_pointer_moves_only(self):
        t, win, lay = self.open(HoverMs=500)
        start = t.mark()
        self.h.pointer(win, ("move", *lay.center("H")))
        t.wait_log(r"^CHAR ch=0x0068", start=start)
        self.h.pointer(win, ("move", *lay.center("I")))
        t.wait_log(r"^CHAR ch=0x0069", start=start)
        # Moving inside the key types nothing more; the next key comes after its own dwell.
        self.h.pointer(win, ("move", lay.center("I")[0] + 3, lay.center("I")[1]))
        self.h.pointer(win, ("move", *lay.center("Space")))
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), "hi ")

    def names(self):
        """The names of the keyboard's buttons, as a screen reader reads them."""
        r = self.h._run(["wine", os.path.join(self.h.tools, "access.exe"), "list"], timeout=60, check=False)
        return [l.split(" name=", 1)[1] for l in r.stdout.decode("utf-8", "replace").splitlines()
                if l.startswith("child ") and " name=" in l]

    def test_a_dwell_on_close_alone_does_not_end_the_keyboard(self):
        t, win, lay = self.open(HoverMs=500)
        self.h.pointer(win, ("move", *lay.button("✕")))
        wait_until(lambda: "Sure?" in self.names(), 30, 0.1, "the close button asking")
        # Resting on it longer asks nothing more: it waits for the pointer to come back.
        self.assertIn("Sure?", self.names())
        self.assertIsNotNone(self.h.find_window("Quillpane", "Quillpane"))
        # Away (onto the empty band, where a dwell presses nothing) and back: a
        # second dwell answers the question. The pause lets the move away arrive
        # as a motion of its own.
        self.h.pointer(win, ("move", lay.width // 3, 10), ("sleep", 200), ("move", *lay.button("✕")))
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane") is None, 30, 0.1, "the keyboard closed")


        # A long dwell, so the picture catches the mark half-way along the key.
        _, win, lay = self.open(caps=1, HoverMs=3000)
        self.h.pointer(win, ("move", *lay.center("K")))
        l, top, r, b = lay.key("K")["rect"]

        def half_filled(pix, rect):
            w = rect[2] - rect[0]
            foot = [pix[(b - 3) * w + x] for x in range(l, r)]
            filled = screen.count(foot, screen.near(YELLOW))
            return 0.3 * (r - l) <= filled <= 0.7 * (r - l)

        self.window_shot("hover.png", half_filled)

    # ------------------------------------------------------------- scan

    def test_scan_with_the_click_switch_types_a_in_two_selections_at_its_step(self):
        step = 1.5
        t, win, lay = self.open(ScanMs=int(step * 1000))
        row, place = self.scan_row_of(lay, "A")
        start = t.mark()
        seen = [self.wait_scan((False, 1, 0), 30)]
        seen.append(self.wait_scan((False, row, 0), 30))
        far = lay.center("Esc")  # the click's place does not matter
        self.h.click(win, *far)
        opened = self.wait_scan((True, row, 0), 10)
        keyed = self.wait_scan((True, row, place), 30)
        self.h.click(win, *far)
        t.wait_log(r"^CHAR ch=0x0061", start=start)
        self.assertEqual(t.text(start), "a")
        self.assertEqual(self.scan()[:2], (False, 0))  # back to the rows, from the top
        # The rows went by at the step: row - 1 steps between the first two sightings,
        # then the key's place in its row after the row opened (loosely: each sighting
        # is a probe's round trip late).
        rows_took = (seen[1] - seen[0]) / (row - 1)
        self.assertGreater(rows_took, 0.7 * step, "rows stepped too fast")
        self.assertLess(rows_took, 1.5 * step, "rows stepped too slowly")
        if place:
            self.assertGreater((keyed - opened) / place, 0.7 * step)
            self.assertLess((keyed - opened) / place, 1.5 * step + 0.5)

    def test_with_scanning_on_two_clicks_turn_it_off(self):
        t, win, lay = self.open(ScanMs=3000)
        wait_until(lambda: self.scan() is not None, 30, what="scanning on")
        stop = Layout(scan=True).button("■ Stop")
        self.h.click(win, *stop)
        wait_until(lambda: "Sure?" in self.names(), 30, 0.1, "Stop asking")
        self.assertIsNotNone(self.scan(), "one click leaves scanning on")
        self.assertFalse(self.scan()[0], "the click on Stop is not the switch")
        self.h.click(win, *stop)
        wait_until(lambda: self.scan() is None, 30, what="scanning off")
        # A click types again, and the setting is saved off.
        start = t.mark()
        self.h.click(win, *lay.center("Q"))
        t.wait_log(r"^CHAR ch=0x0071", start=start)
        self.h.close_window("Quillpane", "Quillpane")
        wait_until(lambda: (self.h.reg_export(APP_KEY) or {}).get("ScanMs") == ("REG_DWORD", 0), 30,
                   what="ScanMs saved as off")

    def test_scan_with_a_switch_key_that_never_reaches_the_target(self):
        t, win, lay = self.open(ScanMs=1500, ScanKey=F8)
        row, place = self.scan_row_of(lay, "A")
        start = t.mark()
        self.wait_scan((False, row, 0), 60)
        self.h.key("F8")
        self.wait_scan((True, row, place), 30)
        self.h.key("F8")
        t.wait_log(r"^CHAR ch=0x0061", start=start)
        self.assertEqual(t.text(start), "a")
        # Another key of the physical keyboard still arrives, and after it no F8 did.
        self.h.key("b")
        t.wait_log(r"^KEYUP vk=0x42", start=start)
        self.assertEqual([l for l in t.events(start) if "vk=0x77" in l], [])

    def test_the_switch_key_is_chosen_on_the_keyboard_and_taken_from_then_on(self):
        t, win, lay = self.open()
        self.h.click(win, *lay.button("⚙"))
        wait_until(lambda: self.view() & VIEW_SETTINGS_ROW, 20, what="the settings row")
        self.h.click(win, *Layout(view="settings").center("More"))
        wait_until(lambda: self.view() & VIEW_MORE_SETTINGS, 20, what="the second page")
        more = Layout(view="settings2")
        start = t.mark()
        self.h.click(win, *more.center("Switch"))
        wait_until(lambda: self.view() & VIEW_CHOOSING_SWITCH, 20, what="a switch to be chosen")
        self.h.key("F9")
        wait_until(lambda: not self.view() & VIEW_CHOOSING_SWITCH, 20, what="F9 taken as the switch")
        self.h.click(win, *more.center("Scan"))  # a click still presses: the switch is a key now
        wait_until(lambda: self.scan() is not None, 20, what="scanning on")
        self.h.key("F9")
        wait_until(lambda: (self.scan() or (False,))[0], 20, what="the row opened by F9")
        self.h.key("b")
        t.wait_log(r"^KEYUP vk=0x42", start=start)
        self.assertEqual([l for l in t.events(start) if "vk=0x78" in l], [])
        self.h.close_window("Quillpane", "Quillpane")
        values = wait_until(lambda: (lambda v: v if v and v.get("ScanKey") == ("REG_DWORD", 0x78) else None)(
            self.h.reg_export(APP_KEY)), 30, what="ScanKey saved")
        self.assertEqual(values["ScanMs"], ("REG_DWORD", 1000))

    def test_scan_picture(self):
        _, win, lay = self.open(caps=1, ScanMs=3000)
        row, _ = self.scan_row_of(lay, "Q")
        self.wait_scan((False, row, 0), 60)
        l, top, r, b = lay.key("Q")["rect"]

        def outlined(pix, rect):
            w = rect[2] - rect[0]
            above = [pix[(top - 3) * w + x] for x in range(l, r)]
            return screen.count(above, screen.near(YELLOW)) == r - l

        self.window_shot("scan.png", outlined)

    def view(self):
        r = self.h.probe("send", "Quillpane", HOOK, TEST_VIEW, 0, check=False)
        return 0 if r is None else r.get("result", 0) & 0xFFFFFFFF

    def test_second_settings_page_picture(self):
        _, win, lay = self.open(caps=1, HoverMs=1250)
        self.h.click(win, *lay.button("⚙"))
        wait_until(lambda: self.view() & VIEW_SETTINGS_ROW, 20, what="the settings row")
        self.h.click(win, *Layout(view="settings").center("More"))
        wait_until(lambda: self.view() & VIEW_MORE_SETTINGS, 20, what="the second page")
        last = [None]

        def settled(pix, rect):
            same, last[0] = pix == last[0], pix
            return same

        self.window_shot("settings-more.png", settled)
