"""The clipboard history seen from outside: copies made by other programs
(a Windows one and an X one) become tiles, a pressed tile goes back on the
clipboard and is pasted into the application in front with Ctrl+V, and a copy
that its program marks as private never enters the history."""

import os
import struct
import subprocess

from harness import REPO, E2ETest, wait_log, wait_until, winpath
from layout import Layout

SHOTS = os.path.join(REPO, "docs", "screenshots")
CLIP_TILE = 9
ACCENT = (0x00, 0x78, 0xD4)      # the PIN badge
PICTURE = (200, 30, 160)         # the colour of the copied picture
FAILED = (0xA8, 0x2A, 0x2A)      # the face of a tile whose paste failed


def bmp_file(width, height, rgb):
    """A 24-bit bottom-up .bmp of one colour, as an X program offers image/bmp."""
    stride = (width * 3 + 3) // 4 * 4
    row = bytes((rgb[2], rgb[1], rgb[0])) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


class ClipboardHistory(E2ETest):
    def open_panel(self):
        """Target in front, keyboard started on a clean registry, clipboard panel open."""
        t = self.h.start_target()
        self.h.clip_set_text("start")  # an owner of the clipboard that is not the keyboard's
        proc, win = self.h.start_quillpane(clean_registry=True)
        main, panel = Layout(), Layout(view="clip")
        self.h.click(win, *main.button("Clip"))
        win = wait_until(lambda: self._window_of_height(panel.height), 20, what="clipboard panel")
        self.tiles = sorted(panel.keys_of_kind(CLIP_TILE), key=lambda k: k["value"])
        self.panel = panel
        return t, win

    def _window_of_height(self, height):
        w = self.h.find_window("Quillpane", "Quillpane")
        return w if w and w["bottom"] - w["top"] == height else None

    def tile(self, k):
        l, t, r, b = self.tiles[k]["rect"]
        return (l + r) // 2, (t + b) // 2

    def copied(self, t, action):
        """Runs a copy and waits until the clipboard's change has been announced
        to the listeners; the keyboard's own notice is then queued before any
        later click."""
        start = t.mark()
        action()
        t.wait_log(r"^CLIPBOARD$", start=start)

    def press_tile(self, t, win, k):
        """Presses tile k and waits for the Ctrl+V that it sends to the target."""
        start = t.mark()
        self.h.click(win, *self.tile(k))
        t.wait_log(r"^KEYUP vk=0x11 ", start=start)
        events = t.events(start)
        self.assertIn("KEYDOWN vk=0x11 ext=0", events)
        self.assertIn("KEYDOWN vk=0x56 ext=0", events)
        self.assertLess(events.index("KEYDOWN vk=0x11 ext=0"), events.index("KEYDOWN vk=0x56 ext=0"))

    def wait_clip_text(self, text):
        try:
            wait_until(lambda: self.h.clip_get_text() == text, 20, what="clipboard text %r" % text)
        except TimeoutError:
            self.fail("clipboard holds %r, expected %r" % (self.h.clip_get_text(), text))

    def pixel(self, win, x, y):
        """The colour on screen at a client point of win."""
        shot = self.h.screenshot(os.path.join(self.h.workdir, "pixel.png"))
        out = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (win["clientx"] + x, win["clienty"] + y),
                              "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        return tuple(out[:3])

    def wait_pixel(self, win, x, y, rgb, what):
        near = lambda: all(abs(a - b) <= 8 for a, b in zip(self.pixel(win, x, y), rgb))
        wait_until(near, 20, 0.2, what)

    def x_copy_picture(self, t):
        self.copied(t, lambda: self.h.x_copy(bmp_file(64, 40, PICTURE), "image/bmp"))
        wait_until(lambda: "8" in self.h.clip_formats(), 20, what="CF_DIB from the X side")

    # ------------------------------------------------------------- tests

    def test_copies_from_both_sides_become_tiles_that_paste_back(self):
        t, win = self.open_panel()
        self.copied(t, lambda: self.h.clip_set_text("first, from Windows"))
        self.copied(t, lambda: self.h.x_copy("second, from X"))
        self.wait_clip_text("second, from X")

        # Tile 1 holds the older copy: pressing it puts it back and pastes it.
        self.press_tile(t, win, 1)
        self.wait_clip_text("first, from Windows")
        # The paste moved it up, so the copy from X is now on tile 1.
        self.press_tile(t, win, 1)
        self.wait_clip_text("second, from X")

    def test_a_picture_from_x_is_a_picture_tile_and_pastes_as_a_dib(self):
        t, win = self.open_panel()
        self.x_copy_picture(t)
        self.copied(t, lambda: self.h.clip_set_text("after the picture"))
        top = self.tiles[1]["rect"][1]
        self.wait_pixel(win, 20, top + 25, PICTURE, "thumbnail on tile 1")

        self.press_tile(t, win, 1)
        info = wait_until(lambda: self.h.probe("dibinfo"), 20, what="a CF_DIB on the clipboard")
        self.assertEqual((info["width"], info["height"], info["bits"]), (64, 40, 32))
        self.assertNotIn("13", self.h.clip_formats())  # the text is gone: the picture was put back

    def test_a_paste_while_another_program_holds_the_clipboard_sends_no_ctrl_v(self):
        t, win = self.open_panel()
        self.copied(t, lambda: self.h.clip_set_text("to paste"))
        self.copied(t, lambda: self.h.clip_set_text("on the clipboard"))
        release = os.path.join(self.h.workdir, "release-clipboard")
        if os.path.exists(release):
            os.remove(release)
        holder = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["holdclip", 120000, winpath(release)],
                              name="holdclip")
        wait_log(holder.out_path, r"^held=1", 30)

        start = t.mark()
        self.h.click(win, *self.tile(1))
        l, top, r, b = self.tiles[1]["rect"]
        self.wait_pixel(win, r - 20, (top + b) // 2, FAILED, "the failure on tile 1")
        self.assertTrue(holder.running(), "the clipboard was let go before the paste gave up")
        with open(release, "w"):
            pass
        wait_log(holder.out_path, r"^released=1", 30)
        self.assertEqual(self.h.clip_get_text(), "on the clipboard")

        # With the clipboard free the same tile pastes: its Ctrl+V is the only
        # one since the first press, the failed paste sent none.
        self.press_tile(t, win, 1)
        self.wait_clip_text("to paste")
        self.assertEqual([e for e in t.events(start) if e.startswith("KEYDOWN vk=0x56 ")], ["KEYDOWN vk=0x56 ext=0"])

    def test_a_copy_marked_private_stays_out(self):
        t, win = self.open_panel()
        self.copied(t, lambda: self.h.clip_set_text("visible"))
        self.copied(t, lambda: self.h.probe("setmarked", "secret one", "ExcludeClipboardContentFromMonitorProcessing"))
        self.copied(t, lambda: self.h.probe("setmarked", "secret two", "CanIncludeInClipboardHistory", 0))
        self.copied(t, lambda: self.h.probe("setmarked", "secret three", "Clipboard Viewer Ignore"))
        self.press_tile(t, win, 0)
        self.wait_clip_text("visible")

        # A copy that allows the history is kept like any other.
        self.copied(t, lambda: self.h.probe("setmarked", "allowed", "CanIncludeInClipboardHistory", 1))
        self.copied(t, lambda: self.h.clip_set_text("later"))
        self.press_tile(t, win, 1)
        self.wait_clip_text("allowed")
        # Kept from other devices only: the system's own history keeps it, and so does this one.
        self.copied(t, lambda: self.h.probe("setmarked", "not synced", "CanUploadToCloudClipboard", 0))
        self.copied(t, lambda: self.h.clip_set_text("last"))
        self.press_tile(t, win, 1)
        self.wait_clip_text("not synced")

    def test_screenshot_of_the_panel_with_a_pin_a_picture_and_a_long_text(self):
        t, win = self.open_panel()
        self.copied(t, lambda: self.h.clip_set_text("Meeting notes: room 4B at 10:30"))
        # Pin it while it is the newest entry, then leave pin mode.
        pin = self.panel.center("Pin")
        self.h.clicks(win, [pin, self.tile(0), pin])
        l, top, r, _ = self.tiles[0]["rect"]
        self.wait_pixel(win, r - 4 - 27, top + 10, ACCENT, "PIN badge on tile 0")
        # One X copy may be announced twice under Wine, and each announcement
        # is a new picture: the picture may fill tiles 2 and 3.
        self.x_copy_picture(t)
        self.copied(t, lambda: self.h.clip_set_text(
            "A longer text that was copied from a document, far too long to fit on one tile of the panel"))
        self.wait_pixel(win, 20, self.tiles[2]["rect"][1] + 25, PICTURE, "thumbnail on tile 2")

        os.makedirs(SHOTS, exist_ok=True)
        w = self.h.find_window("Quillpane", "Quillpane")
        full = self.h.screenshot()
        subprocess.run(["convert", full, "-crop", "%dx%d+%d+%d" % (w["right"] - w["left"], w["bottom"] - w["top"],
                        w["left"], w["top"]), "+repage", os.path.join(SHOTS, "clipboard.png")], check=True)
