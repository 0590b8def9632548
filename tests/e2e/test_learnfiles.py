"""The learned files when more than one program has a hand on them: a file
another program holds open without sharing is never written over, and what
it held is still there once it is let go; a second start of the keyboard
shows the running one and ends, and what both runs learned is kept."""

import os

from harness import APP_KEY, E2ETest, wait_until, winpath
from layout import Layout

HOOK = 0x8100
TYPED_LENGTH = 5
FIRST, SECOND = "helo", "teh"    # corrected to "hello" and "the" by the built-in English list


class LearnedFiles(E2ETest):
    def hook(self, command, argument=0):
        r = self.h.probe("send", "Quillpane", HOOK, command, argument, check=False)
        return None if r is None else r.get("result")

    def start_keyboard(self):
        proc, _ = self.h.start_quillpane()
        win = wait_until(lambda: self.hook(TYPED_LENGTH) is not None and self.h.find_window("Quillpane", "Quillpane"),
                         60, 0.1, "the keyboard ready")
        self.target_in_front()
        return proc, win

    def target_in_front(self):
        """The first keys of a session can go out before the target is back in
        front; on a busy machine the start-up's hand-back can come late, and a
        click on the target brings it."""
        def in_front():
            if (self.h.foreground() or {}).get("class") == "QPTarget":
                return True
            self.h.click(self.t.win, 60, 60)
            return False
        wait_until(in_front, 30, 0.3, "the target in front")

    def open(self):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", 1), "AutoCaps": ("REG_DWORD", 0)})
        self.t = self.h.start_target()
        self.lay = Layout(lang=1)
        return self.start_keyboard()

    def path(self, name="learned_en.qpl"):
        return os.path.join(self.h.learned_folder(), name)

    def read(self):
        try:
            with open(self.path(), "rb") as f:
                return f.read()
        except OSError:
            return None

    def holds(self, word):
        data = self.read()
        return data is not None and word.encode("utf-16-le") in data

    def keep(self, win, word, corrected):
        """Types the word, sees it corrected, takes the correction back with one
        Backspace and ends the word: a kept word is saved at once."""
        t = self.t
        start = t.mark()
        self.h.clicks(win, self.lay.text_points(word + " "))
        wait_until(lambda: t.text(start) == corrected + " ", 30, what="the correction of %r" % word)
        self.h.click(win, *self.lay.center("Back"))
        wait_until(lambda: t.text(start) == word, 30, what="the correction undone")
        self.h.clicks(win, self.lay.text_points(" "))
        wait_until(lambda: t.text(start) == word + " ", 30, what="the word ended")

    def assert_left_alone(self, win, word):
        start = self.t.mark()
        self.h.clicks(win, self.lay.text_points(word + " "))
        self.t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(self.t.text(start), word + " ", "%r is corrected again" % word)

    def close(self, proc):
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        self.h.wait_no_window("Quillpane", "Quillpane")

    def test_a_file_held_by_another_program_is_not_written_over(self):
        proc, win = self.open()
        self.keep(win, FIRST, "hello")
        wait_until(lambda: self.holds(FIRST), 30, 0.1, "the first word saved")
        self.close(proc)

        # Another program holds the file open without sharing while the keyboard starts.
        release = os.path.join(self.h.workdir, "release-learned")
        if os.path.exists(release):
            os.remove(release)
        holder = self.h.start(os.path.join(self.h.tools, "probe.exe"),
                              ["holdfile", winpath(self.path()), winpath(release)], name="holder")
        wait_until(lambda: "held=1" in holder.output(), 30, 0.05, "the file held")
        proc, win = self.start_keyboard()
        with open(release, "w"):
            pass
        wait_until(lambda: "released=1" in holder.output(), 30, 0.05, "the file let go")

        self.keep(win, SECOND, "the")
        wait_until(lambda: self.holds(SECOND), 30, 0.1, "the second word saved")
        self.assertTrue(self.holds(FIRST), "the file was written over without the word it held")
        self.close(proc)

        proc, win = self.start_keyboard()
        self.assert_left_alone(win, FIRST)
        self.assert_left_alone(win, SECOND)
        self.assertFalse([n for n in os.listdir(self.h.learned_folder()) if ".aside" in n],
                         "a held file was taken for a damaged one")

    def test_a_second_start_shows_the_running_keyboard_and_both_runs_words_stay(self):
        proc, win = self.open()
        self.keep(win, FIRST, "hello")
        wait_until(lambda: self.holds(FIRST), 30, 0.1, "the first word saved")

        # Hidden, then started again: the running one shows, the new one ends.
        self.assertEqual(self.h.probe("hide", "Quillpane").get("visible"), 0)
        second = self.h.start(self.h.exe, name="Quillpane-again")
        self.assertEqual(second.wait_exit(30), 0)
        wait_until(lambda: (self.h.find_window("Quillpane", "Quillpane") or {}).get("visible") == 1, 30, 0.05,
                   "the running keyboard shown again")
        self.assertEqual(self.h.probe("count", "Quillpane").get("count"), 1)
        self.assertTrue(proc.running())

        # The first run goes on learning, ends, and a new run learns on top.
        win = self.h.find_window("Quillpane", "Quillpane")
        self.target_in_front()
        self.keep(win, SECOND, "the")
        wait_until(lambda: self.holds(SECOND), 30, 0.1, "the second word saved")
        self.close(proc)
        proc, win = self.start_keyboard()
        self.assert_left_alone(win, FIRST)
        self.assert_left_alone(win, SECOND)
        self.close(proc)

    def test_no_set_aside_name_left_is_told_and_forget_clears_the_copies(self):
        folder = self.h.learned_folder()
        os.makedirs(folder, exist_ok=True)
        copies = ["learned_en.aside%d.qpl" % n for n in range(1, 10)] + ["learned_en.qpl.tmp"]
        for name in copies:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"old")
        with open(self.path(), "wb") as f:
            f.write(b"bad")
        proc, win = self.open()
        notice = Layout(lang=1, notice=True)
        self.assertEqual(win["clienth"], notice.height, "no notice above the keys")
        self.h.screenshot(os.path.join(self.h.workdir, "notice.png"))
        self.assertEqual(self.read(), b"bad")

        # Forget is on the settings row's second page.
        self.h.click(win, *notice.button("⚙"))
        first = Layout(lang=1, view="settings", notice=True)
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["clienth"] == first.height, 30, 0.05,
                   "the settings row")
        self.h.click(win, *first.center("More"))
        settings = Layout(lang=1, view="settings2", notice=True)
        self.h.clicks(win, [settings.center("Forget"), settings.center("Forget")])
        wait_until(lambda: not [n for n in copies if os.path.exists(os.path.join(folder, n))], 30, 0.05,
                   "the old copies deleted")
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["clienth"] == Layout(lang=1, view="settings2").height,
                   30, 0.05, "the notice gone")
        wait_until(lambda: (self.read() or b"").startswith(b"QPLW"), 30, 0.05, "the file written anew")
        self.close(proc)
