"""What the keyboard says on its keys, seen through the real program: the
questions it asks before it acts, the prompts and tiles in the keys' own text
size at 96 and 144 DPI, and an empty history that says so. Each test leaves a
picture for the README once the keyboard's paint has settled."""

import os
import subprocess

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout

SHOTS = os.path.join(REPO, "docs", "screenshots")
SLOT_KEY = 12
MAIN_HEIGHT, ROW = 416, 54


class Finish(E2ETest):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.h.set_dpi, None)  # the next class shares the prefix

    def window(self):
        return self.h.find_window("Quillpane", "Quillpane")

    def open(self, dpi=96, values=None):
        """The keyboard with its defaults (capitals on), and an application in
        front in the top left corner, clear of the keyboard at 144 DPI too."""
        self.h.set_dpi(None if dpi == 96 else dpi)
        self.h.reg_delete_key(APP_KEY)
        if values:
            self.h.reg_set(APP_KEY, values)
        self.h.start_target(x=0, y=0, w=180, h=80)
        _, win = self.h.start_quillpane(auto_caps=True)
        return win

    def names(self):
        """The names of the keyboard's buttons, as a screen reader reads them."""
        r = self.h._run(["wine", os.path.join(self.h.tools, "access.exe"), "list"], timeout=60, check=False)
        return [l.split(" name=", 1)[1] for l in r.stdout.decode("utf-8", "replace").splitlines()
                if l.startswith("child ") and " name=" in l]

    def wait_height(self, want, what):
        wait_until(lambda: (lambda w: w and w["bottom"] - w["top"] == want)(self.window()), 20, what=what)

    def settled_shot(self, name):
        """Saves the keyboard window once two screenshots in a row agree."""
        os.makedirs(SHOTS, exist_ok=True)
        win = self.window()
        crop = "%dx%d+%d+%d" % (win["right"] - win["left"], win["bottom"] - win["top"], win["left"], win["top"])
        last = [None]

        def settled():
            full = self.h.screenshot(os.path.join(self.h.workdir, "shot.png"))
            pixels = subprocess.run(["convert", full, "-crop", crop, "+repage", "rgb:-"], check=True,
                                    capture_output=True).stdout
            same, last[0] = pixels == last[0], pixels
            return full if same else None

        full = wait_until(settled, 20, 0.1, "a settled picture of %s" % name)
        subprocess.run(["convert", full, "-crop", crop, "+repage", "-strip", os.path.join(SHOTS, name)], check=True)

    def test_the_name_prompt_shows_what_was_recorded(self):
        win = self.open()
        main, panel, recording = Layout(), Layout(view="shortcuts"), Layout(recording=0)
        self.h.click(win, *main.button("SC"))
        slot = [k for k in panel.keys_of_kind(SLOT_KEY) if k["value"] == 0][0]
        self.h.click(win, *Layout._mid(slot["rect"]))
        self.wait_height(MAIN_HEIGHT + ROW, "the recording banner")
        self.h.clicks(win, recording.points("Ctrl", "Shift", "T", "Shift", "R", "Shift", "E", "O", "P", "E", "N"))
        self.settled_shot("name-prompt.png")
        self.h.click(win, *recording.center("Enter"))
        wait_until(lambda: (self.h.reg_export(APP_KEY) or {}).get("SC0N") == ("REG_SZ", "Reopen"), 20,
                   what="the slot saved")

    def test_an_empty_history_says_so(self):
        win = self.open()
        self.h.click(win, *Layout().button("Clip"))
        wait_until(lambda: "empty" in self.names(), 30, 0.1, "the empty history named")
        self.settled_shot("clipboard-empty.png")

    def test_under_hover_typing_close_asks_on_itself(self):
        win = self.open(values={"HoverMs": ("REG_DWORD", 500)})
        self.h.pointer(win, ("move", *Layout().button("✕")))
        wait_until(lambda: "Sure?" in self.names(), 30, 0.1, "the close button asking")
        self.settled_shot("close-sure.png")
        self.assertIsNotNone(self.window())

    def test_panel_text_at_144_dpi_is_the_keys_text(self):
        values = {"SC0M": ("REG_DWORD", 3), "SC0V": ("REG_DWORD", 0x54), "SC0N": ("REG_SZ", "Reopen"),
                  "SC1M": ("REG_DWORD", 2), "SC1V": ("REG_DWORD", 0x5A), "SC1N": ("REG_SZ", "C+Z")}
        win = self.open(144, values)
        lay = Layout(dpi=144)
        self.h.click(win, *lay.button("SC"))
        self.wait_height(Layout(view="shortcuts", dpi=144).height, "the shortcut panel at 144 DPI")
        self.settled_shot("shortcuts-144.png")
        self.h.click(win, *Layout(view="shortcuts", dpi=144).center("Keys"))
        self.h.click(win, *lay.button("★"))
        self.wait_height(Layout(view="quick", dpi=144).height, "the quick-action row at 144 DPI")
        self.settled_shot("quick-row-144.png")


if __name__ == "__main__":
    import unittest
    unittest.main()
