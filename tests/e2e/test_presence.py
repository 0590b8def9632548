"""How the keyboard comes and goes under Wine: its notification-area icon
hides and shows it, the toolbar's ▾ hides it with nothing held down at the
target, and the hotkey (Ctrl+Win+K by default) shows and hides it."""

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout

HOOK = 0x8100
TYPED_LENGTH = 5


class Presence(E2ETest):
    lay = None

    def setUp(self):
        super().setUp()
        if Presence.lay is None:
            Presence.lay = Layout()

    def open(self, registry=None):
        t = self.h.start_target()
        self.h.reg_delete_key(APP_KEY)
        if registry:
            self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in registry.items()})
        proc, win = self.h.start_quillpane()
        return t, proc, win

    def visible(self):
        w = self.h.find_window("Quillpane", "Quillpane")
        return bool(w and w.get("visible"))

    def wait_shown(self, shown, what):
        wait_until(lambda: self.visible() == shown, 20, what=what)
        # Answering a message: the hide or show has been carried out in full.
        wait_until(lambda: self.h.probe("send", "Quillpane", HOOK, TYPED_LENGTH, 0, check=False) is not None, 20,
                   what="the keyboard answering")

    def tray_icon_point(self):
        """The keyboard's icon: the only one, at the right end of Wine's taskbar."""
        bar = wait_until(lambda: self.h.find_window("Shell_TrayWnd"), 20, what="the notification area")
        return bar["right"] - 10, (bar["top"] + bar["bottom"]) // 2

    def click_root(self, x, y):
        self.h.xdotool("mousemove", x, y, "mousedown", 1, "mouseup", 1)

    def test_the_tray_icon_hides_the_keyboard_and_shows_it_again(self):
        t, proc, win = self.open()
        x, y = self.tray_icon_point()
        self.click_root(x, y)
        self.wait_shown(False, "the keyboard hidden by the icon")
        self.click_root(x, y)
        self.wait_shown(True, "the keyboard shown by the icon")
        # It types as before, where it was.
        win = self.h.find_window("Quillpane", "Quillpane")
        m = t.mark()
        self.h.clicks(win, self.lay.text_points("q"))
        t.wait_log(r"^CHAR ch=0x0071", start=m)
        self.assertTrue(proc.running())

    def test_hiding_with_shift_latched_leaves_no_key_down(self):
        t, proc, win = self.open()
        m = t.mark()
        self.h.click(win, *self.lay.center("Shift"))
        t.wait_log(r"^KEYDOWN vk=0x10 ", start=m)  # latched: held at the target
        self.h.click(win, *self.lay.button("▾"))
        self.wait_shown(False, "the keyboard hidden by its button")
        self.assertEqual(t.held_modifiers(), [])
        self.assertTrue(proc.running())
        # Shown again, the Shift is off: a letter comes in lower case.
        self.click_root(*self.tray_icon_point())
        self.wait_shown(True, "the keyboard shown by the icon")
        win = self.h.find_window("Quillpane", "Quillpane")
        m = t.mark()
        self.h.clicks(win, self.lay.text_points("q"))
        t.wait_log(r"^CHAR ch=0x0071", start=m)
        self.assertEqual(t.held_modifiers(), [])

    def test_the_hotkey_hides_and_shows_the_keyboard(self):
        t, proc, win = self.open()
        self.h.key("ctrl+super+k")
        self.wait_shown(False, "the keyboard hidden by Ctrl+Win+K")
        self.h.key("ctrl+super+k")
        self.wait_shown(True, "the keyboard shown by Ctrl+Win+K")
        # Another combination from the settings key, in the slots' format (mask << 8 | key).
        self.h.reset()
        t, proc, win = self.open({"HotKey": (0x2 | 0x4) << 8 | 0x51})  # Ctrl+Alt+Q
        self.h.key("ctrl+alt+q")
        self.wait_shown(False, "the keyboard hidden by Ctrl+Alt+Q")
        self.h.key("ctrl+alt+q")
        self.wait_shown(True, "the keyboard shown by Ctrl+Alt+Q")

    def test_a_second_start_shows_the_keyboard_hidden_to_the_icon(self):
        t, proc, win = self.open()
        self.h.click(win, *self.lay.button("▾"))
        self.wait_shown(False, "the keyboard hidden by its button")
        second = self.h.start(self.h.exe, name="Quillpane-again")
        self.assertEqual(second.wait_exit(30), 0)
        self.wait_shown(True, "the hidden keyboard shown by a second start")
        # Shown in full: the icon's next click hides it, not shows it again.
        self.click_root(*self.tray_icon_point())
        self.wait_shown(False, "the keyboard hidden by the icon")
        self.assertTrue(proc.running())

    def test_close_still_ends_the_program(self):
        t, proc, win = self.open()
        self.h.click(win, *self.lay.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)


if __name__ == "__main__":
    import unittest
    unittest.main()
