"""Faults from outside under Wine: the target closed while typing, the
clipboard held open by another program, a settings key that cannot be
written, a broken word list beside an executable without built-in data, and a
copied picture of 20000 x 20000 pixels. In each the keyboard keeps running,
keeps answering, and closes with exit code 0."""

import os
import random
import shutil
import struct
import unittest

from harness import APP_KEY, REPO, E2ETest, resident_peak_kb, wait_log, wait_until
from layout import Layout

HOOK = 0x8100
TYPED_LENGTH, CLIP_COUNT, TEST_VIEW, TEST_SCAN = 5, 9, 10, 11
VIEW_SETTINGS_ROW, VIEW_MORE_SETTINGS, VIEW_CHOOSING_SWITCH = 1 << 2, 1 << 17, 1 << 18
SWITCH_MESSAGE = 0x8000 + 0x110  # WM_APP + 0x110, the switch hook's message
APP_SUBKEY = APP_KEY.split("\\", 1)[1]
WORD_LIST_LIMIT = 8 * 1024 * 1024  # the largest word-list file that is read


def nodata_exe():
    """A test build whose dictionaries are not built in (QP_NO_BUILTIN_DATA)."""
    p = os.environ.get("QP_EXE_NODATA", "build/cross-test-nodata/Quillpane.exe")
    return p if os.path.isabs(p) else os.path.join(REPO, p)


def bmp_1bit(width, height):
    """A black 1-bit bottom-up .bmp, as an X program offers image/bmp: 50 MB
    for 20000 x 20000, where 32 bits a pixel would be 1.6 GB."""
    stride = (width + 31) // 32 * 4
    pixels = bytes(stride * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    palette = b"\0\0\0\0\xff\xff\xff\0"
    off = 14 + len(info) + len(palette)
    return struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off) + info + palette + pixels


