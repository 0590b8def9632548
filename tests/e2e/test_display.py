"""The display's scale and the window's place: on a 144-DPI display the
keyboard opens half as large again at its own scale 1.0 and types where its
keys are drawn, and a position saved off the screen opens the whole window on
it."""

from harness import APP_KEY, SCREEN_H, SCREEN_W, E2ETest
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

    def assert_on_screen(self, win):
        box = (win["left"], win["top"], win["right"], win["bottom"])
        self.assertTrue(win["left"] >= 0 and win["top"] >= 0 and win["right"] <= SCREEN_W
                        and win["bottom"] <= SCREEN_H, "window %r is not wholly on the screen" % (box,))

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
