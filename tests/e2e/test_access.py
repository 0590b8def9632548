"""What assistive technology sees: tools/access.exe reads the keyboard
window's accessible object as a screen reader or switch program would, lists
its buttons with their names, roles, states and places, and presses them by
their default action; the keys then reach the application in front, and the
keyboard never takes the focus. A change of view is announced.

High contrast: Wine takes the system's colours (SetSysColors) but keeps the
mode itself off whatever SPI_SETHIGHCONTRAST or the registry say, so a test
build's trigger puts the palette in the mode; the colours the keyboard then
paints in are the ones the system has, read through GetSysColor."""

import os
import subprocess

from harness import APP_KEY, REPO, E2ETest, parse_kv, wait_until

SHOTS = os.path.join(REPO, "docs", "screenshots")
ROLE_PUSHBUTTON = 43
STATE_PRESSED = 0x8
TEST_HOOK_MESSAGE = 0x8000 + 0x100
TEST_HIGH_CONTRAST = 20
# The system's black high-contrast scheme, as RGB.
BLACK, WHITE, HIGHLIGHT, HOTLIGHT = (0, 0, 0), (255, 255, 255), (26, 235, 255), (255, 255, 0)
COLORS_KEY = r"HKCU\Control Panel\Colors"
BLACK_SCHEME = {"Window": BLACK, "WindowText": WHITE, "Hilight": HIGHLIGHT, "HilightText": BLACK,
                "ButtonFace": BLACK, "ButtonText": WHITE, "GrayText": (63, 242, 63), "HotTrackingColor": HOTLIGHT}


class AccessClient:
    """access.exe, run to completion each time."""

    def __init__(self, h):
        self.h = h
        self.exe = os.path.join(h.tools, "access.exe")

    def run(self, *args):
        r = self.h._run(["wine", self.exe] + [str(a) for a in args], timeout=60, check=False)
        return r.returncode, r.stdout.decode("utf-8", "replace").splitlines()

    def children(self):
        """{name: fields} of the first child of each name, and the list in order."""
        rc, lines = self.run("list")
        if rc != 0:
            raise AssertionError("access list failed (%d): %s" % (rc, lines))
        self.object = parse_kv(lines[0].split(" name=", 1)[0]) if lines else {}
        kids = [parse_kv(l.split(" name=", 1)[0]) | {"name": l.split(" name=", 1)[1]}
                for l in lines if l.startswith("child ")]
        first = {}
        for k in kids:
            first.setdefault(k["name"], k)
        return first, kids

    def invoke(self, name):
        rc, lines = self.run("invoke", name)
        if rc != 0:
            raise AssertionError("access invoke %r failed (%d): %s" % (name, rc, lines))


class AccessibleKeys(E2ETest):
    def open(self):
        self.h.reg_delete_key(APP_KEY)
        t = self.h.start_target()
        proc, win = self.h.start_quillpane()
        return t, win, AccessClient(self.h)

    def test_a_client_lists_the_buttons_and_invoking_A_types_a(self):
        t, win, acc = self.open()
        named, kids = acc.children()
        for name in ("A", "Q", "Shift", "Space", "Backspace", "Enter", "Up", "Settings", "Clip", "Close"):
            self.assertIn(name, named)
        self.assertTrue(all(k["role"] == ROLE_PUSHBUTTON for k in kids))
        self.assertEqual(acc.object.get("count"), len(kids))
        self.assertEqual(acc.object.get("parent"), 1, "the window's frame object above the keys")
        # The places are on the screen, inside the keyboard window.
        a = named["A"]
        self.assertGreaterEqual(a["left"], win["left"])
        self.assertLessEqual(a["left"] + a["width"], win["right"])
        self.assertGreaterEqual(a["top"], win["top"])
        self.assertLessEqual(a["top"] + a["height"], win["bottom"])

        # A field's first letter may come out as a capital: "A" goes second.
        start = t.mark()
        acc.invoke("Q")
        t.wait_log(r"^CHAR ch=0x00[57]1", start=start)
        acc.invoke("A")
        t.wait_log(r"^CHAR ch=0x0061", start=start)
        self.assertIn(t.chars(start), ("qa", "Qa"))
        # Pressed without taking the focus: the application stays in front.
        self.assertEqual(self.h.foreground().get("hwnd"), t.win["hwnd"])

    def test_a_latched_shift_shows_as_pressed_and_applies_to_the_invoked_key(self):
        t, win, acc = self.open()
        acc.invoke("Shift")
        wait_until(lambda: acc.children()[0]["Shift"]["state"] & STATE_PRESSED, 20, what="Shift pressed")
        start = t.mark()
        acc.invoke("B")
        t.wait_log(r"^CHAR ch=0x0042", start=start)
        wait_until(lambda: not acc.children()[0]["Shift"]["state"] & STATE_PRESSED, 20, what="Shift released")

    def test_a_change_of_view_is_announced_and_the_buttons_follow_it(self):
        t, win, acc = self.open()
        events = self.h.start(acc.exe, ["events", 60000], name="events")
        wait_until(lambda: "listening" in events.output(), 30, what="the event listener")
        heard = events.output().count("event=reorder")

        acc.invoke("Clip")
        wait_until(lambda: events.output().count("event=reorder") > heard, 30, what="a reorder event")
        named = wait_until(lambda: (lambda n: n if "A" not in n else None)(acc.children()[0]), 20,
                           what="the clipboard panel's buttons")
        self.assertIn("Keys", named)
        self.assertIn("Previous page", named)

        acc.invoke("Keys")
        wait_until(lambda: "A" in acc.children()[0], 20, what="the letters back")


