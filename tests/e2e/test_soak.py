"""Soak: thousands of random presses, holds, releases and glides (a stroke
across a few letters) on the real keyboard under Wine, with the test target
in front. Random points inside the window
reach every view (the toolbar and settings keys switch them as the presses
land). The test build tells the view before each batch, so the presses keep
off the close and hide buttons and the drag band, and a batch ends at a press that may
resize the window: a click outside it would give the foreground to the desktop.

Afterwards the keyboard is closed, and: it never crashed or hung (the window
answered after every batch, the process exits 0); the target never got a key
down without its key up; the settings key holds valid values; the pinned
target was let go; the resident memory of the Wine process came back to a
steady level, and its own memory (RssAnon) stays within PRIVATE_LIMIT_KB.

QP_SOAK_PRESSES (default 3000) and QP_SOAK_SEED (default 1) change the run;
the seed is printed so a failure can be replayed."""

import os
import random
import struct
import time
import unittest

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout
from test_access import AccessClient

HOOK = 0x8100
TYPED_LENGTH, TEST_VIEW, TEST_MOUSE_UPS = 5, 10, 12
PRESSES = int(os.environ.get("QP_SOAK_PRESSES", "3000"))
SEED = int(os.environ.get("QP_SOAK_SEED", "1"))
BATCH = 50
VIEW_CHANGE_TAKEN = 0.5     # share of the presses on view-changing keys that are made
WARM_UP = 500               # presses before the first memory sample
MEMORY_MARGIN = (0.20, 8 * 1024)  # 20 %, or 8 MB in kB, whichever is larger
SCREEN = (1280, 800)
WS_EX_TOPMOST = 0x8
GLIDE_SHARE = 0.05          # presses that are a glide where the view shows letters
PRIVATE_LIMIT_KB = 16 * 1024
TEXTS = ["soak", "copy me", "soak", "x", "a longer copied line of text", "42"]


# Bits of the test build's view answer (app/testhooks.h).
VIEW_COMPACT, VIEW_SHOW_FN, VIEW_SETTINGS, VIEW_QUICK, VIEW_CLIP, VIEW_SHORTCUTS = 1, 2, 4, 8, 16, 32
VIEW_PREDICT, VIEW_HIGHLIGHT, VIEW_ENGLISH, VIEW_PIN_BAR = 64, 128, 256, 512
VIEW_MORE_SETTINGS = 1 << 17
VIEW_EMOJI, VIEW_EMOJI_SEARCH, VIEW_EMOJI_TONES, VIEW_NOTICE = 1 << 19, 1 << 20, 1 << 21, 1 << 22

# Switches of the second settings page that change what a press is (hover
# typing presses without a click, scanning makes every click the switch, and
# choosing the switch key waits for a physical key): the soak's presses would
# no longer be the keys it aims at.
MODE_SWITCHES = ("Hover", "Scan", "Switch")

# Key kinds (surface/keytable.h) whose press may change the window's rows or
# size, after which the rest of a batch would land on other keys or outside
# the window (where a click would hand the foreground to the desktop).
PAGE_SWITCH, SETTINGS_ACTION, PANEL_COMMAND, SLOT_KEY, VIRTUAL_KEY = 5, 7, 10, 12, 1
# Panel commands that change the rows (surface/layouts.h): the panels' "Keys",
# the emoji search's start and end, the emoji panel's default tone.
PANEL_VIEW_COMMANDS = (4, 7, 11, 13, 14)
CLOSE_BUTTON = 4
QUICK_BUTTON = 2
HIDE_BUTTON = 8  # hidden, the window takes no more presses: kept off as close is


def view_layout_args(answer):
    """Layout arguments for the TEST_VIEW answer (the layout tool draws no
    pin bar; the caller checks VIEW_PIN_BAR)."""
    flags = answer & 0xFFFFFFFF
    scale = struct.unpack("<f", struct.pack("<I", (answer >> 32) & 0xFFFFFFFF))[0]
    view = None
    for bit, name in ((VIEW_SETTINGS, "settings"), (VIEW_QUICK, "quick"), (VIEW_CLIP, "clip"),
                      (VIEW_SHORTCUTS, "shortcuts"), (VIEW_EMOJI, "emoji")):
        if flags & bit:
            view = name
    if view == "settings" and flags & VIEW_MORE_SETTINGS:
        view = "settings2"
    recording = ((flags >> 13) & 15) - 1
    return dict(lang=1 if flags & VIEW_ENGLISH else 0, compact=bool(flags & VIEW_COMPACT),
                page=(flags >> 10) & 7, fn=bool(flags & VIEW_SHOW_FN), scale="%.9g" % scale, view=view,
                recording=recording if recording >= 0 else None, predict=bool(flags & VIEW_PREDICT),
                highlight=bool(flags & VIEW_HIGHLIGHT), notice=bool(flags & VIEW_NOTICE),
                emoji_search=bool(flags & VIEW_EMOJI_SEARCH), emoji_tones=bool(flags & VIEW_EMOJI_TONES))


