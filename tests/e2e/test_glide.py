"""Glide typing with the real program: a stroke of the mouse across the
letters types a word and a space, the suggestion row then offers the next
candidates and a pick replaces the word; taps still type letters, the band
still moves the window; hover typing glides with a dwell on the first and the
last letter. A picture of the trail for the README.

The row's words are read as a screen reader reads them; the waits are on the
target's log, never on fixed sleeps (the pauses inside a stroke are the
pointer's pace, which Wine turns into its moves)."""

import os
import subprocess

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout
from test_access import AccessClient
import screen

SHOTS = os.path.join(REPO, "docs", "screenshots")
SUGGESTION = 8  # the key kind of the suggestion row
YELLOW = (255, 255, 0)  # the mark colour the trail is drawn in


class Glide(E2ETest):
    def open(self, **values):
        """Target in front, the keyboard in English with these DWORD settings;
        the first letter of the field stays small."""
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in dict(AutoCaps=0, Lang=1, **values).items()})
        t = self.h.start_target()
        proc, win = self.h.start_quillpane()
        return t, proc, win, Layout(lang=1)

    def stroke(self, win, lay, word, up=True, pace_ms=12):
        """Button down on the word's first letter, moved in small steps through
        the others' centres, released on the last (unless up is false)."""
        points = [lay.center(c.upper()) for c in word]
        steps = [("move", *points[0]), ("down",)]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for i in range(1, 6):
                steps += [("sleep", pace_ms), ("move", x0 + (x1 - x0) * i // 5, y0 + (y1 - y0) * i // 5)]
        if up:
            steps += [("sleep", pace_ms), ("up",)]
        self.h.pointer(win, *steps)

    def row(self, win, lay, acc, changed_from=None):
        """The suggestion row's words, left to right, once they differ from changed_from."""
        slots = sorted(lay.keys_of_kind(SUGGESTION), key=lambda k: k["value"])
        names = []

        def settled():
            _, kids = acc.children()
            found = []
            for s in slots:
                l, t_, r, b = s["rect"]
                for k in kids:
                    x = int(k["left"]) - win["clientx"] + int(k["width"]) // 2
                    y = int(k["top"]) - win["clienty"] + int(k["height"]) // 2
                    if l <= x < r and t_ <= y < b:
                        found.append(k["name"])
                        break
            names[:] = found
            return found and found != changed_from
        wait_until(settled, 30, 0.2, "the suggestion row")
        return names

    def test_a_mouse_stroke_through_h_e_l_o_types_hello_and_a_space(self):
        t, _, win, lay = self.open()
        start = t.mark()
        self.stroke(win, lay, "helo")
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), "hello ")

    def test_a_pick_after_a_glide_types_that_candidate_instead(self):
        t, _, win, lay = self.open()
        acc = AccessClient(self.h)
        before = self.row(win, lay, acc)
        start = t.mark()
        self.stroke(win, lay, "helo")
        wait_until(lambda: t.text(start) == "hello ", 30, what="hello typed")
        # The row now holds the candidates after hello: the second is first.
        names = self.row(win, lay, acc, changed_from=before)
        self.assertNotIn("hello", names)
        second = names[0]
        slot = sorted(lay.keys_of_kind(SUGGESTION), key=lambda k: k["value"])[0]
        self.h.click(win, *lay._mid(slot["rect"]))
        wait_until(lambda: t.text(start) == second + " ", 30, what="%r in place of hello" % second)

    def test_taps_still_type_letter_by_letter(self):
        t, _, win, lay = self.open()
        start = t.mark()
        self.h.clicks(win, lay.text_points("hello"))
        wait_until(lambda: t.text(start) == "hello", 30, what="hello tapped")
        self.assertNotIn(" ", t.text(start))

    def test_dragging_the_band_still_moves_the_window(self):
        _, _, win, lay = self.open()
        steps = [("move", 200, 12), ("down",)]
        for i in range(1, 11):
            steps += [("sleep", 40), ("move", 200 - 8 * i, 12 - 8 * i)]
        self.h.pointer(win, *steps, ("sleep", 40), ("up",))
        moved = wait_until(lambda: (lambda w: w if w["left"] == win["left"] - 80 else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="window moved")
        self.assertEqual(moved["top"], win["top"] - 80)

    def test_hover_dwells_on_h_and_o_with_moves_over_e_and_l_type_hello(self):
        t, _, win, lay = self.open(HoverMs=500)
        start = t.mark()
        self.h.pointer(win, ("move", *lay.center("H")))
        t.wait_log(r"^CHAR ch=0x0068", start=start)  # the first dwell types its letter
        # On over E and L without resting, then a dwell on O.
        self.h.pointer(win, ("sleep", 60), ("move", *lay.center("E")), ("sleep", 60),
                       ("move", *lay.center("L")), ("sleep", 60), ("move", *lay.center("O")))
        wait_until(lambda: t.text(start) == "hello ", 30, what="hello from two dwells")

    def test_trail_picture(self):
        """The trail while the button is still down, for the README."""
        t, _, win, lay = self.open()
        self.stroke(win, lay, "glide", up=False, pace_ms=25)
        os.makedirs(SHOTS, exist_ok=True)

        def taken():
            w = self.h.find_window("Quillpane", "Quillpane")
            full = self.h.screenshot(os.path.join(self.h.workdir, "shot.png"))
            rect = (w["left"], w["top"], w["right"], w["bottom"])
            pix = screen.pixels(full, rect)
            return (full, rect) if screen.count(pix, screen.near(YELLOW)) > 200 else None

        full, (l, top, r, b) = wait_until(taken, 30, 0.05, "the trail on screen")
        subprocess.run(["convert", full, "-crop", "%dx%d+%d+%d" % (r - l, b - top, l, top), "+repage", "-strip",
                        os.path.join(SHOTS, "glide.png")], check=True)
        start = t.mark()
        self.h.pointer(win, ("up",))
        wait_until(lambda: t.text(start).endswith(" "), 30, what="the glided word")
