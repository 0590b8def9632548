"""The personal dictionary under Wine: a word kept against its correction is
left alone after a restart; a save killed between its write and its rename
leaves the old file whole; typing into a password field changes no file."""

import os

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout

HOOK = 0x8100
TYPED_LENGTH, PRIVATE_TYPING, SAVE_LEARNED_SLOWLY = 5, 8, 40
WORD = "helo"            # corrected to "hello" by the built-in English list


class Learning(E2ETest):
    def open(self, password=False):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", 1), "AutoCaps": ("REG_DWORD", 0)})
        t = self.h.start_target(password=password)
        kb, _ = self.h.start_quillpane()

        def shown():
            w = self.h.find_window("Quillpane", "Quillpane")
            return w if w and w.get("visible") and self.hook(TYPED_LENGTH) is not None else None
        win = wait_until(shown, 60, 0.1, "the keyboard ready")
        # The first keys of a session can go out before the target is back in front.
        wait_until(lambda: (self.h.foreground() or {}).get("class") == "QPTarget", 30, 0.1, "the target in front")
        return t, kb, win, Layout(lang=1)

    def hook(self, command, argument=0):
        r = self.h.probe("send", "Quillpane", HOOK, command, argument, check=False)
        return None if r is None else r.get("result")

    def path(self, name="learned_en.qpl"):
        return os.path.join(self.h.learned_folder(), name)

    def read(self, name="learned_en.qpl"):
        try:
            with open(self.path(name), "rb") as f:
                return f.read()
        except OSError:
            return None

    def keep_the_word(self, t, win, lay):
        """Types the word, sees it corrected, takes the correction back with
        one Backspace and ends the word: the keyboard saves at once."""
        start = t.mark()
        self.h.clicks(win, lay.text_points(WORD + " "))
        try:
            wait_until(lambda: t.text(start) == "hello ", 30, what="the correction")
        except TimeoutError:
            self.fail("the target holds %r, expected the correction" % t.text(start))
        self.h.click(win, *lay.center("Back"))
        wait_until(lambda: t.text(start) == WORD, 30, what="the correction undone")
        self.h.clicks(win, lay.text_points(" "))
        wait_until(lambda: t.text(start) == WORD + " ", 30, what="the word ended")
        return wait_until(self.read, 30, 0.1, "the learned file written")

    def test_a_word_kept_against_its_correction_is_left_alone_after_a_restart(self):
        t, kb, win, lay = self.open()
        self.keep_the_word(t, win, lay)
        kb.kill()  # no orderly end: what was kept is already on the disk
        self.h.wait_no_window("Quillpane", "Quillpane")

        kb, _ = self.h.start_quillpane()
        win = wait_until(lambda: self.hook(TYPED_LENGTH) is not None and self.h.find_window("Quillpane", "Quillpane"),
                         60, 0.1, "the keyboard ready again")
        start = t.mark()
        self.h.clicks(win, lay.text_points(WORD + " "))
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), WORD + " ")

    def test_a_save_killed_between_write_and_rename_leaves_the_old_file(self):
        t, kb, win, lay = self.open()
        old = self.keep_the_word(t, win, lay)
        # New counts, not yet due for a save.
        start = t.mark()
        self.h.clicks(win, lay.text_points("qxqzv qxqzv "))
        wait_until(lambda: t.text(start) == "qxqzv qxqzv ", 30, what="more words")
        self.assertEqual(self.read(), old)

        saver = self.h.start(os.path.join(self.h.tools, "probe.exe"),
                             ["send", "Quillpane", HOOK, SAVE_LEARNED_SLOWLY, 0], name="slow-save")
        new = wait_until(lambda: (lambda b: b if b and len(b) > len(old) else None)(self.read("learned_en.qpl.tmp")),
                         30, 0.05, "the new file written beside the old one")
        kb.kill()
        self.h.wait_no_window("Quillpane", "Quillpane")
        saver.kill()
        self.assertEqual(self.read(), old, "the learned file is neither the old one nor whole")
        self.assertTrue(new.startswith(b"QPLW"))

        # The next start reads the old file and keeps learning on it.
        self.h.start_quillpane()
        wait_until(lambda: self.hook(TYPED_LENGTH) is not None, 60, 0.1, "the keyboard ready again")
        win = self.h.find_window("Quillpane", "Quillpane")
        start = t.mark()
        self.h.clicks(win, lay.text_points(WORD + " "))
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), WORD + " ")
        self.assertEqual(os.listdir(self.h.learned_folder()).count("learned_en.aside1.qpl"), 0)

    def test_typing_into_a_password_field_leaves_the_learned_files_unchanged(self):
        t, kb, win, lay = self.open()
        self.keep_the_word(t, win, lay)
        self.h.close_window("Quillpane", "Quillpane")  # an orderly end saves anything pending
        self.h.wait_no_window("Quillpane", "Quillpane")
        before = {n: self.read(n) for n in os.listdir(self.h.learned_folder())}
        t.kill()

        t2, kb, win, lay = self.open(password=True)
        start = t2.mark()
        secret = "hunter hunter qwzx qwzx helo "
        self.h.clicks(win, lay.text_points(secret))
        t2.wait_log(r"^CHAR ch=0x0020", start=start)
        wait_until(lambda: t2.text(start) == secret, 30, what="the secret typed exactly")
        self.assertEqual(self.hook(PRIVATE_TYPING), 1)
        # An undo attempt and an orderly end, both of which would save.
        self.h.click(win, *lay.center("Back"))
        wait_until(lambda: t2.text(start) == secret[:-1], 30, what="one Backspace")
        self.h.close_window("Quillpane", "Quillpane")
        self.h.wait_no_window("Quillpane", "Quillpane")
        after = {n: self.read(n) for n in os.listdir(self.h.learned_folder())}
        self.assertEqual(after, before)
