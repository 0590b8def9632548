"""How the keyboard comes and goes under Wine: its notification-area icon
hides and shows it, the toolbar's ▾ hides it with nothing held down at the
target, the hotkey (Ctrl+Win+K by default) shows and hides it, and docked it
is a bar along the bottom of the screen that maximised windows keep out of."""

import os
import subprocess
import time

from harness import APP_KEY, REPO, E2ETest, wait_until
from layout import Layout

SHOTS = os.path.join(REPO, "docs", "screenshots")
MEMORY_MARGIN = (0.20, 8 * 1024)  # the soak's bound: 20 %, or 8 MB in kB, whichever is larger
QUIET_S = 3.0                     # hidden and left alone this long


def process_of(pid):
    """The /proc entry of the Linux process running Quillpane.exe (the wine
    launcher becomes it in place, so the started pid is looked at first)."""
    for p in [str(pid)] + [p for p in os.listdir("/proc") if p.isdigit()]:
        try:
            with open("/proc/%s/cmdline" % p, "rb") as f:
                if b"Quillpane.exe" in f.read():
                    return p
        except OSError:
            continue
    return None


def cpu_ticks(p):
    """User and system time of the process, in clock ticks."""
    with open("/proc/%s/stat" % p) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def resident_kb(p):
    with open("/proc/%s/status" % p) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None

HOOK = 0x8100
TYPED_LENGTH = 5