class Faults(E2ETest):
    lay = None

    def setUp(self):
        super().setUp()
        if Faults.lay is None:
            Faults.lay = Layout()

    def hook(self, command, argument=0):
        r = self.h.probe("send", "Quillpane", HOOK, command, argument, check=False)
        return None if r is None else r.get("result")

    def ready(self):
        """The keyboard's window once it is shown and its message loop answers:
        a click before that may land on the desktop."""
        def shown():
            w = self.h.find_window("Quillpane", "Quillpane")
            return w if w and w.get("visible") and self.hook(TYPED_LENGTH) is not None else None
        return wait_until(shown, 60, 0.1, "the keyboard ready")

    def start_keyboard(self):
        proc, _ = self.h.start_quillpane(clean_registry=True)
        return proc, self.ready()

    def assert_alive(self, proc):
        self.assertTrue(proc.running(), "the keyboard ended:\n" + proc.output())
        self.assertIsNotNone(self.h.find_window("Quillpane", "Quillpane"), "the keyboard window is gone")
        self.assertIsNotNone(self.hook(TYPED_LENGTH), "the keyboard does not answer")

    def close(self, proc, win):
        self.h.click(win, *self.lay.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)

    def access(self, *args):
        r = self.h._run(["wine", os.path.join(self.h.tools, "access.exe")] + [str(a) for a in args], timeout=60,
                        check=False)
        self.assertEqual(r.returncode, 0, "access %s: %s" % (args, r.stdout))

    def view_has(self, bit):
        return lambda: (self.hook(TEST_VIEW) or 0) & bit

    def test_a_posted_switch_message_of_0xffffffff_changes_nothing(self):
        """Another program presses Settings, More, Scan and Switch through
        accessibility, then posts the switch message with 0xFFFFFFFF: once
        taken as the switch, it made every key of the desktop a switch."""
        t = self.h.start_target()
        proc, win = self.start_keyboard()
        self.access("invoke", "Settings")
        wait_until(self.view_has(VIEW_SETTINGS_ROW), 20, what="the settings row")
        self.access("invoke", "More")
        wait_until(self.view_has(VIEW_MORE_SETTINGS), 20, what="the second page")
        self.access("invoke", "Scan")
        wait_until(lambda: (self.hook(TEST_SCAN) if self.hook(TEST_SCAN) is not None else -1) >= 0, 20,
                   what="scanning on")
        self.access("invoke", "Switch Click")  # the name says the switch it has
        wait_until(self.view_has(VIEW_CHOOSING_SWITCH), 20, what="a switch to be chosen")
        for value in (0xFFFFFFFF, 0):
            self.h.probe("post", "Quillpane", SWITCH_MESSAGE, value, 0)
        self.h.probe("send", "Quillpane", SWITCH_MESSAGE, 0xFFFFFFFF, 0)
        self.assertTrue(self.view_has(VIEW_CHOOSING_SWITCH)(), "the message ended the choice")
        # Closing the row ends the choice; its press is posted behind the
        # forged ones, so they have been handled once the row is gone.
        self.access("invoke", "Settings")
        wait_until(lambda: not self.view_has(VIEW_SETTINGS_ROW | VIEW_CHOOSING_SWITCH)(), 20,
                   what="the row and the choice closed")
        start = t.mark()
        self.h.type_text("hello")
        t.wait_log(r"^KEYUP vk=0x4F", start=start)
        self.assertEqual(t.text(start), "hello")
        self.assert_alive(proc)
        self.h.close_window("Quillpane", "Quillpane")  # a click would be the scan's switch
        self.assertEqual(proc.wait_exit(30), 0)
        values = self.h.reg_export(APP_KEY)
        self.assertEqual(values.get("ScanKey"), ("REG_DWORD", 0), "the switch key changed")

    def test_target_closed_between_keys(self):
        t = self.h.start_target()
        proc, win = self.start_keyboard()
        self.h.clicks(win, self.lay.text_points("ab"))
        t.wait_log(r"^CHAR ch=0x0062")
        self.h.close_window("QPTarget", t.title)
        self.h.wait_no_window("QPTarget", t.title)
        # Letters, a word end, Backspace, Enter and a suggestion, all with no target.
        self.h.clicks(win, self.lay.text_points("cd ef") + [self.lay.center("Back"), self.lay.center("Enter")] +
                      [self.lay.keys_of_kind(8)[0]["rect"][:2]])
        self.assert_alive(proc)
        # A new application in front gets the keys again.
        t2 = self.h.start_target()
        self.h.clicks(win, self.lay.text_points("g"))
        t2.wait_log(r"^CHAR ch=0x0067")
        self.close(proc, win)
        # Each key went where it was meant to, and none was left down.
        self.assertEqual(t.text(), "ab")
        self.assertEqual(t2.text(), "g")
        self.assertEqual(t.held_modifiers() + t2.held_modifiers(), [])

    def test_clipboard_held_open_by_another_program(self):
        t = self.h.start_target()
        proc, win = self.start_keyboard()
        self.h.clip_set_text("alpha")
        wait_until(lambda: self.hook(CLIP_COUNT) == 1, 30, what="alpha in the history")

        holder = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["holdclip", 8000], name="holdclip")
        wait_log(holder.out_path, r"held=1", 30)
        # Copy from the quick row, then paste the history's tile, while the
        # clipboard cannot be opened: Ctrl+C still reaches the target, Ctrl+V
        # does not (it would paste what the clipboard holds instead).
        quick, panel = Layout(view="quick"), Layout(view="clip")
        start = t.mark()
        self.h.click(win, *self.lay.button("★"))
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["bottom"] -
                   self.h.find_window("Quillpane", "Quillpane")["top"] == quick.height, 20, what="quick row")
        self.h.click(win, *quick.center("Copy"))
        t.wait_log(r"^KEYDOWN vk=0x43 ", start=start)
        self.h.click(win, *self.lay.button("Clip"))
        wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["bottom"] -
                   self.h.find_window("Quillpane", "Quillpane")["top"] == panel.height, 20, what="clipboard panel")
        start = t.mark()
        l, top, r, b = sorted(panel.keys_of_kind(9), key=lambda k: k["value"])[0]["rect"]
        self.h.click(win, (l + r) // 2, (top + b) // 2)
        self.assertTrue(holder.running(), "the clipboard was let go before the keyboard was tried")
        self.assert_alive(proc)

        # Once it is free again the tile pastes, and its Ctrl+V is the only
        # one since the first press; copies are captured as before.
        self.assertEqual(holder.wait_exit(30), 0)
        self.h.click(win, (l + r) // 2, (top + b) // 2)
        t.wait_log(r"^KEYUP vk=0x11 ", start=start)
        self.assertEqual([e for e in t.events(start) if e.startswith("KEYDOWN vk=0x56 ")], ["KEYDOWN vk=0x56 ext=0"])
        self.h.clip_set_text("beta")
        wait_until(lambda: self.hook(CLIP_COUNT) == 2, 30, what="beta in the history")
        self.close(proc, win)

    def test_settings_key_that_cannot_be_written(self):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Opacity": ("REG_DWORD", 200)})
        locked = self.h.probe("lockreg", APP_SUBKEY, 1)
        try:
            if not locked or not locked.get("enforced"):
                self.skipTest("Wine does not refuse KEY_SET_VALUE here; the unit tests cover a failing key")
            t = self.h.start_target()
            proc, _ = self.h.start_quillpane()
            win = self.ready()
            # Compact saves at once, Full again, and closing saves a third time.
            self.h.click(win, *self.lay.button("Compact"))
            wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["right"] -
                       self.h.find_window("Quillpane", "Quillpane")["left"] == 460, 20, what="compact width")
            self.assert_alive(proc)
            self.h.click(win, *Layout(compact=True).button("Full"))
            wait_until(lambda: self.h.find_window("Quillpane", "Quillpane")["right"] -
                       self.h.find_window("Quillpane", "Quillpane")["left"] == 720, 20, what="full width")
            self.close(proc, win)
            self.assertEqual(self.h.reg_export(APP_KEY), {"Opacity": ("REG_DWORD", 200)})
        finally:
            self.h.probe("lockreg", APP_SUBKEY, 0, check=False)
            self.h.reg_delete_key(APP_KEY)

    def test_random_word_lists_beside_an_executable_without_built_in_data(self):
        if not os.path.exists(nodata_exe()):
            self.skipTest("no build without built-in data at %s (QP_EXE_NODATA)" % nodata_exe())
        rng = random.Random(20000)
        # The largest file that is read, and one byte more, which is refused.
        for size in (WORD_LIST_LIMIT, WORD_LIST_LIMIT + 1):
            with self.subTest(size=size):
                self.h.reset()
                folder = os.path.join(self.h.workdir, "nodata-%d" % size)
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                exe = os.path.join(folder, "Quillpane.exe")
                shutil.copy(nodata_exe(), exe)
                for name in ("words_id.txt", "words_en.txt"):
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(rng.randbytes(size))
                t = self.h.start_target()
                self.h.reg_delete_key(APP_KEY)
                proc = self.h.start(exe, name="Quillpane-nodata")
                win = self.ready()
                lay = Layout(predict=False, highlight=False) if size > WORD_LIST_LIMIT else self.lay
                self.h.clicks(win, lay.text_points("ok "))
                t.wait_log(r"^CHAR ch=0x0020")
                self.assert_alive(proc)
                self.h.click(win, *lay.button("✕"))
                self.assertEqual(proc.wait_exit(30), 0)

    def test_a_copied_picture_of_20000_pixels_a_side(self):
        t = self.h.start_target()
        proc, win = self.start_keyboard()
        start = t.mark()
        self.h.x_copy(bmp_1bit(20000, 20000), "image/bmp")
        t.wait_log(r"^CLIPBOARD$", timeout=120, start=start)
        wait_until(lambda: self.hook(CLIP_COUNT) == 1 or not proc.running(), 180, 0.2, what="the picture captured")
        self.assert_alive(proc)
        peak = resident_peak_kb(os.path.basename(self.h.exe))
        print("\n    resident peak with a 20000 x 20000 picture: %s MB" % (peak // 1024 if peak else "?"), flush=True)
        self.close(proc, win)
        self.h.clip_set_text("small")  # the next test's programs need not carry the picture


if __name__ == "__main__":
    unittest.main()