def changes_view(hit, recording):
    """Whether pressing this key or button may change the rows or the size."""
    kind, item = hit
    if kind == "button":
        return True
    k = item["kind"]
    if k in (PAGE_SWITCH, SETTINGS_ACTION, SLOT_KEY):
        return True
    if k == PANEL_COMMAND and item["value"] in PANEL_VIEW_COMMANDS:
        return True
    # Enter and Escape end the naming of a recorded shortcut.
    return recording and k == VIRTUAL_KEY


def unmatched_downs(lines):
    """Virtual keys whose last key-down has no key-up after it."""
    down = {}
    for line in lines:
        parts = line.split(" ")
        if len(parts) < 2 or not parts[1].startswith("vk="):
            continue
        vk = int(parts[1][3:], 16)
        if parts[0] in ("KEYDOWN", "SYSKEYDOWN"):
            down[vk] = True
        elif parts[0] in ("KEYUP", "SYSKEYUP"):
            down[vk] = False
    return sorted(vk for vk, d in down.items() if d)


def settings_problems(saved):
    """What is wrong with the saved settings key, by the rules a load applies."""
    if saved is None:
        return ["no settings key"]
    bad = []

    def dword(name, lo, hi):
        v = saved.get(name)
        if not v or v[0] != "REG_DWORD" or not lo <= v[1] <= hi:
            bad.append("%s = %r" % (name, v))
        return v[1] if v and v[0] == "REG_DWORD" else None

    dword("Scale", 70, 155)  # one step past either end is pulled back by the next load
    dword("Opacity", 102, 255)
    for name in ("Compact", "ShowFn", "Lang", "Predict", "Autocorrect", "Highlight", "Bigram", "PinBar"):
        dword(name, 0, 1)
    pinned = 0
    for n in range(10):
        dword("SC%dM" % n, 0, 15)
        vk = dword("SC%dV" % n, 0, 254)
        pin = dword("SC%dS" % n, 0, 1)
        name = saved.get("SC%dN" % n)
        if not name or name[0] != "REG_SZ" or len(name[1]) > 9 or (vk == 0 and name[1] != ""):
            bad.append("SC%dN = %r" % (n, name))
        if vk and pin:
            pinned += 1
    if pinned > 3:
        bad.append("%d slots saved pinned" % pinned)
    for name in ("X", "Y"):
        if not saved.get(name) or saved[name][0] != "REG_DWORD":
            bad.append("%s missing" % name)
    return bad


def memory_kb(pid):
    """{"VmRSS": kB, "RssAnon": kB} of the Linux process running Quillpane.exe
    (the wine launcher becomes the Windows process in place, so its pid is the
    one started), or None. RssAnon is the process's own memory: VmRSS also
    counts Wine's shared libraries and the mapped image with its built-in data."""
    candidates = [str(pid)] + [p for p in os.listdir("/proc") if p.isdigit()]
    for p in candidates:
        try:
            with open("/proc/%s/cmdline" % p, "rb") as f:
                if b"Quillpane.exe" not in f.read():
                    continue
            found = {}
            with open("/proc/%s/status" % p) as f:
                for line in f:
                    name = line.split(":")[0]
                    if name in ("VmRSS", "RssAnon"):
                        found[name] = int(line.split()[1])
            if "VmRSS" in found:
                return found
        except OSError:
            continue
    return None


def resident_kb(pid):
    """VmRSS of the Linux process running Quillpane.exe."""
    m = memory_kb(pid)
    return m and m["VmRSS"]


