"""Password fields under Wine: what is typed into one is never corrected,
never recorded and never painted in the suggestion row."""

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout
from screen import count, near, pixels

HOOK = 0x8100
TYPED_LENGTH, HAS_SUGGESTION, TIME_PASSWORD_CHECKS, PRIVATE_TYPING = 5, 6, 7, 8
SUGGESTION = 8             # the key kind of the suggestion row
LATCHED = (76, 194, 255)   # a latched modifier's face




def is_text(p):
    """Anything brighter than the dark faces and background: a label, white or red."""
    return max(p) > 100


def is_red(p):
    return p[0] > 150 and p[0] - p[1] > 60 and p[0] - p[2] > 60


class Privacy(E2ETest):
    def open(self, password):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", 1)})
        t = self.h.start_target(password=password)
        self.h.start_quillpane()
        # A click before the window is shown and answering may land on the desktop.
        def shown():
            w = self.h.find_window("Quillpane", "Quillpane")
            return w if w and w.get("visible") and self.hook(TYPED_LENGTH) is not None else None
        return t, wait_until(shown, 60, 0.1, "the keyboard ready"), Layout(lang=1)

    def hook(self, command, argument=0):
        r = self.h.probe("send", "Quillpane", HOOK, command, argument, check=False)
        return None if r is None else r.get("result")

    def screen_rect(self, win, rect):
        l, t, r, b = rect
        return l + win["clientx"], t + win["clienty"], r + win["clientx"], b + win["clienty"]

    def test_teh_is_corrected_in_a_normal_field_and_typed_exactly_in_a_password_field(self):
        for password, want in ((True, "teh "), (False, "the ")):
            with self.subTest(password=password):
                self.h.reset()
                t, win, lay = self.open(password)
                self.h.clicks(win, lay.text_points("teh "))
                # A correction is typed before the space, so the space comes last.
                t.wait_log(r"^CHAR ch=0x0020")
                self.assertEqual(t.text(), want)
                self.assertEqual(self.hook(PRIVATE_TYPING), int(password))

    def test_an_unknown_word_is_red_in_a_normal_field_and_nothing_shows_in_a_password_field(self):
        for password in (False, True):
            with self.subTest(password=password):
                self.h.reset()
                t, win, lay = self.open(password)
                self.h.clicks(win, lay.text_points("xqz"))
                wait_until(lambda: t.text() == "xqz", 30, what="xqz typed")
                self.assertEqual(self.hook(TYPED_LENGTH), 0 if password else 3)
                self.assertEqual(self.hook(HAS_SUGGESTION), 0)
                # Latching Shift repaints its key after the suggestion row was
                # invalidated, so a frame that shows it latched shows the row too.
                self.h.click(win, *lay.center("Shift"))
                shift = self.screen_rect(win, lay.key("Shift")["rect"])
                shot = wait_until(lambda: (lambda s: s if count(pixels(s, shift), near(LATCHED)) * 3 >
                                           len(pixels(s, shift)) else None)(self.h.screenshot()),
                                  30, 0.1, "Shift drawn latched")
                row = pixels(shot, self.screen_rect(win, lay.keys_of_kind(SUGGESTION)[0]["rect"]))
                if password:
                    self.assertEqual(count(row, is_text), 0, "the first suggestion key shows something")
                else:
                    self.assertGreater(count(row, is_red), 10, "the unknown word is not shown in red")

    def test_double_tapped_backspace_in_a_password_field_deletes_one_character(self):
        t, win, lay = self.open(True)
        self.h.clicks(win, lay.text_points("abc"))
        wait_until(lambda: t.text() == "abc", 30, what="abc typed")
        start = t.mark()
        self.h.clicks(win, [lay.center("Back"), lay.center("Back")])
        t.wait_log(r"^KEYUP vk=0x08 ", start=t.wait_log(r"^KEYUP vk=0x08 ", start=start)[0] + 1)
        # No Ctrl+Backspace, which the edit would take as a character or a word.
        self.assertNotIn("KEYDOWN vk=0x11 ext=0", t.events(start))
        self.assertEqual(t.text(), "a")

    def test_into_a_password_field_and_back_out_in_one_run(self):
        """A suggestion made before the focus moved into the field types
        nothing there; what is typed in the field is kept exactly and
        recorded nowhere; back outside, prediction and correction return."""
        t, win, lay = self.open(True)

        def focus_field(password):
            start = t.mark()
            self.h.probe("send", "QPTarget", 0x8001, int(password), 0)
            t.wait_log(r"^FOCUS password=%d" % int(password), start=start)

        focus_field(False)
        self.h.clicks(win, lay.text_points("hel"))
        wait_until(lambda: self.hook(HAS_SUGGESTION) == 1, 30, what="a suggestion for hel")
        self.assertEqual(self.hook(PRIVATE_TYPING), 0)

        focus_field(True)
        start = t.mark()
        self.h.clicks(win, [lay.keys_of_kind(SUGGESTION)[0]["rect"][:2]] + lay.text_points("teh "))
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), "teh ")  # no Backspaces, no "hello", no correction
        self.assertEqual(self.hook(PRIVATE_TYPING), 1)
        self.assertEqual(self.hook(TYPED_LENGTH), 0)
        self.assertEqual(self.hook(HAS_SUGGESTION), 0)

        focus_field(False)
        start = t.mark()
        self.h.clicks(win, lay.text_points("teh "))
        t.wait_log(r"^CHAR ch=0x0020", start=start)
        self.assertEqual(t.text(start), "the ")
        self.assertEqual(self.hook(PRIVATE_TYPING), 0)

    def test_a_hung_target_costs_the_password_check_no_more_than_a_few_milliseconds(self):
        """The question to UI Automation waits on the target; a stroke waits
        for it only briefly, once per focus change."""
        import os
        t, win, lay = self.open(False)
        start = t.mark()
        hang = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["send", "QPTarget", 0x8002, 6000, 0],
                            name="hang")
        t.wait_log(r"^HANG ", start=start)
        self.h.clicks(win, lay.text_points("a"))  # a stroke while the target is hung
        checks = 50
        ms = self.hook(TIME_PASSWORD_CHECKS, checks)
        print("\n    %d password checks against a hung target: %s ms; private while it hangs: %s"
              % (checks, ms, self.hook(PRIVATE_TYPING)), flush=True)
        self.assertIsNotNone(ms)
        self.assertLessEqual(ms, 5 * checks // 10 + 20)
        t.wait_log(r"^AWAKE", start=start, timeout=30)
        hang.wait_exit(30)
