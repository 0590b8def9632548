"""The display's scale and the window's place: on a 144-DPI display the
keyboard opens half as large again at its own scale 1.0 and types where its
keys are drawn, and a position saved off the screen opens the whole window on
it."""

from harness import APP_KEY, SCREEN_H, SCREEN_W, E2ETest, wait_until
from layout import Layout


class DisplayScale(E2ETest):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.h.set_dpi, None)  # the next class shares the prefix

    def start(self, dpi, registry=None):
        self.h.set_dpi(None if dpi == 96 else dpi)
        self.h.reg_delete_key(APP_KEY)
        if registry:
            self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in registry.items()})
        return self.h.start_quillpane()

    def assert_on_screen(self, win, work=None):
        box = (win["left"], win["top"], win["right"], win["bottom"])
        self.assertTrue(win["left"] >= 0 and win["top"] >= 0 and win["right"] <= SCREEN_W
                        and win["bottom"] <= SCREEN_H, "window %r is not wholly on the screen" % (box,))
        if work:
            self.assertTrue(win["right"] <= work["right"] and win["bottom"] <= work["bottom"],
                            "window %r is not wholly on the work area %r" % (box, work))

    def test_opens_at_the_displays_scale_times_its_own(self):
        for dpi, width, height in ((96, 720, 416), (144, 1080, 624)):
            with self.subTest(dpi=dpi):
                self.h.reset()
                proc, win = self.start(dpi)
                self.assertEqual((win["clientw"], win["clienth"]), (width, height))
                lay = Layout(dpi=dpi)
                self.assertEqual((lay.width, lay.height), (width, height))
                self.assert_on_screen(win)

    def test_keys_type_where_they_are_drawn_at_144_dpi(self):
        t = self.h.start_target()
        self.start(144, {"Autocorrect": 0})
        win = self.h.find_window("Quillpane", "Quillpane")
        m = t.mark()
        self.h.clicks(win, Layout(dpi=144).points("q", "p", "Space"))
        t.wait_log(r"^CHAR ch=0x0020", start=m)
        self.assertEqual(t.text(m), "qp ")

    def test_the_own_scale_is_saved_as_it_was(self):
        proc, win = self.start(144, {"Scale": 120})
        self.assertEqual(win["clientw"], 1296)  # 720 x 1.2 x 1.5
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        self.assertEqual(self.h.reg_export(APP_KEY).get("Scale"), ("REG_DWORD", 120))

    def test_a_position_saved_off_screen_opens_the_whole_window_on_it(self):
        for dpi in (96, 144):
            for x, y in ((5000, 5000), (-3000, 300), (600, -900)):
                with self.subTest(dpi=dpi, x=x, y=y):
                    self.h.reset()
                    proc, win = self.start(dpi, {"X": x, "Y": y})
                    self.assert_on_screen(win)
                    # Moved no further than onto the screen: the edge it went past.
                    if x > 0:
                        self.assertEqual(win["right"], SCREEN_W)
                    if x < 0:
                        self.assertEqual(win["left"], 0)
                    if y < 0:
                        self.assertEqual(win["top"], 0)

    def grown_past(self, width):
        """The keyboard once its window is wider than width."""
        return wait_until(lambda: (lambda w: w if w and w["clientw"] > width else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="the window wider than %d" % width)

    def test_the_window_stays_on_the_screen_as_it_grows(self):
        # Five A+ from the default place at 96 DPI: 1080 x 705, moved onto the screen.
        proc, win = self.start(96)
        self.h.click(win, *Layout().button("⚙"))
        settings_h = Layout(view="settings").height
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["clienth"] == settings_h,
                   20, what="the settings row")
        # The scale adds up in steps of 0.1 in 32-bit floats, so a step's size may differ by a pixel from
        # the layout's at that scale: the A+ key is looked up at the nearest one.
        for step in range(5):
            lay = Layout(view="settings", scale=1.0 + step / 10)
            self.h.click(win, *lay.center("A+"))
            win = self.grown_past(win["clientw"])
            self.assert_on_screen(win, self.h.probe("workarea"))
        self.assertEqual(win["clientw"], 1080)
        # Moved no further than needed: onto the right edge and the taskbar's top.
        work = self.h.probe("workarea")
        self.assertEqual((win["right"], win["bottom"]), (work["right"], work["bottom"]))
        # The new place is the saved one.
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        saved = self.h.reg_export(APP_KEY)
        self.assertEqual((saved["X"][1], saved["Y"][1]), (win["left"], win["top"]))

        # At 144 DPI (the display's scale 1.5) the settings row still leaves the Space row on it.
        self.h.reset()
        proc, win = self.start(144)
        self.h.click(win, *Layout(dpi=144).button("⚙"))
        settings_h = Layout(view="settings", dpi=144).height
        win = wait_until(lambda: (lambda w: w if w["clienth"] == settings_h else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="the settings row")
        self.assert_on_screen(win, self.h.probe("workarea"))