class Soak(E2ETest):
    def hook(self, command):
        r = self.h.probe("send", "Quillpane", HOOK, command, 0, check=False)
        return None if r is None else r.get("result")

    def answer(self, command):
        """The hook's answer, waiting for it. On a loaded machine a probe now
        and then finds no window or gets no answer where the next one does
        (Wine also refuses a question at once to a thread five seconds without
        reading a message), so only a keyboard silent for a minute fails; the
        waits are counted and printed."""
        a = self.hook(command)
        if a is not None:
            return a
        t0 = time.monotonic()
        try:
            a = wait_until(lambda: self.hook(command), 60, 0.2, what="an answer")
        except TimeoutError:
            return None
        self.silences.append(time.monotonic() - t0)
        return a

    def answering_window(self, proc):
        self.assertTrue(proc.running(), "the keyboard ended:\n" + proc.output())
        win = self.h.find_window("Quillpane", "Quillpane")
        if win is None:
            # A probe that finds nothing now and then (see answer).
            t0 = time.monotonic()
            try:
                win = wait_until(lambda: self.h.find_window("Quillpane", "Quillpane"), 60, 0.2, what="the window")
                self.silences.append(time.monotonic() - t0)
            except TimeoutError:
                win = None
        self.assertIsNotNone(win, "the keyboard window is gone")
        self.assertIsNotNone(self.answer(TYPED_LENGTH), "the keyboard does not answer")
        return win

    def cached(self, **args):
        key = tuple(sorted(args.items()))
        if key not in self.layouts:
            self.layouts[key] = Layout(**args)
        return self.layouts[key]

    def layout(self):
        """(layout of the view shown now or None, recording, toolbar layout).
        The toolbar depends only on the compact mode and the scale."""
        answer = self.answer(TEST_VIEW)
        self.assertIsNotNone(answer, "the keyboard does not answer")
        args = view_layout_args(answer)
        toolbar = self.cached(compact=args["compact"], scale=args["scale"])
        name = (args["view"] or "keys") + (" search" if args["emoji_search"] else "")
        self.seen[name] = self.seen.get(name, 0) + 1
        if answer & VIEW_PIN_BAR:
            return None, False, toolbar
        return self.cached(**args), args["recording"] is not None, toolbar

    @staticmethod
    def hit(lay, x, y):
        for b in lay.buttons:
            l, t, r, btm = b["rect"]
            if l <= x < r and t <= y < btm:
                return ("button", b)
        for k in lay.keys:
            l, t, r, btm = k["rect"]
            if l <= x < r and t <= y < btm:
                return ("key", k)
        return None

    def batch(self, rng, win, count):
        """Up to count random presses in one xdotool call, mostly clicks, some
        holds long enough for the long-press popup and auto-repeat. A batch
        ends after a press that may change the view. Returns the presses made.
        Nothing drags the window, but a view that grows past the screen's
        edge moves it back on: the caller reads its place before each batch."""
        lay, recording, toolbar = self.layout()
        if lay is None:
            # The pin bar, which the layout tool does not draw: the quick row's
            # "Pin bar" key turns it off (pressed by its accessible name), and
            # the toolbar's quick-row button opens that row.
            if (self.hook(TEST_VIEW) or 0) & VIEW_QUICK:
                AccessClient(self.h).invoke("Pin bar")
                wait_until(lambda: not (self.hook(TEST_VIEW) or 0) & VIEW_PIN_BAR, 30, what="the pin bar to go")
            else:
                l, t, r, btm = [b["rect"] for b in toolbar.buttons if b["id"] == QUICK_BUTTON][0]
                self.h.click(win, (l + r) // 2, (t + btm) // 2)
                self.settle(1)
            self.fallbacks += 1
            return 1
        # Only the part of the window on the screen can be pressed.
        w = min(lay.width, SCREEN[0] - win["clientx"])
        h = min(lay.height, SCREEN[1] - win["clienty"])
        steps = []
        done = 0
        # Letters wholly on the screen: a stroke's press off it would land on the desktop.
        letters = [k for k in lay.keys if k["kind"] == 0 and len(k["label"]) == 1 and k["label"].isalpha()
                   and k["rect"][2] < w and k["rect"][3] < h]
        while done < count:
            if letters and rng.random() < GLIDE_SHARE:
                # A stroke from one letter through two to five others, released on the last.
                keys = [rng.choice(letters) for _ in range(rng.randrange(3, 7))]
                pts = [((k["rect"][0] + k["rect"][2]) // 2, (k["rect"][1] + k["rect"][3]) // 2) for k in keys]
                steps += [("move", *pts[0]), ("down",)]
                for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                    for i in range(1, 4):
                        steps += [("sleep", rng.randrange(4, 12)), ("move", x0 + (x1 - x0) * i // 3, y0 + (y1 - y0) * i // 3)]
                steps += [("up",), ("sleep", rng.randrange(1, 12))]
                self.glides += 1
                done += 1
                continue
            x, y = rng.randrange(1, w - 1), rng.randrange(1, h - 1)
            hit = self.hit(lay, x, y)
            if hit and hit[0] == "button" and hit[1]["id"] in (CLOSE_BUTTON, HIDE_BUTTON):
                continue
            if hit and hit[0] == "key" and hit[1].get("label") in MODE_SWITCHES:
                continue
            if hit is None and y < lay.buttons[0]["rect"][3] + 4:
                continue  # the drag band: a press there could move the window
            # Most view changes are passed over, so a batch has time to use the view.
            last = hit is not None and changes_view(hit, recording)
            if last and rng.random() > VIEW_CHANGE_TAKEN:
                continue
            steps += [("move", x, y), ("sleep", rng.randrange(1, 12)), ("down",)]
            if rng.random() < 0.04:
                steps.append(("sleep", rng.randrange(450, 900)))
                if rng.random() < 0.5:  # over the popup's other half, or off the key
                    steps.append(("move", max(1, min(w - 2, x + rng.randrange(-40, 60))), y))
                self.holds += 1
            steps += [("up",), ("sleep", rng.randrange(1, 12))]
            done += 1
            if last:
                break
        self.h.pointer(win, *steps)
        self.settle(done)
        return done

    def settle(self, clicks):
        """Waits until the window has handled the clicks just sent: the test's
        own questions are answered before queued input, so a view read too
        soon would be the one before the batch's last click."""
        self.ups_sent += clicks
        wait_until(lambda: (self.hook(TEST_MOUSE_UPS) or 0) >= self.ups_sent, 30,
                   what="the window to handle %d clicks" % self.ups_sent)

    def test_random_presses_over_every_view(self):
        rng = random.Random(SEED)
        self.layouts = {}
        self.seen = {}  # times each view was read, for the summary
        self.holds = self.fallbacks = self.glides = batches = self.ups_sent = 0
        self.silences = []  # seconds the keyboard took to answer again
        t = self.h.start_target()
        proc, win = self.h.start_quillpane(clean_registry=True)
        print("soak: seed %d, %d presses" % (SEED, PRESSES), flush=True)
        t0 = time.monotonic()
        rss_warm = mem_warm = None
        done = 0
        while done < PRESSES:
            done += self.batch(rng, win, min(BATCH, PRESSES - done))
            batches += 1
            self.assertTrue(proc.running(), "the keyboard ended:\n" + proc.output())
            win = self.answering_window(proc)
            if batches % 10 == 0:
                lay, _, _ = self.layout()
                if lay:
                    self.assertEqual((win["clientw"], win["clienth"]), (lay.width, lay.height),
                                     "the window's size is not its view's")
            fg = self.h.foreground()
            self.assertEqual(fg and fg.get("hwnd"), t.hwnd, "the target lost the foreground: %r" % fg)
            if batches % 8 == 0:
                # Something new on the clipboard now and then, so tiles paste.
                self.h.clip_set_text(rng.choice(TEXTS) + " %d" % rng.randrange(8))
            if rss_warm is None and done >= WARM_UP:
                mem_warm = memory_kb(proc.pid)
                rss_warm = mem_warm and mem_warm["VmRSS"]
        mem_end = memory_kb(proc.pid)
        rss_end = mem_end and mem_end["VmRSS"]
        took = time.monotonic() - t0

        # Close it with its own button.
        _, _, toolbar = self.layout()
        l, top, r, b = [x["rect"] for x in toolbar.buttons if x["id"] == CLOSE_BUTTON][0]
        self.h.click(win, (l + r) // 2, (top + b) // 2)
        self.assertEqual(proc.wait_exit(30), 0, proc.output())

        # The held modifiers' key-ups reach the target after the exit.
        try:
            wait_until(lambda: not unmatched_downs(t.lines()), 30, what="every key-down's key-up")
        except TimeoutError:
            self.fail("key-downs without a key-up at the target: %s" %
                      ", ".join("0x%02X" % vk for vk in unmatched_downs(t.lines())))
        target = self.h.find_window("QPTarget", t.title)
        self.assertIsNotNone(target, "the target is gone")
        self.assertFalse(target["exstyle"] & WS_EX_TOPMOST, "the target was left pinned on top")

        problems = settings_problems(self.h.reg_export(APP_KEY))
        self.assertEqual(problems, [], "saved settings")

        anon = lambda m: m and m.get("RssAnon")
        print("soak: %d presses (%d holds, %d glides) in %d batches (%d to leave the pin bar) in %.0f s, %d key messages at the "
              "target, %d layouts (%s); resident memory %s kB after %d presses, %s kB at the end; own anonymous memory "
              "(RssAnon) %s kB after %d presses, %s kB at the end"
              % (done, self.holds, self.glides, batches, self.fallbacks, took, len(t.events()), len(self.layouts),
                 ", ".join("%s %d" % kv for kv in sorted(self.seen.items())), rss_warm,
                 WARM_UP, rss_end, anon(mem_warm), WARM_UP, anon(mem_end)), flush=True)
        if self.silences:
            print("soak: the keyboard answered only after a wait %d times, the longest %.1f s"
                  % (len(self.silences), max(self.silences)), flush=True)
        self.assertIsNotNone(rss_warm, "the Wine process of Quillpane.exe was not found")
        self.assertIsNotNone(rss_end)
        if anon(mem_end):
            self.assertLessEqual(anon(mem_end), PRIVATE_LIMIT_KB, "own memory at the end: %d kB" % anon(mem_end))
        allowed = max(rss_warm * MEMORY_MARGIN[0], MEMORY_MARGIN[1])
        self.assertLessEqual(rss_end - rss_warm, allowed,
                             "resident memory grew from %d kB to %d kB" % (rss_warm, rss_end))


if __name__ == "__main__":
    unittest.main()
