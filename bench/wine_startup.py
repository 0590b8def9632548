#!/usr/bin/env python3
"""Start-up time and idle memory of Quillpane.exe beside Wine's notepad,
under Wine, with the end-to-end suite's harness (its own Xvfb display, its
prefix and virtual desktop). Run by hand; a default run takes about two
minutes:

    QP_EXE=build/cross/Quillpane.exe QP_E2E_TOOLS=build/cross/tests/e2e/tools \
        python3 bench/wine_startup.py [--runs 10] [--idle 3]

The programs take turns, Quillpane, notepad, baseline, Quillpane, ..., so
that a machine busy with other work slows both alike; one warm-up round is
not counted.

- Start to window: from just before the `wine PROGRAM` process is created
  until `probe watch`, started beforehand, reports a visible top-level
  window of the program's class. Wine 8 tells a WinEvent hook when a window
  is created (it sends no show event), and from then on the probe looks at
  that window every millisecond until it is visible; a look every --poll ms
  (default 20) is the fallback. The table says how many were found each
  way. Nothing is subtracted. (Polling every 2 ms from the start loads the
  wineserver that the starting program needs: in paired runs here both
  programs' medians came out higher with it.)
- Baseline: `wine probe.exe find` for a class that does not exist, from
  process creation to its exit: what starting any small program costs.
- Idle memory: VmRSS (and RssAnon, the process's own anonymous pages) from
  /proc of the Linux process that runs the program, --idle seconds after its
  window showed. `wine` execs the loader in place, so that is the process
  that was started; the script checks its command line.
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))

from harness import APP_KEY, Session  # noqa: E402


class Watch:
    """A `probe watch` process whose output lines are timestamped on arrival."""

    def __init__(self, h, cls, title, timeout_s, poll_ms):
        self.err = open(os.path.join(h.workdir, "watch.err"), "wb")
        args = ["wine", os.path.join(h.tools, "probe.exe"), "watch", cls, title or "*",
                "--timeout", str(int(timeout_s * 1000)), "--poll", str(poll_ms)]
        self.p = subprocess.Popen(args, env=h.env(), stdout=subprocess.PIPE, stderr=self.err,
                                  stdin=subprocess.DEVNULL)
        self.buf = b""

    def line(self, timeout):
        """(text, arrival time) of the next line; raises TimeoutError."""
        deadline = time.monotonic() + timeout
        fd = self.p.stdout.fileno()
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise TimeoutError("probe watch said nothing within %.0f s" % timeout)
            chunk = os.read(fd, 4096)
            if not chunk:
                raise TimeoutError("probe watch ended without a window (exit %s)" % self.p.wait())
            now = time.monotonic()
            self.buf += chunk
        text, self.buf = self.buf.split(b"\n", 1)
        return text.decode("utf-8", "replace").strip(), now

    def close(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait(10)
        self.p.stdout.close()
        self.err.close()


def proc_status(pid):
    """{field: kB} of the memory lines of /proc/PID/status."""
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            k, _, v = line.partition(":")
            if k in ("VmRSS", "RssAnon", "RssFile", "VmHWM"):
                out[k] = int(v.split()[0])
    return out


def linux_pid(popen, exe_name):
    """The Linux pid running exe_name: the started process itself, checked
    through its command line, or the newest one pgrep finds."""
    try:
        with open("/proc/%d/cmdline" % popen.pid, "rb") as f:
            if exe_name.lower() in f.read().decode("utf-8", "replace").lower():
                return popen.pid
    except FileNotFoundError:
        pass
    r = subprocess.run(["pgrep", "-n", "-f", exe_name], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("no process runs %s" % exe_name)
    return int(r.stdout.split()[0])


def start_to_window(h, program, args):
    """One start of a program: (seconds to its visible window, memory)."""
    exe, cls, title = program
    h.wait_no_window(cls, title, timeout=30)
    if cls == "Quillpane":
        h.reg_delete_key(APP_KEY)  # every start from the same first-start state
    w = Watch(h, cls, title, 60, args.poll)
    try:
        w.line(30)  # polling=1
        t0 = time.monotonic()
        proc = h.start(exe, name=cls)
        found, t1 = w.line(60)
    finally:
        w.close()
    time.sleep(args.idle)  # idle means "some seconds after the window showed"
    mem = proc_status(linux_pid(proc.popen, os.path.basename(exe)))
    h.close_window(cls, title)
    try:
        proc.wait_exit(15)
    except TimeoutError:
        proc.kill()
    h.procs.remove(proc)
    mem["via"] = "create" if "via=create" in found else "poll"
    return t1 - t0, mem


def baseline(h):
    """Seconds from creating `wine probe.exe` to its exit."""
    argv = ["wine", os.path.join(h.tools, "probe.exe"), "find", "NoSuchWindowClassHere"]
    with open(os.devnull, "wb") as null:
        t0 = time.monotonic()
        subprocess.run(argv, env=h.env(), stdout=null, stderr=null, stdin=subprocess.DEVNULL)
        return time.monotonic() - t0


def row(name, values, fmt):
    if not values:
        return "  %-26s %4s" % (name, "-")
    return "  %-26s %4d %9s %9s %9s" % (name, len(values), fmt(min(values)), fmt(statistics.median(values)),
                                         fmt(max(values)))


def ratio_row(a, b):
    if not a or not b:
        return ""
    parts = [x / y if y else float("nan") for x, y in
             ((min(a), min(b)), (statistics.median(a), statistics.median(b)), (max(a), max(b)))]
    return "  %-26s %4s %8.2fx %8.2fx %8.2fx" % ("ratio Quillpane / notepad", "", *parts)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=10, help="counted starts of each program (default 10)")
    ap.add_argument("--idle", type=float, default=3.0, help="seconds after the window before memory is read")
    ap.add_argument("--poll", type=int, default=20, help="probe watch fallback poll in ms (default 20)")
    ap.add_argument("--no-baseline", action="store_true", help="skip the small-program baseline")
    args = ap.parse_args()

    out = os.path.join(os.path.dirname(HERE), "build", "e2e", "out", "bench.wine_startup")
    os.makedirs(out, exist_ok=True)
    with Session(artifacts=out) as h:
        programs = {"Quillpane": (h.exe, "Quillpane", "Quillpane"), "notepad": ("notepad", "Notepad", None)}
        times = {k: [] for k in programs}
        mem = {k: [] for k in programs}
        base = []
        print("wine_startup: %d runs each, idle %.1f s, poll %d ms, %d CPUs, load %.2f"
              % (args.runs, args.idle, args.poll, os.cpu_count() or 0, os.getloadavg()[0]), flush=True)
        print("Quillpane.exe: %s (%d bytes)" % (h.exe, os.path.getsize(h.exe)), flush=True)
        for r in range(args.runs + 1):  # round 0 warms the caches up
            for name, prog in programs.items():
                t, m = start_to_window(h, prog, args)
                if r:
                    times[name].append(t * 1000)
                    mem[name].append(m)
            if not args.no_baseline:
                b = baseline(h)
                if r:
                    base.append(b * 1000)
            print("  round %d/%d done" % (r, args.runs), flush=True)

    ms = lambda v: "%.0f" % v
    mib = lambda v: "%.1f" % (v / 1024.0)
    print("\n  %-26s %4s %9s %9s %9s" % ("start to window (ms)", "runs", "min", "median", "max"))
    print(row("Quillpane", times["Quillpane"], ms))
    print(row("notepad", times["notepad"], ms))
    print(ratio_row(times["Quillpane"], times["notepad"]))
    if base:
        print(row("baseline: wine probe exit", base, ms))
    for field in ("VmRSS", "RssAnon"):
        q = [m[field] for m in mem["Quillpane"]]
        n = [m[field] for m in mem["notepad"]]
        print("\n  %-26s %4s %9s %9s %9s" % ("idle %s (MiB)" % field, "runs", "min", "median", "max"))
        print(row("Quillpane", q, mib))
        print(row("notepad", n, mib))
        print(ratio_row(q, n))
    vias = [m["via"] for k in mem for m in mem[k]]
    print("\n  windows found after the create event: %d, by the fallback poll: %d"
          % (vias.count("create"), vias.count("poll")))


if __name__ == "__main__":
    main()
