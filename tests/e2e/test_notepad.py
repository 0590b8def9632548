"""The keyboard types into a real application: Wine's notepad. What ends up
in the document is read back from its edit control, so the strokes, the
autocorrection and its undo are judged by the text a user would see."""

import os

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout

# Left of the keyboard, which opens at the bottom right (x 520, y 304,
# 720 x 416 on the 1280 x 800 desktop): an activated window is drawn over
# the keyboard and would take the clicks where the two overlap.
NOTEPAD_RECT = (20, 20, 480, 260)


class Notepad(E2ETest):
    def open(self, registry=None, **layout):
        """Notepad in front and out of the keyboard's way, then the keyboard
        with the given settings."""
        self.h.reg_delete_key(APP_KEY)
        if registry:
            self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in registry.items()})
        self.h.start("notepad", name="notepad")
        self.h.wait_window("Notepad")
        pad = self.h.probe("move", "Notepad", *NOTEPAD_RECT)
        self.assertIsNotNone(pad, "notepad did not take its place")
        wait_until(lambda: (self.h.foreground() or {}).get("class") == "Notepad", 30, what="notepad in front")
        _, win = self.h.start_quillpane()
        self.assertTrue(pad["right"] <= win["left"] or pad["bottom"] <= win["top"],
                        "notepad %r overlaps the keyboard %r" % (pad, win))
        return win, Layout(**layout)

    def document(self):
        """The document's text, or None when notepad cannot be read. Read
        from the raw line: parse_kv would end the value at a space."""
        r = self.h._run(["wine", os.path.join(self.h.tools, "probe.exe"), "edittext", "Notepad"], check=False)
        line = r.stdout.decode("utf-8", "replace")
        if r.returncode != 0 or not line.startswith("text="):
            return None
        return line[len("text="):].rstrip("\r\n")

    def wait_document(self, want, timeout=30):
        seen = [None]

        def arrived():
            seen[0] = self.document()
            return seen[0] == want
        try:
            wait_until(arrived, timeout, 0.05, "document %r" % want)
        except TimeoutError:
            self.fail("notepad holds %r, expected %r" % (seen[0], want))

    def assert_notepad_in_front(self):
        fg = self.h.foreground() or {}
        self.assertEqual(fg.get("class"), "Notepad", "the keyboard took the foreground: %r" % fg)

    def test_hello_world_with_a_latched_shift(self):
        win, lay = self.open()
        self.h.clicks(win, [lay.center("Shift")] + lay.text_points("hello world"))
        self.wait_document("Hello world")
        self.assert_notepad_in_front()

    def test_autocorrect_and_its_one_backspace_undo(self):
        win, lay = self.open({"Lang": 1}, lang=1)
        self.h.clicks(win, lay.text_points("teh "))
        self.wait_document("the ")
        self.h.click(win, *lay.center("Back"))
        self.wait_document("teh")
        self.assert_notepad_in_front()
