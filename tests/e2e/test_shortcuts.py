"""Shortcut slots on the real keyboard: a combination recorded by clicking the
keys, named and saved, is back from the registry after a restart, is sent to
the application from the panel and, once pinned, from the pin bar."""

import os
import subprocess

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout

SHOTS = os.path.join(REPO, "docs", "screenshots")
BANNER, SLOT_KEY = 13, 12
MAIN_HEIGHT, PANEL_HEIGHT, ROW = 416, 200, 54

# Ctrl+Shift+T as the target sees it: modifiers down in order, the key, then
# the modifiers up in reverse.
CTRL_SHIFT_T = ["KEYDOWN vk=0x11 ext=0", "KEYDOWN vk=0x10 ext=0", "KEYDOWN vk=0x54 ext=0",
                "KEYUP vk=0x54 ext=0", "KEYUP vk=0x10 ext=0", "KEYUP vk=0x11 ext=0"]


class Shortcuts(E2ETest):
    def window(self):
        return self.h.find_window("Quillpane", "Quillpane")

    def wait_height(self, want, what):
        wait_until(lambda: (self.window() or {}).get("bottom", 0) - (self.window() or {}).get("top", 0) == want,
                   20, what=what)

    def slot_point(self, panel, slot):
        for k in panel.keys_of_kind(SLOT_KEY):
            if k["value"] == slot:
                return Layout._mid(k["rect"])
        raise KeyError("no slot key %d" % slot)

    def combination(self, t, start):
        t.wait_log(r"^KEYUP vk=0x11 ", start=start)
        return [e for e in t.events(start) if e.startswith("KEY")]

    def picture(self, win):
        """The keyboard window's pixels, raw, from one screenshot."""
        full = self.h.screenshot(os.path.join(self.h.workdir, "shot.png"))
        crop = "%dx%d+%d+%d" % (win["right"] - win["left"], win["bottom"] - win["top"], win["left"], win["top"])
        return subprocess.run(["convert", full, "-crop", crop, "+repage", "rgb:-"], check=True,
                              capture_output=True).stdout, full, crop

    def settled_shot(self, name):
        """Saves the keyboard window once two screenshots in a row agree, so
        the picture shows the finished repaint."""
        os.makedirs(SHOTS, exist_ok=True)
        win = self.window()
        last = [None]

        def settled():
            pixels, full, crop = self.picture(win)
            same = pixels == last[0]
            last[0] = pixels
            return (full, crop) if same else None

        full, crop = wait_until(settled, 20, 0.1, "a settled picture of the keyboard")
        subprocess.run(["convert", full, "-crop", crop, "+repage", "-strip", os.path.join(SHOTS, name)],
                       check=True)

    def test_recorded_slot_survives_a_restart_and_is_sent_from_panel_and_pin_bar(self):
        self.h.reg_delete_key(APP_KEY)
        t = self.h.start_target()
        proc, win = self.h.start_quillpane(auto_caps=True)  # the defaults, as the pictures show them
        main, panel, recording = Layout(), Layout(view="shortcuts"), Layout(recording=0)
        self.assertEqual(win["bottom"] - win["top"], MAIN_HEIGHT)

        # Slot 1: Ctrl, Shift, T, the name "Reopen" (the Shift latch stays
        # until it is tapped again), Enter.
        self.h.click(win, *main.button("SC"))
        self.wait_height(PANEL_HEIGHT, "shortcut panel")
        start = t.mark()
        self.h.click(win, *self.slot_point(panel, 0))
        self.wait_height(MAIN_HEIGHT + ROW, "main keys with the recording banner")
        self.h.clicks(win, recording.points("Ctrl", "Shift", "T", "Shift", "R", "Shift", "E", "O", "P", "E", "N",
                                            "Enter"))
        self.wait_height(PANEL_HEIGHT, "panel back after saving")

        # Slot 2: Ctrl+Z with an empty name, for a plain slot beside the pinned one.
        self.h.click(win, *self.slot_point(panel, 1))
        self.wait_height(MAIN_HEIGHT + ROW, "recording slot 2")
        self.h.clicks(win, recording.points("Ctrl", "Z", "Enter"))
        self.wait_height(PANEL_HEIGHT, "panel back after the second slot")
        self.assertEqual(t.events(start), [], "nothing reaches the application while recording")

        self.h.click(win, *panel.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)
        values = self.h.reg_export(APP_KEY)
        self.assertEqual(values.get("SC0M"), ("REG_DWORD", 3))
        self.assertEqual(values.get("SC0V"), ("REG_DWORD", 0x54))
        self.assertEqual(values.get("SC0N"), ("REG_SZ", "Reopen"))
        self.assertEqual(values.get("SC0S"), ("REG_DWORD", 0))
        self.assertEqual(values.get("SC1M"), ("REG_DWORD", 2))
        self.assertEqual(values.get("SC1V"), ("REG_DWORD", 0x5A))
        self.assertEqual(values.get("SC1N"), ("REG_SZ", "C+Z"))
        self.assertEqual(values.get("SC2V"), ("REG_DWORD", 0))

        # A new start reads the slots back: slot 1 sends at once, not recording.
        proc, win = self.h.start_quillpane(auto_caps=True)  # the defaults, as the pictures show them
        self.h.click(win, *main.button("SC"))
        self.wait_height(PANEL_HEIGHT, "shortcut panel after the restart")
        start = t.mark()
        self.h.click(win, *self.slot_point(panel, 0))
        self.assertEqual(self.combination(t, start), CTRL_SHIFT_T)
        self.assertEqual(self.window()["bottom"] - self.window()["top"], PANEL_HEIGHT, "the panel stays open")

        # Pin it with the star, leave pin mode, and look at the panel.
        self.h.clicks(win, [panel.center("★"), self.slot_point(panel, 0), panel.center("★")])
        wait_until(lambda: (self.h.reg_export(APP_KEY) or {}).get("SC0S") == ("REG_DWORD", 1), 20,
                   what="the pin saved")
        self.settled_shot("shortcuts.png")

        # The main view gains the pin bar: one pinned slot fills the first row.
        self.h.click(win, *panel.center("Keys"))
        self.wait_height(MAIN_HEIGHT + ROW, "main keys with the pin bar")
        self.settled_shot("pinbar.png")
        l, top, r, b = recording.keys_of_kind(BANNER)[0]["rect"]
        start = t.mark()
        self.h.click(win, (l + r) // 2, (top + b) // 2)
        self.assertEqual(self.combination(t, start), CTRL_SHIFT_T)

        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)


if __name__ == "__main__":
    import unittest
    unittest.main()
