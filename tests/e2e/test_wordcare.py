"""Suggestions as a user expects them, read as a screen reader reads the
suggestion row: names with their capital, and no offensive word offered for
a prefix."""

import os

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout
from test_access import AccessClient

SUGGESTION = 8  # the key kind of the suggestion row


class WordCare(E2ETest):
    def open(self, lang):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", lang)})
        t = self.h.start_target()
        _, win = self.h.start_quillpane()
        return t, win, Layout(lang=lang), AccessClient(self.h)

    def row_after(self, t, win, lay, acc, letters):
        """The suggestion row's words once the letters arrived at the target."""
        self.h.clicks(win, lay.text_points(letters))
        wait_until(lambda: t.text() == letters, 30, what="text %r" % letters)
        slots = [k["rect"] for k in lay.keys_of_kind(SUGGESTION)]
        names = []

        def in_row(k):
            x = int(k["left"]) - win["clientx"] + int(k["width"]) // 2
            y = int(k["top"]) - win["clienty"] + int(k["height"]) // 2
            return any(l <= x < r and t_ <= y < b for l, t_, r, b in slots)

        def settled():
            _, kids = acc.children()
            names[:] = [k["name"] for k in kids if in_row(k)]
            return names
        wait_until(settled, 30, 0.2, "the suggestion row")
        return names

    def test_a_name_is_offered_with_its_capital(self):
        t, win, lay, acc = self.open(1)
        names = self.row_after(t, win, lay, acc, "jo")
        self.assertIn("John", names)
        self.assertNotIn("john", names)

    def test_no_offensive_word_is_offered_for_a_prefix(self):
        t, win, lay, acc = self.open(0)
        with open(os.path.join(REPO, "data", "offensive_id.txt"), encoding="utf-8") as f:
            offensive = {w.strip() for w in f if w.strip()}
        names = self.row_after(t, win, lay, acc, "br")
        self.assertTrue(names, "the row shows words for br")
        self.assertFalse({n.lower() for n in names} & offensive, "offered: %s" % names)