class HighContrast(E2ETest):
    def pixel(self, full, x, y):
        out = subprocess.run(["convert", full, "-crop", "1x1+%d+%d" % (x, y), "+repage", "rgb:-"],
                             check=True, capture_output=True).stdout
        return tuple(out[:3])

    def test_the_keyboard_paints_in_the_systems_high_contrast_colours(self):
        self.h.reg_delete_key(APP_KEY)
        # Wine's colours are per process, read from the registry at its start.
        saved = self.h.reg_export(COLORS_KEY) or {}
        self.addCleanup(self.h.reg_set, COLORS_KEY, {n: saved.get(n) for n in BLACK_SCHEME})
        self.h.reg_set(COLORS_KEY, {n: ("REG_SZ", "%d %d %d" % c) for n, c in BLACK_SCHEME.items()})
        t = self.h.start_target()
        proc, win = self.h.start_quillpane(auto_caps=True)  # the picture shows the defaults
        acc = AccessClient(self.h)
        rc, lines = acc.run("contrast", "on")
        self.assertIn("window=0x000000", " ".join(lines), "the scheme's colours are the system's")
        r = self.h.probe("send", "Quillpane", hex(TEST_HOOK_MESSAGE), TEST_HIGH_CONTRAST, 1)
        self.assertEqual(r.get("result"), 1)

        # A word typed, so the suggestions show; Shift latched, Ctrl locked.
        for name in ("M", "A", "Shift", "Ctrl", "Ctrl"):
            acc.invoke(name)
        named, _ = acc.children()
        w = self.h.find_window("Quillpane", "Quillpane")

        def colours():
            full = self.h.screenshot(os.path.join(self.h.workdir, "hc.png"))
            def inside(n):  # a point of the face inside the rim, clear of the centred label
                e = named[n]
                return self.pixel(full, e["left"] + 5, e["top"] + e["height"] // 2)
            e = named["Q"]
            return {"band": self.pixel(full, w["clientx"] + 2, w["clienty"] + 2),
                    "rim": self.pixel(full, e["left"], e["top"] + e["height"] // 2),
                    "face": inside("Q"), "latched": inside("Shift"), "locked": inside("Ctrl")}

        want = {"band": BLACK, "rim": WHITE, "face": BLACK, "latched": HIGHLIGHT, "locked": HOTLIGHT}
        try:
            wait_until(lambda: colours() == want, 20, 0.2, "the high-contrast colours")
        except TimeoutError:
            self.fail("painted %s, expected %s" % (colours(), want))

        os.makedirs(SHOTS, exist_ok=True)
        full = self.h.screenshot(os.path.join(self.h.workdir, "hc.png"))
        crop = "%dx%d+%d+%d" % (w["right"] - w["left"], w["bottom"] - w["top"], w["left"], w["top"])
        subprocess.run(["convert", full, "-crop", crop, "+repage", "-strip",
                        os.path.join(SHOTS, "high-contrast.png")], check=True)