class Presence(E2ETest):
    lay = None

    def setUp(self):
        super().setUp()
        if Presence.lay is None:
            Presence.lay = Layout()

    def open(self, registry=None, auto_caps=False):
        t = self.h.start_target()
        self.h.reg_delete_key(APP_KEY)
        if registry:
            self.h.reg_set(APP_KEY, {k: ("REG_DWORD", v) for k, v in registry.items()})
        proc, win = self.h.start_quillpane(auto_caps=auto_caps)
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
        # The same combination typed on the keyboard's own keys is the user's to send, not the hotkey.
        win = self.h.find_window("Quillpane", "Quillpane")
        self.h.clicks(win, self.lay.points("Ctrl", "Win", "k"))
        time.sleep(1.0)  # what is checked is that nothing happens
        self.assertTrue(self.visible(), "the keyboard's own Ctrl+Win+K hid it")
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

    def menu_choose(self, downs):
        """Opens the icon's menu and picks its item number downs (1 first) with the keys."""
        x, y = self.tray_icon_point()
        self.h.xdotool("mousemove", x, y, "mousedown", 3, "mouseup", 3)
        # Wine keeps the menu's window once made, hidden between menus.
        shown = lambda: (self.h.find_window("#32768") or {}).get("visible") == 1
        wait_until(shown, 20, what="the icon's menu")
        self.h.key(*(["Down"] * downs + ["Return"]))
        wait_until(lambda: not shown(), 20, what="the menu closed")

    def test_docked_a_maximised_window_ends_above_the_keyboard(self):
        # Docked from the icon's menu, once Wine's taskbar (which comes with the icon) is there.
        t, proc, before = self.open(auto_caps=True)  # the README's picture, with the defaults
        floating = Layout()
        self.menu_choose(2)
        # The whole width of the screen, on the taskbar.
        bar = wait_until(lambda: (lambda w: w if w and w["left"] == 0 and w["right"] == 1280 else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="the docked bar")
        self.assertEqual(bar["bottom"], self.h.find_window("Shell_TrayWnd")["top"])
        self.assertEqual((bar["clientw"], bar["clienth"]), (1280, floating.height))
        shot = self.h.screenshot(os.path.join(self.h.workdir, "docked-full.png"))
        subprocess.run(["convert", shot, "-crop", "1280x%d+0+%d" % (bar["bottom"] - bar["top"], bar["top"]),
                        "+repage", "-strip", os.path.join(SHOTS, "docked.png")], check=True)
        # A maximised window keeps out of it where the shell reserves a bar's space: Wine 8 keeps its
        # work area as it was (SHAppBarMessage grants the place and reserves nothing), so there the
        # unit tests through the seam stand in (tests/unit/presence_test.cpp).
        reserves = self.h.probe("workarea")["bottom"] <= bar["top"]
        if reserves:
            target = self.h.probe("maximize", "QPTarget", t.title)
            self.assertLessEqual(target["bottom"], bar["top"], "a maximised window reaches under the docked keyboard")
        else:
            print("presence: this shell reserves no space for an app bar; the maximised window is not checked",
                  flush=True)
        # It types there as before: the keys widened across the bar (6-pixel margins), as high as before.
        m = t.mark()
        qx, qy = floating.center("Q")
        self.h.clicks(bar, [(6 + (qx - 6) * (1280 - 12) // (floating.width - 12), qy)])
        t.wait_log(r"^CHAR ch=0x0051", start=m)  # a field's first letter, in capital

        # Float: its own place and size again, and the space back.
        self.menu_choose(2)
        win = wait_until(lambda: (lambda w: w if w and w["clientw"] == floating.width else None)(
            self.h.find_window("Quillpane", "Quillpane")), 20, what="the floating keyboard")
        if reserves:
            self.h.probe("maximize", "QPTarget", t.title, "restore")
            target = self.h.probe("maximize", "QPTarget", t.title)
            self.assertGreater(target["bottom"], bar["top"], "the docked bar's space was not given back")
        self.assertEqual((win["left"], win["top"]), (before["left"], before["top"]), "not back at its floating place")
        self.assertEqual(self.h.reg_export(APP_KEY).get("Dock"), ("REG_DWORD", 0))

    def test_auto_show_comes_for_a_clicked_field_and_goes_for_a_button(self):
        # The edit control where the keyboard's floating place would cover it.
        t = self.h.start_target(fields=True, x=300, y=420, w=500, h=200)
        self.h.reg_delete_key(APP_KEY)
        # A click of Xvfb's mouse stands in for a touch: any pointer counts.
        self.h.reg_set(APP_KEY, {"AutoShow": ("REG_DWORD", 1), "AutoShowInput": ("REG_DWORD", 1)})
        proc, win = self.h.start_quillpane()
        self.h.key("ctrl+super+k")  # hidden by the hotkey: no pointer press of its own
        self.wait_shown(False, "the keyboard hidden by the hotkey")
        edit = (t.win["clientx"] + 60, t.win["clienty"] + 24)
        button = (t.win["clientx"] + 60, t.win["clienty"] + 75)

        # The program moves the focus to its field itself: the keyboard stays hidden.
        m = t.mark()
        self.h.probe("send", "QPTarget", 0x8003, 0, 0)
        t.wait_log(r"^FOCUS edit", start=m)
        time.sleep(1.2)  # longer than a press may precede the focus; nothing to wait on but time
        self.assertFalse(self.visible(), "a focus change without input showed the keyboard")
        self.click_root(*button)  # off the field first, so the next click moves the focus

        # A click into the field shows it within 500 ms, clear of the caret.
        t0 = time.monotonic()
        self.click_root(*edit)
        wait_until(self.visible, 20, 0.01, "the keyboard shown for the field")
        took = time.monotonic() - t0
        print("presence: shown %.0f ms after the click into the field (xdotool's call included)" % (took * 1000),
              flush=True)
        self.assertLess(took, 0.5 + 0.1, "shown %.0f ms after the click" % (took * 1000))  # xdotool's own call
        kb = self.h.find_window("Quillpane", "Quillpane")
        field = (t.win["clientx"] + 10, t.win["clienty"] + 10, t.win["clientx"] + 470, t.win["clienty"] + 38)
        overlaps = kb["left"] < field[2] and field[0] < kb["right"] and kb["top"] < field[3] and field[1] < kb["bottom"]
        self.assertFalse(overlaps, "the keyboard %r covers the field %r" % (kb, field))
        # It types into the field, and never took the focus.
        m = t.mark()
        self.h.clicks(kb, self.lay.text_points("q"))
        t.wait_log(r"^CHAR ch=0x0071", start=m)

        # The focus moves to a button: hidden again.
        self.click_root(*button)
        self.wait_shown(False, "the keyboard hidden for the button")
        # Back into the field, then a key of the hardware keyboard: hidden again.
        self.click_root(*edit)
        self.wait_shown(True, "the keyboard shown for the field again")
        self.h.key("a")
        self.wait_shown(False, "the keyboard hidden by a hardware key")
        self.assertTrue(proc.running())

    def test_hidden_it_uses_no_cpu_and_its_memory_stays_within_the_soaks_bound(self):
        t, proc, win = self.open({"AutoShow": 1})  # the desktop's watch runs as well
        p = process_of(proc.pid)
        self.assertIsNotNone(p, "the Wine process of Quillpane.exe was not found")
        x, y = self.tray_icon_point()
        self.click_root(x, y)
        self.wait_shown(False, "hidden")
        self.click_root(x, y)
        self.wait_shown(True, "shown")
        warm = resident_kb(p)
        for _ in range(20):
            self.click_root(x, y)
            self.wait_shown(False, "hidden")
            self.click_root(x, y)
            self.wait_shown(True, "shown")
        self.click_root(x, y)
        self.wait_shown(False, "hidden")
        before = cpu_ticks(p)
        time.sleep(QUIET_S)  # what is measured is that nothing happens: only time can show it
        used = cpu_ticks(p) - before
        end = resident_kb(p)
        print("presence: hidden %.0f s: %d clock ticks of CPU; resident %d kB warm, %d kB after 20 hides"
              % (QUIET_S, used, warm, end), flush=True)
        self.assertLessEqual(used, 2, "hidden and idle, it used %d clock ticks in %.0f s" % (used, QUIET_S))
        self.assertLessEqual(end - warm, max(warm * MEMORY_MARGIN[0], MEMORY_MARGIN[1]))

    def test_close_still_ends_the_program(self):
        t, proc, win = self.open()
        self.h.click(win, *self.lay.button("✕"))
        self.assertEqual(proc.wait_exit(30), 0)


if __name__ == "__main__":
    import unittest
    unittest.main()
