#!/usr/bin/env python3
"""Runs every tests/e2e/test_*.py scenario under Wine and ends with one line
"e2e: N passed, N failed[, N skipped]". Exit code 0 only when none failed.

Each scenario module runs in a child process of its own, bounded by a
timeout; a child that overruns is stopped and whatever it left behind in
the suite's prefix is ended.

    tests/e2e/run.py [-k PATTERN] [--timeout S] [module ...]

Environment: QP_EXE (default build/cross/Quillpane.exe), QP_E2E_TOOLS
(default build/cross/tests/e2e/tools), QP_E2E_PREFIX (default
build/e2e/prefix), QP_E2E_TIMEOUT (seconds per module, default 600).
"""

import argparse
import glob
import json
import os
import queue
import signal
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MARK = "@@e2e "


class _Result(unittest.TextTestResult):
    """Prints one PASS/FAIL/SKIP line per test as it ends, plus a marker
    line the parent counts."""

    def startTest(self, test):
        self._t0 = time.monotonic()
        print(MARK + json.dumps({"status": "START", "test": test.id()}), flush=True)
        super().startTest(test)

    def _report(self, test, status, detail=None):
        took = time.monotonic() - getattr(self, "_t0", time.monotonic())
        name = test.id()
        print("%s %s (%.1f s)" % (status, name, took), flush=True)
        if detail:
            print("    " + detail.rstrip().replace("\n", "\n    "), flush=True)
        print(MARK + json.dumps({"status": status, "test": name}), flush=True)

    def _failed(self, test, err):
        detail = self._exc_info_to_string(err, test)
        hook = getattr(test, "on_failure", None)
        if hook:
            shot = hook()
            if shot:
                detail += "screenshot: %s\n" % shot
        self._report(test, "FAIL", detail)

    def addSuccess(self, test):
        unittest.TestResult.addSuccess(self, test)
        self._report(test, "PASS")

    def addFailure(self, test, err):
        unittest.TestResult.addFailure(self, test, err)
        self._failed(test, err)

    def addError(self, test, err):
        unittest.TestResult.addError(self, test, err)
        self._failed(test, err)

    def addSkip(self, test, reason):
        unittest.TestResult.addSkip(self, test, reason)
        self._report(test, "SKIP", reason)

    def addExpectedFailure(self, test, err):
        unittest.TestResult.addExpectedFailure(self, test, err)
        self._report(test, "PASS")

    def addUnexpectedSuccess(self, test):
        unittest.TestResult.addUnexpectedSuccess(self, test)
        self._report(test, "FAIL", "unexpected success")


def run_module(name, pattern):
    """Child side: runs one module's tests with the reporting result."""
    sys.path.insert(0, HERE)
    loader = unittest.TestLoader()
    if pattern:
        loader.testNamePatterns = ["*%s*" % pattern]
    suite = loader.loadTestsFromName(name)
    stream = open(os.devnull, "w")
    runner = unittest.TextTestRunner(stream=stream, resultclass=_Result, verbosity=0)

    # A stop from the parent ends the session through its clean-up.
    def on_term(signum, frame):
        raise SystemExit(3)
    signal.signal(signal.SIGTERM, on_term)
    result = runner.run(suite)
    return 0 if result.wasSuccessful() else 1


def _cleanup_prefix():
    """Ends a wineserver that an overrunning child left in the prefix."""
    sys.path.insert(0, HERE)
    import harness
    env = dict(os.environ, WINEPREFIX=harness.prefix_path())
    try:
        subprocess.run(["wineserver", "-k"], env=env, timeout=15,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except (subprocess.TimeoutExpired, FileNotFoundError):
        pass


def run_child(name, pattern, timeout, counts):
    argv = [sys.executable, os.path.abspath(__file__), "--child", name]
    if pattern:
        argv += ["-k", pattern]
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         start_new_session=True, text=True, bufsize=1)
    seen = []
    current = None  # the test that has started and not yet ended
    lines = queue.Queue()

    def reader():
        for line in p.stdout:
            lines.put(line)
        lines.put(None)

    threading.Thread(target=reader, daemon=True).start()
    deadline = time.monotonic() + timeout
    timed_out = False
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            timed_out = True
            break
        try:
            line = lines.get(timeout=min(left, 1.0))
        except queue.Empty:
            continue
        if line is None:
            break
        if line.startswith(MARK):
            rec = json.loads(line[len(MARK):])
            if rec["status"] == "START":
                current = rec["test"]
                continue
            current = None
            seen.append(rec["test"])
            counts[rec["status"]] += 1
        else:
            sys.stdout.write(line)
            sys.stdout.flush()

    if timed_out:
        # SIGTERM lets the session stop what it started; then the group.
        try:
            os.killpg(p.pid, signal.SIGTERM)
            p.wait(30)
        except (subprocess.TimeoutExpired, ProcessLookupError):
            pass
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        _cleanup_prefix()
        print("FAIL %s (timed out after %d s)" % (current or name, timeout), flush=True)
        counts["FAIL"] += 1
    rc = p.wait()
    if not timed_out and rc != 0 and not seen:
        # The module did not even load, or died before any test ended.
        print("FAIL %s (exit code %d before any test ended)" % (name, rc), flush=True)
        counts["FAIL"] += 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("modules", nargs="*", help="test module names (default: every test_*.py)")
    ap.add_argument("-k", dest="pattern", help="run only tests whose name contains this")
    ap.add_argument("--pictures", action="store_true",
                    help="run the modules that take the README's pictures (docs/screenshots), to re-take them")
    ap.add_argument("--timeout", type=int, default=int(os.environ.get("QP_E2E_TIMEOUT", "600")),
                    help="seconds per module")
    ap.add_argument("--child", help=argparse.SUPPRESS)
    args = ap.parse_args()

    if args.child:
        return run_module(args.child, args.pattern)

    modules = [m[:-3] if m.endswith(".py") else m for m in args.modules] or sorted(
        os.path.basename(p)[:-3] for p in glob.glob(os.path.join(HERE, "test_*.py")))
    if args.pictures:  # a module that writes a picture names the folder as SHOTS
        modules = [m for m in modules if "SHOTS" in open(os.path.join(HERE, m + ".py"), encoding="utf-8").read()]
    counts = {"PASS": 0, "FAIL": 0, "SKIP": 0}
    t0 = time.monotonic()
    for name in modules:
        run_child(name, args.pattern, args.timeout, counts)
    summary = "e2e: %d passed, %d failed" % (counts["PASS"], counts["FAIL"])
    if counts["SKIP"]:
        summary += ", %d skipped" % counts["SKIP"]
    print("(%.1f s)" % (time.monotonic() - t0), flush=True)
    print(summary, flush=True)
    return 0 if counts["FAIL"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
