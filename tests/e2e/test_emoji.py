"""The emoji panel seen from outside: its keys are found by their accessible
names (the CLDR short names) as a screen reader lists them, and pressed with
the pointer; what arrives in the target is read from its WM_CHAR log, where a
character beyond the basic plane comes as its two surrogate units. The recent
list outlives a restart in "EmojiRecent"; the search types nothing into the
target; an Indonesian keyword offers its emoji beside the word suggestions."""

import os
import subprocess

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout
from test_access import AccessClient

SHOTS = os.path.join(REPO, "docs", "screenshots")
JOY = "face with tears of joy"
THUMBS = "thumbs up"
TECHNOLOGIST = "woman technologist"


def units(text):
    """The UTF-16 code units of a text, as the target logs them."""
    b = text.encode("utf-16-le")
    return [b[i] | b[i + 1] << 8 for i in range(0, len(b), 2)]


class EmojiPanel(E2ETest):
    def open(self, lang=None, panel=True):
        self.h.reg_delete_key(APP_KEY)
        if lang is not None:
            self.h.reg_add(APP_KEY, "Lang", "REG_DWORD", lang)
        t = self.h.start_target()
        proc, win = self.h.start_quillpane()
        self.acc = AccessClient(self.h)
        if panel:
            self.h.click(win, *Layout().button("\u263A"))
            self.named(JOY, "the emoji panel")
        return t, proc, win

    def named(self, name, what=None, timeout=30):
        """The accessible button of that name once it is shown."""
        return wait_until(lambda: self.acc.children()[0].get(name), timeout, 0.1, what or name)

    def point(self, win, name):
        """Client coordinates of a named button's centre."""
        b = self.named(name)
        return b["left"] - win["clientx"] + b["width"] // 2, b["top"] - win["clienty"] + b["height"] // 2

    def press(self, win, name):
        self.h.click(win, *self.point(win, name))

    def received(self, t, start, count):
        """The first count UTF-16 units the target got from start on."""
        def got():
            u = [int(l[8:], 16) for l in t.lines()[start:] if l.startswith("CHAR ch=")]
            return u if len(u) >= count else None
        return wait_until(got, 30, 0.05, "%d units in the target" % count)[:count]

    def shot(self, name):
        """The keyboard window alone, for the README."""
        os.makedirs(SHOTS, exist_ok=True)
        self.h.probe("send", "Quillpane", 0, 0, 0, check=False)  # the paint queued before it is done
        w = self.h.find_window("Quillpane", "Quillpane")
        full = self.h.screenshot()
        subprocess.run(["convert", full, "-crop", "%dx%d+%d+%d" % (w["right"] - w["left"], w["bottom"] - w["top"],
                        w["left"], w["top"]), "+repage", os.path.join(SHOTS, name)], check=True)

    def page_to(self, win, name, pages=30):
        """Steps the panel's pages down until the named emoji shows."""
        for _ in range(pages):
            if name in self.acc.children()[0]:
                return
            self.press(win, "Next page")
        self.named(name, timeout=5)

    def test_tears_of_joy_arrives_as_its_surrogate_pair(self):
        t, proc, win = self.open()
        self.shot("emoji-panel.png")
        start = t.mark()
        self.press(win, JOY)
        self.assertEqual(self.received(t, start, 2), [0xD83D, 0xDE02])
        self.assertEqual(self.h.foreground().get("hwnd"), t.win["hwnd"])

    def test_a_chosen_skin_tone_arrives_and_becomes_the_default(self):
        t, proc, win = self.open()
        self.press(win, "People and body")
        x, y = self.point(win, THUMBS)
        # A long press offers the six tones; the release types nothing.
        self.h.press(win, x, y)
        self.named("medium skin tone", "the skin tones offered")
        start = t.mark()
        self.h.release(win)
        self.press(win, "medium skin tone")
        toned = units("\U0001F44D\U0001F3FD")
        self.assertEqual(self.received(t, start, 4), toned)
        # The tone chosen is the default from now on: a tap types it too.
        start = t.mark()
        self.press(win, THUMBS + ": medium skin tone")
        self.assertEqual(self.received(t, start, 4), toned)

    def test_a_joined_sequence_arrives_whole_and_the_recent_tab_keeps_the_order_after_a_restart(self):
        t, proc, win = self.open()
        start = t.mark()
        self.press(win, JOY)
        self.press(win, "People and body")
        self.press(win, THUMBS)
        self.page_to(win, TECHNOLOGIST)
        self.press(win, TECHNOLOGIST)
        want = units("\U0001F602\U0001F44D\U0001F469\u200D\U0001F4BB")
        self.assertEqual(self.received(t, start, len(want)), want)

        proc.kill()
        self.h.wait_no_window("Quillpane", "Quillpane")
        proc, win = self.h.start_quillpane()
        self.h.click(win, *Layout().button("\u263A"))
        self.named("Recently used")
        kids = wait_until(lambda: (lambda k: k if any(c["name"] == JOY for c in k) else None)(
            self.acc.children()[1]), 30, 0.1, "the recent tab")
        names = [c["name"] for c in kids]
        # Most recent first, before the tabs' keys further down.
        order = [names.index(n) for n in (TECHNOLOGIST, THUMBS, JOY)]
        self.assertEqual(order, sorted(order))

    def test_search_tawa_shows_tears_of_joy_first_and_types_nothing(self):
        t, proc, win = self.open()
        self.press(win, "Search")
        self.named("Search: ")
        start = t.mark()
        for letter in "TAWA":
            self.press(win, letter)
        self.named("Search: tawa")
        named, kids = self.acc.children()
        # The row of results lies between the field and the letter rows.
        field, q = named["Search: tawa"], named["Q"]
        row = sorted((c for c in kids if field["top"] + field["height"] <= c["top"] < q["top"]),
                     key=lambda c: c["left"])
        self.assertIn(JOY, [c["name"] for c in row[:3]])
        self.shot("emoji-search.png")
        self.assertEqual(t.events(start), [])

    def test_senyum_offers_the_smiling_face_beside_the_words_in_indonesian(self):
        t, proc, win = self.open(lang=0, panel=False)
        lay = Layout(lang=0)
        # A letter at a time, each waited for: under load a quick second click can be lost.
        for i, letter in enumerate("senyum"):
            self.h.click(win, *lay.center(letter.upper()))
            wait_until(lambda: t.chars() == "senyum"[:i + 1], 30, 0.05, "%r typed" % "senyum"[:i + 1])
        smiling = self.named("smiling face with smiling eyes", "the emoji beside the words")
        names = list(self.acc.children()[0])
        self.assertTrue(any(n.startswith("senyum") for n in names), names)
        self.shot("emoji-suggestion.png")
        # Taking it types the word's end and the emoji; the word stays as typed.
        start = t.mark()
        self.press(win, "smiling face with smiling eyes")
        self.assertEqual(self.received(t, start, 3), [0x20] + units("\U0001F60A"))
        self.assertEqual(smiling["role"], 43)
