"""End-to-end harness: runs Windows programs under Wine on an X display of
its own and looks at them from outside.

A Session owns one Xvfb display, one Wine prefix (locked while in use) and
every process it starts. Inside the prefix the default desktop is a Wine
virtual desktop of 1280x800 at the X root's origin, so Windows screen
coordinates are X root coordinates for xdotool.

    with Session() as h:
        t = h.start_target()
        h.type_text("ab")
        t.wait_log(r"CHAR ch=0x0062")

Only the Python standard library is used.
"""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

SCREEN_W, SCREEN_H = 1280, 800
PARK = (SCREEN_W - 1, 0)  # where the pointer waits between tests
APP_KEY = r"HKCU\Software\Quillpane"
# Where Wine 8 reads the display's DPI, once for each program as it starts
# (the machine-wide Hardware Profiles\Current\Software\Fonts value works too).
DPI_KEY = r"HKCU\Control Panel\Desktop"
DPI_MARK = ".qp-e2e-dpi-changed"  # in the prefix while its DPI is not the default
TRACE = bool(os.environ.get("QP_E2E_TRACE"))  # print every helper command with its time


def _repo_path(p):
    return p if os.path.isabs(p) else os.path.join(REPO, p)


def exe_path():
    return _repo_path(os.environ.get("QP_EXE", "build/cross/Quillpane.exe"))


def tools_dir():
    return _repo_path(os.environ.get("QP_E2E_TOOLS", "build/cross/tests/e2e/tools"))


def prefix_path():
    return _repo_path(os.environ.get("QP_E2E_PREFIX", "build/e2e/prefix"))


def winpath(path):
    """A Linux path as Wine sees it through drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class HarnessError(Exception):
    pass


def resident_peak_kb(exe_name, pid=None):
    """VmHWM of the Linux process running exe_name, or None. The wine launcher
    becomes the Windows process in place, so a started pid is looked at first."""
    candidates = ([str(pid)] if pid else []) + [p for p in os.listdir("/proc") if p.isdigit()]
    for p in candidates:
        try:
            with open("/proc/%s/cmdline" % p, "rb") as f:
                if exe_name.encode() not in f.read():
                    continue
            with open("/proc/%s/status" % p) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            continue
    return None


# ---------------------------------------------------------------- waiting

def wait_until(fn, timeout, interval=0.05, what="condition"):
    """Polls fn until it returns something truthy; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        v = fn()
        if v:
            return v
        if time.monotonic() >= deadline:
            raise TimeoutError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def _matcher(pred):
    if callable(pred):
        return pred
    rx = re.compile(pred) if isinstance(pred, str) else pred
    return lambda line: rx.search(line) is not None


def read_lines(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    text = data.decode("utf-8", "replace")
    lines = text.split("\n")
    # A last line without its line end may still be being written.
    return [l.rstrip("\r") for l in lines[:-1]]


def wait_log(path, pred, timeout=30, start=0):
    """Waits for a line at index >= start of the log at path that matches
    pred (a regex string, compiled regex or predicate). Returns
    (index, line). The log is polled; nothing sleeps a fixed time."""
    match = _matcher(pred)
    found = []

    def check():
        lines = read_lines(path)
        for i in range(start, len(lines)):
            if match(lines[i]):
                found.append((i, lines[i]))
                return True
        return False

    try:
        wait_until(check, timeout, 0.02, "log line")
    except TimeoutError:
        tail = "\n".join(read_lines(path)[-15:])
        raise TimeoutError("no line matching %r in %s after %.1f s (from line %d); tail:\n%s"
                           % (getattr(pred, "pattern", pred), path, timeout, start, tail))
    return found[0]


# ---------------------------------------------------------------- parsing

_KV = re.compile(r"(\w+)=(\S*)")


def parse_kv(line):
    """key=value pairs; numbers (decimal or 0x hex) become ints. A "title="
    field runs to the end of the line."""
    out = {}
    title = None
    if " title=" in line:
        line, title = line.split(" title=", 1)
    for k, v in _KV.findall(line):
        try:
            out[k] = int(v, 0)
        except ValueError:
            out[k] = v
    if title is not None:
        out["title"] = title
    return out


def parse_reg(text):
    """Parses the text of a .reg export into {key: {name: (type, value)}}.
    The default value is named ""; types are REG_SZ (str), REG_DWORD and
    REG_QWORD (int), REG_EXPAND_SZ (str), REG_MULTI_SZ (list of str),
    REG_BINARY and REG_NONE (bytes)."""
    # Join continued lines: a line ending in a backslash goes on.
    logical = []
    cur = ""
    for raw in text.replace("\r\n", "\n").split("\n"):
        if cur:
            raw = raw.lstrip()
        if raw.endswith("\\") and not raw.startswith("["):
            cur += raw[:-1]
            continue
        logical.append(cur + raw)
        cur = ""
    if cur:
        logical.append(cur)

    keys = {}
    values = None
    for line in logical:
        if line.startswith("[") and line.endswith("]"):
            values = keys.setdefault(line[1:-1], {})
            continue
        if values is None or not line or line.startswith(";"):
            continue
        if line.startswith("@="):
            name, rest = "", line[2:]
        elif line.startswith('"'):
            name, i = _reg_string(line, 1)
            if i >= len(line) or line[i] != "=":
                continue
            rest = line[i + 1:]
        else:
            continue
        values[name] = _reg_value(rest)
    return keys


def _reg_string(s, i):
    """Reads a quoted .reg string starting after its opening quote at i;
    returns (text, index after the closing quote)."""
    out = []
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            nxt = s[i + 1]
            out.append({"n": "\n", "r": "\r", "0": "\0"}.get(nxt, nxt))
            i += 2
            continue
        if c == '"':
            return "".join(out), i + 1
        out.append(c)
        i += 1
    return "".join(out), i


def _utf16_units(b):
    return b.decode("utf-16-le", "replace")


def _reg_value(rest):
    if rest.startswith('"'):
        return ("REG_SZ", _reg_string(rest, 1)[0])
    if rest.startswith("dword:"):
        return ("REG_DWORD", int(rest[6:], 16))
    if rest == "-":
        return ("DELETED", None)
    m = re.match(r"hex(?:\(([0-9a-fA-F]+)\))?:(.*)$", rest)
    if m:
        kind = int(m.group(1), 16) if m.group(1) else 3
        data = bytes(int(x, 16) for x in m.group(2).split(",") if x.strip())
        if kind == 2:
            return ("REG_EXPAND_SZ", _utf16_units(data).rstrip("\0"))
        if kind == 7:
            parts = _utf16_units(data).split("\0")
            while parts and parts[-1] == "":
                parts.pop()
            return ("REG_MULTI_SZ", parts)
        if kind == 0xB:
            return ("REG_QWORD", int.from_bytes(data, "little"))
        if kind == 4:
            return ("REG_DWORD", int.from_bytes(data, "little"))
        if kind == 1:
            return ("REG_SZ", _utf16_units(data).rstrip("\0"))
        if kind == 0:
            return ("REG_NONE", data)
        return ("REG_BINARY", data)
    return ("UNKNOWN", rest)


def _reg_quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _reg_hex(kind, data):
    body = ",".join("%02x" % b for b in data)
    return ("hex:" if kind is None else "hex(%x):" % kind) + body


def format_reg(key, values):
    """The .reg text that sets values ({name: (type, value)}) under key;
    a value of None deletes the name."""
    lines = ["Windows Registry Editor Version 5.00", "", "[%s]" % _reg_full_key(key)]
    for name, tv in values.items():
        lhs = "@" if name == "" else _reg_quote(name)
        if tv is None:
            lines.append("%s=-" % lhs)
            continue
        typ, val = tv
        if typ == "REG_SZ":
            rhs = _reg_quote(val)
        elif typ == "REG_DWORD":
            rhs = "dword:%08x" % (val & 0xFFFFFFFF)
        elif typ == "REG_QWORD":
            rhs = _reg_hex(0xB, (val & 0xFFFFFFFFFFFFFFFF).to_bytes(8, "little"))
        elif typ == "REG_EXPAND_SZ":
            rhs = _reg_hex(2, (val + "\0").encode("utf-16-le"))
        elif typ == "REG_MULTI_SZ":
            rhs = _reg_hex(7, ("".join(v + "\0" for v in val) + "\0").encode("utf-16-le"))
        elif typ == "REG_BINARY":
            rhs = _reg_hex(None, bytes(val))
        elif typ == "REG_NONE":
            rhs = _reg_hex(0, bytes(val))
        else:
            raise ValueError("unknown registry type %r" % typ)
        lines.append("%s=%s" % (lhs, rhs))
    return "\r\n".join(lines) + "\r\n"


_HIVES = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE", "HKCR": "HKEY_CLASSES_ROOT",
          "HKU": "HKEY_USERS"}


def _reg_full_key(key):
    head, _, tail = key.partition("\\")
    return _HIVES.get(head.upper(), head) + ("\\" + tail if tail else "")


# ---------------------------------------------------------------- processes

class Proc:
    """A program started by the session."""

    def __init__(self, session, popen, name, out_path):
        self.session = session
        self.popen = popen
        self.name = name
        self.out_path = out_path

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout=30):
        """The exit code; raises TimeoutError when it does not end in time."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError("%s (pid %d) still running after %.1f s" % (self.name, self.pid, timeout))

    def kill(self):
        if self.running():
            self.popen.kill()
            try:
                self.popen.wait(5)
            except subprocess.TimeoutExpired:
                pass

    def output(self):
        try:
            with open(self.out_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return ""


class Target(Proc):
    """target.exe: a window that logs the keyboard messages it gets."""

    def __init__(self, session, popen, name, out_path, log, title):
        super().__init__(session, popen, name, out_path)
        self.log = log
        self.title = title
        self.hwnd = None
        self.win = None

    def lines(self):
        return read_lines(self.log)

    def mark(self):
        """The index of the next log line, to wait for lines after an action."""
        return len(self.lines())

    def wait_log(self, pred, timeout=30, start=0):
        return wait_log(self.log, pred, timeout, start)

    def events(self, start=0):
        """Key and character lines from start on, without READY/CLIPBOARD."""
        return [l for l in self.lines()[start:] if l.split(" ", 1)[0] in
                ("KEYDOWN", "KEYUP", "SYSKEYDOWN", "SYSKEYUP", "CHAR", "SYSCHAR")]

    MODIFIERS = {0x10: "Shift", 0x11: "Ctrl", 0x12: "Alt", 0x5B: "Win", 0x5C: "Win"}

    def held_modifiers(self):
        """The modifiers whose last event here is a key-down, by name, sorted:
        a key the keyboard left down would reach the next program too."""
        down = {}
        for e in self.events():
            kind, _, rest = e.partition(" vk=0x")
            if kind in ("KEYDOWN", "SYSKEYDOWN", "KEYUP", "SYSKEYUP"):
                vk = int(rest.split()[0], 16)
                if vk in self.MODIFIERS:
                    down[vk] = kind.endswith("DOWN")
        return sorted(self.MODIFIERS[vk] for vk, d in down.items() if d)

    def text(self, start=0):
        """The text an edit would hold after the CHAR lines from start on:
        characters appended, Backspace deleting the one before it, other
        control characters ignored."""
        out = []
        for line in self.lines()[start:]:
            if not line.startswith("CHAR ch="):
                continue
            c = int(line[8:], 16)
            if c == 8:
                if out:
                    out.pop()
            elif c >= 32:
                out.append(chr(c))
        return "".join(out)

    def chars(self, start=0):
        """The text of the CHAR lines from start on."""
        out = []
        for l in self.lines()[start:]:
            if l.startswith("CHAR ch="):
                out.append(chr(int(l[8:], 16)))
        return "".join(out)


# ---------------------------------------------------------------- session

class Session:
    def __init__(self, prefix=None, artifacts=None, xkb_layout=None):
        self.prefix = prefix or prefix_path()
        self.xkb_layout = xkb_layout  # the X keyboard layout ("gb", "de"), None for the default
        self.tools = tools_dir()
        self.exe = exe_path()
        self.display = None
        self.xvfb = None
        self.procs = []
        self.helpers = []  # xclip and the like: killed at stop
        self._lock = None
        self._names = 0
        os.makedirs(os.path.join(REPO, "build", "e2e"), exist_ok=True)
        self.workdir = artifacts or tempfile.mkdtemp(prefix="run-", dir=os.path.join(REPO, "build", "e2e"))
        os.makedirs(self.workdir, exist_ok=True)
        self.timings = {}

    # ---- environment

    def env(self):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display or "",
            "WINEPREFIX": self.prefix,
            "WINEDEBUG": "-all",
            "WINEARCH": "win64",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",  # no Mono/Gecko install prompts
            "LC_ALL": "C.UTF-8",  # command lines and console output as UTF-8
        })
        return env

    def __enter__(self):
        try:
            self.open()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def open(self):
        """Starts the display and the desktop, making the prefix if needed."""
        for tool in ("Xvfb", "xdotool", "wine", "wineserver"):
            if not shutil.which(tool):
                raise HarnessError("%s is not installed (scripts/deps.sh installs it)" % tool)
        for name in ("probe.exe", "target.exe"):
            if not os.path.exists(os.path.join(self.tools, name)):
                raise HarnessError("%s not found in %s (QP_E2E_TOOLS)" % (name, self.tools))
        self._lock_prefix()
        t0 = time.monotonic()
        self._start_xvfb()
        self.timings["xvfb"] = time.monotonic() - t0
        # A wineserver left over from an interrupted run of this prefix
        # would still talk to a display that no longer exists.
        self._run(["wineserver", "-k"], timeout=15, check=False)
        self._run(["wineserver", "-w"], timeout=15, check=False)
        t0 = time.monotonic()
        self._ensure_prefix()
        self.timings["prefix"] = time.monotonic() - t0
        # Bring the desktop up and keep the wineserver alive between
        # programs; the first probe call starts both.
        t0 = time.monotonic()
        self.probe("foreground", check=False, timeout=60)
        self.timings["desktop"] = time.monotonic() - t0
        # A run cut short inside a display test leaves its DPI behind: put 96 back.
        if os.path.exists(os.path.join(self.prefix, DPI_MARK)):
            self.set_dpi(None)

    def stop(self):
        """Ends everything this session started, bounded in time."""
        for p in reversed(self.procs):
            p.kill()
        for p in self.helpers:
            if p.poll() is None:
                p.kill()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    pass
        self.helpers = []
        if self.display and self._lock:
            self._run(["wineserver", "-k"], timeout=15, check=False)
            self._run(["wineserver", "-w"], timeout=15, check=False)
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait(5)
        self.xvfb = None
        self.display = None
        if self._lock:
            self._lock.close()
            self._lock = None

    def _lock_prefix(self, timeout=600):
        # One wineserver per prefix: two runs sharing a prefix would share
        # one desktop on two displays. Wait for the other run to finish.
        os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
        f = open(self.prefix + ".lock", "w")
        deadline = time.monotonic() + timeout
        waited = False
        while True:
            try:
                fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if not waited:
                    print("waiting for another run to release %s" % self.prefix, flush=True)
                    waited = True
                if time.monotonic() >= deadline:
                    f.close()
                    raise HarnessError("prefix %s is in use by another run" % self.prefix)
                time.sleep(0.5)
        self._lock = f

    def _start_xvfb(self):
        for n in range(90, 200):
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                continue
            r, w = os.pipe()
            log = open(os.path.join(self.workdir, "xvfb.log"), "wb")
            xkb = ["-xkbdir", self._xkb_dir()] if self.xkb_layout else []
            p = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
                                  "-nolisten", "tcp", "-displayfd", str(w)] + xkb,
                                 stdout=log, stderr=log, pass_fds=(w,))
            os.close(w)
            log.close()
            # Xvfb writes its display number to the pipe once it accepts
            # clients, or closes it when it gives up.
            got = b""
            with os.fdopen(r, "rb") as rf:
                got = rf.readline()
            if got.strip() == str(n).encode():
                self.xvfb = p
                self.display = ":%d" % n
                return
            p.kill()
            p.wait(5)
        raise HarnessError("no free X display number from 90 to 199")

    def _xkb_dir(self, system="/usr/share/X11/xkb"):
        """The system's XKB tree with its default layout standing for
        xkb_layout. Xvfb here keeps its first keymap whatever setxkbmap or
        xkbcomp send it, so the layout must be there when it starts; Wine
        reads it when each program starts."""
        root = os.path.join(self.workdir, "xkb-%s" % self.xkb_layout)
        symbols = os.path.join(root, "symbols")
        if not os.path.isdir(symbols):
            os.makedirs(symbols)
            for entry in os.listdir(system):
                if entry != "symbols":
                    os.symlink(os.path.join(system, entry), os.path.join(root, entry))
            for entry in os.listdir(os.path.join(system, "symbols")):
                if entry != "us":
                    os.symlink(os.path.join(system, "symbols", entry), os.path.join(symbols, entry))
            with open(os.path.join(symbols, "us"), "w") as f:
                f.write('default partial alphanumeric_keys\nxkb_symbols "basic" {\n    include "%s(basic)"\n};\n'
                        % self.xkb_layout)
        return root

    def _ensure_prefix(self):
        stamp = os.path.join(self.prefix, ".qp-e2e-ready")
        if os.path.exists(stamp):
            return
        if os.path.exists(self.prefix):
            shutil.rmtree(self.prefix)
        self._run(["wineboot", "-i"], timeout=300)
        self._run(["wineserver", "-w"], timeout=120, check=False)
        # Everything runs inside one virtual desktop: on a bare X server a
        # click on the keyboard makes it the foreground window.
        self.wine_cmd(["reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default", "/f"])
        self.wine_cmd(["reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default",
                       "/d", "%dx%d" % (SCREEN_W, SCREEN_H), "/f"])
        # Wine's stand-in for Segoe UI lacks the symbol glyphs of the labels.
        self.wine_cmd(["reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", "Segoe UI",
                       "/t", "REG_SZ", "/d", "DejaVu Sans", "/f"])
        self._run(["wineserver", "-w"], timeout=60, check=False)
        with open(stamp, "w") as f:
            f.write("ok\n")

    def _run(self, argv, timeout=30, check=True, input=None):
        t0 = time.monotonic()
        # stderr goes to a file, not a pipe: a wineserver or desktop process
        # that the command starts inherits it and keeps a pipe open for
        # seconds after the command itself has ended.
        with tempfile.TemporaryFile() as err:
            try:
                r = subprocess.run([str(a) for a in argv], env=self.env(), input=input,
                                   stdout=subprocess.PIPE, stderr=err, timeout=timeout)
            except subprocess.TimeoutExpired:
                raise TimeoutError("%s did not finish within %.0f s" % (" ".join(map(str, argv)), timeout))
            err.seek(0)
            r.stderr = err.read()
        if TRACE:
            print("  [%.2f s] %s -> %d" % (time.monotonic() - t0, " ".join(map(str, argv))[-120:],
                                            r.returncode), flush=True)
        if check and r.returncode != 0:
            raise HarnessError("%s failed (%d): %s" % (" ".join(argv), r.returncode,
                                                       r.stderr.decode("utf-8", "replace")[-2000:]))
        return r

    def wine_cmd(self, args, timeout=60, check=True):
        """Runs a Windows command to completion; returns the CompletedProcess."""
        return self._run(["wine"] + list(args), timeout=timeout, check=check)

    # ---- programs

    def start(self, exe, args=(), name=None):
        """Starts a Windows program in the background; returns a Proc."""
        self._names += 1
        name = name or os.path.basename(exe)
        out_path = os.path.join(self.workdir, "%02d-%s.out" % (self._names, name))
        out = open(out_path, "wb")
        p = subprocess.Popen(["wine", exe] + [str(a) for a in args], env=self.env(), stdout=out,
                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        out.close()
        proc = Proc(self, p, name, out_path)
        self.procs.append(proc)
        return proc

    def probe(self, *args, check=True, timeout=30):
        """Runs probe.exe; returns its parsed line, or None when it exits 1."""
        r = self._run(["wine", os.path.join(self.tools, "probe.exe")] + [str(a) for a in args],
                      timeout=timeout, check=False)
        if r.returncode == 1:
            return None
        if r.returncode != 0 and check:
            raise HarnessError("probe %s failed (%d): %s" % (" ".join(map(str, args)), r.returncode,
                                                             r.stderr.decode("utf-8", "replace")))
        return parse_kv(r.stdout.decode("utf-8", "replace").strip())

    def find_window(self, cls, title=None):
        return self.probe("find", cls, *([title] if title is not None else []))

    def wait_window(self, cls, title=None, timeout=30):
        """Waits until a top-level window of class cls (and title) exists;
        returns its fields (hwnd, exstyle, style, left, top, right, bottom,
        clientx, clienty, clientw, clienth, screenw, screenh, pid, visible)."""
        args = ["wait", cls] + ([title] if title is not None else []) + ["--timeout", int(timeout * 1000)]
        w = self.probe(*args, timeout=timeout + 30)
        if w is None:
            raise TimeoutError("no window of class %r title %r after %.1f s; visible windows:\n%s"
                               % (cls, title, timeout, self.list_windows()))
        return w

    def wait_no_window(self, cls, title=None, timeout=30):
        wait_until(lambda: self.find_window(cls, title) is None, timeout, 0.05,
                   "window %r %r to go" % (cls, title))

    def close_window(self, cls, title=None):
        return self.probe("close", cls, *([title] if title is not None else []))

    def foreground(self):
        return self.probe("foreground")

    def list_windows(self):
        r = self._run(["wine", os.path.join(self.tools, "probe.exe"), "list"], check=False)
        return r.stdout.decode("utf-8", "replace")

    def start_target(self, title=None, x=40, y=40, w=460, h=250, password=False, timeout=30, fields=False):
        """Starts target.exe, waits until it is in front and logging, and
        returns it. The default place leaves the keyboard's corner free."""
        self._names += 1
        title = title or "QP Target %d" % self._names
        log = os.path.join(self.workdir, "target-%02d.log" % self._names)
        if os.path.exists(log):  # a reused folder: READY must be this run's
            os.remove(log)
        args = ["--log", winpath(log), "--title", title, "--x", x, "--y", y, "--w", w, "--h", h]
        if password:
            args.append("--password")
        if fields:
            args.append("--fields")
        proc = self.start(os.path.join(self.tools, "target.exe"), args, name="target")
        t = Target(self, proc.popen, proc.name, proc.out_path, log, title)
        self.procs[-1] = t
        _, line = wait_log(log, r"^READY ", timeout)
        t.hwnd = parse_kv(line).get("hwnd")
        t.win = self.wait_window("QPTarget", title, timeout)
        return t

    def start_quillpane(self, clean_registry=False, timeout=30, auto_caps=False):
        """Starts the keyboard; returns (proc, window fields). The automatic
        capitals change the first letter a test types into a field, so they
        are off unless the test asks for them."""
        if not os.path.exists(self.exe):
            raise HarnessError("Quillpane.exe not found at %s (QP_EXE)" % self.exe)
        if clean_registry:
            self.reg_delete_key(APP_KEY)
        try:
            self.reg_add(APP_KEY, "AutoCaps", "REG_DWORD", 1 if auto_caps else 0)
        except HarnessError:
            pass  # a test that made the key read-only starts with what it holds
        proc = self.start(self.exe, name="Quillpane")
        try:
            win = self.wait_window("Quillpane", "Quillpane", timeout)
            # Clicks sent before the window shows and its loop runs can be lost
            # on a busy machine: wait until it is visible and answers a message.
            win = wait_until(lambda: (lambda w: w if w and w.get("visible") and self.probe(
                "send", "Quillpane", 0, 0, 0, check=False) is not None else None)(
                self.find_window("Quillpane", "Quillpane")), timeout, 0.05, "the keyboard ready")
            # Wine shows its taskbar with the first notification-area icon, which
            # changes the work area (and so may move the keyboard): wait for it.
            wait_until(lambda: (lambda b: b and b.get("visible"))(self.find_window("Shell_TrayWnd")), timeout,
                       0.05, "the notification area")
            win = self.find_window("Quillpane", "Quillpane")
        except TimeoutError as e:
            raise TimeoutError("%s\nprogram running: %s, output:\n%s" % (e, proc.running(), proc.output()))
        return proc, win

    def learned_folder(self):
        """Where the keyboard keeps what it learned: %LOCALAPPDATA%\\Quillpane
        of the prefix's user (Wine names the user's folder after the Linux user)."""
        import getpass
        return os.path.join(self.prefix, "drive_c", "users", getpass.getuser(), "AppData", "Local", "Quillpane")

    def reset(self):
        """Between tests: ends the programs of the previous test, forgets what
        the keyboard learned, turns Caps Lock off (its state outlives the
        programs) and parks the pointer where no window opens (a keyboard with
        hover typing would type the key the previous test left it on)."""
        for p in reversed(self.procs):
            p.kill()
        self.procs = []
        shutil.rmtree(self.learned_folder(), ignore_errors=True)
        for p in self.helpers:
            if p.poll() is None:
                p.kill()
        self.helpers = []
        self.probe("capsoff", check=False)
        self.park_pointer()

    def pointer_at(self):
        """The pointer's (x, y) on the X root."""
        out = self.xdotool("getmouselocation", "--shell").stdout.decode()
        at = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(at["X"]), int(at["Y"])

    def park_pointer(self):
        """Moves the pointer to the screen's top right corner, away from the
        target's and the keyboard's places, and waits until X reports it there."""
        def parked():
            if self.pointer_at() == PARK:
                return True
            # A move sent while a new display settles can be lost: send it again.
            self.xdotool("mousemove", PARK[0], PARK[1])
            return False
        self.xdotool("mousemove", PARK[0], PARK[1])
        wait_until(parked, 10, 0.05, "the pointer parked")

    # ---- pointer and keys (xdotool, X root coordinates)

    def xdotool(self, *args, timeout=30):
        return self._run(["xdotool"] + [str(a) for a in args], timeout=timeout)

    @staticmethod
    def _root(win, x, y):
        return int(win["clientx"] + x), int(win["clienty"] + y)

    def pointer(self, win, *steps):
        """Runs pointer steps in one xdotool call. Steps: ("move", x, y) in
        client coordinates of win, ("down",), ("up",), ("sleep", ms)."""
        args = []
        for s in steps:
            if s[0] == "move":
                args += ["mousemove", *self._root(win, s[1], s[2])]
            elif s[0] == "down":
                args += ["mousedown", 1]
            elif s[0] == "up":
                args += ["mouseup", 1]
            elif s[0] == "sleep":
                args += ["sleep", "%.3f" % (s[1] / 1000.0)]
            else:
                raise ValueError("unknown pointer step %r" % (s,))
        if args:
            self.xdotool(*args)

    def click(self, win, x, y):
        self.pointer(win, ("move", x, y), ("down",), ("up",))

    def clicks(self, win, points):
        """Clicks each (x, y) in turn, in one xdotool call."""
        steps = []
        for x, y in points:
            steps += [("move", x, y), ("down",), ("up",)]
        self.pointer(win, *steps)

    def press(self, win, x, y):
        self.pointer(win, ("move", x, y), ("down",))

    def release(self, win, x=None, y=None):
        self.pointer(win, *([("move", x, y)] if x is not None else []), ("up",))

    def hold(self, win, x, y, ms):
        """Presses at (x, y), keeps the button down ms milliseconds, releases."""
        self.pointer(win, ("move", x, y), ("down",), ("sleep", ms), ("up",))

    def drag(self, win, x1, y1, x2, y2, steps=8, hold_ms=0):
        """Presses at (x1, y1), moves in steps to (x2, y2), releases."""
        seq = [("move", x1, y1), ("down",)]
        for i in range(1, steps + 1):
            seq.append(("move", x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps))
        if hold_ms:
            seq.append(("sleep", hold_ms))
        seq.append(("up",))
        self.pointer(win, *seq)

    def type_text(self, text, delay_ms=12):
        """Types text on the X keyboard into the focused Windows window."""
        self.xdotool("type", "--delay", delay_ms, "--", text)

    def key(self, *keysyms):
        """Presses X key names or combinations (e.g. "Return", "ctrl+a")."""
        self.xdotool("key", "--", *keysyms)

    # ---- registry

    def reg_export(self, key):
        """The values of key as {name: (type, value)}; None when the key
        does not exist. Exact for non-ASCII text, unlike reg query."""
        tree = self.reg_export_tree(key)
        if tree is None:
            return None
        full = _reg_full_key(key).lower()
        for k, v in tree.items():
            if k.lower() == full:
                return v
        return {}

    def reg_export_tree(self, key):
        """{key path: values} for key and all its subkeys; None when missing."""
        path = os.path.join(self.workdir, "export.reg")
        if os.path.exists(path):
            os.remove(path)
        r = self.wine_cmd(["reg", "export", key, winpath(path), "/y"], check=False)
        if r.returncode != 0 or not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8", "replace")
        return parse_reg(text)

    def reg_add(self, key, name, typ, value):
        """Sets one value with reg add (ASCII text; dwords as unsigned hex)."""
        if typ == "REG_DWORD":
            data = "0x%x" % (value & 0xFFFFFFFF)
        else:
            data = str(value)
        self.wine_cmd(["reg", "add", key, "/v", name, "/t", typ, "/d", data, "/f"])

    def reg_set(self, key, values):
        """Sets several values exactly ({name: (type, value)}, None deletes
        a name) through a .reg import; any text and binary data."""
        path = os.path.join(self.workdir, "import.reg")
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + format_reg(key, values).encode("utf-16-le"))
        self.wine_cmd(["reg", "import", winpath(path)])

    def set_dpi(self, dpi):
        """The display's DPI for the programs started from now on; None for
        Wine's default of 96. Marked in the prefix until it is put back."""
        mark = os.path.join(self.prefix, DPI_MARK)
        if dpi is None:
            self.wine_cmd(["reg", "delete", DPI_KEY, "/v", "LogPixels", "/f"], check=False)
            if os.path.exists(mark):
                os.remove(mark)
            return
        with open(mark, "w") as f:
            f.write("%d\n" % dpi)
        self.reg_add(DPI_KEY, "LogPixels", "REG_DWORD", dpi)

    def reg_delete_key(self, key):
        """Deletes key and its subkeys; a missing key is fine."""
        self.wine_cmd(["reg", "delete", key, "/f"], check=False)

    # ---- clipboard, screen

    def clip_set_text(self, text):
        """Puts text on the Windows clipboard (CF_UNICODETEXT)."""
        r = self.probe("settext", text)
        if r is None:
            raise HarnessError("could not open the clipboard")

    def clip_get_text(self):
        """The clipboard's CF_UNICODETEXT, or None."""
        r = self._run(["wine", os.path.join(self.tools, "probe.exe"), "gettext"], check=False)
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

    def clip_formats(self):
        """The clipboard's format numbers (registered ones as "49xxx:Name")."""
        r = self.probe("formats")
        f = (r or {}).get("formats", "")
        return [] if f == "" else [x for x in str(f).split(",")]

    def x_copy(self, data, mime="UTF8_STRING"):
        """Owns the X clipboard with data of the given type, as an X program
        would; the xclip process serves it until the next reset or stop."""
        p = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", mime, "-i"],
                             env=self.env(), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        p.stdin.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        p.stdin.close()
        self.helpers.append(p)
        return p

    def screenshot(self, path=None):
        path = path or os.path.join(self.workdir, "screen-%d.png" % int(time.time() * 1000))
        self._run(["import", "-window", "root", path], timeout=30)
        return path


# ---------------------------------------------------------------- test base

class E2ETest(unittest.TestCase):
    """One session per test class; every test starts with the programs of
    the previous one ended and Caps Lock off. Logs, program output and
    failure screenshots go to build/e2e/out/<module>.<class>/."""

    h = None
    session_error = None
    xkb_layout = None  # a class's X keyboard layout, set before its wineserver starts

    @classmethod
    def setUpClass(cls):
        out = os.path.join(REPO, "build", "e2e", "out", "%s.%s" % (cls.__module__, cls.__name__))
        shutil.rmtree(out, ignore_errors=True)
        cls.h = Session(artifacts=out, xkb_layout=cls.xkb_layout)
        try:
            cls.h.open()
            print("session %s.%s: %s" % (cls.__module__, cls.__name__, ", ".join(
                "%s %.1f s" % kv for kv in cls.h.timings.items())), flush=True)
        except Exception as e:  # reported by each test, so none passes unseen
            cls.session_error = e
            cls.h.stop()

    @classmethod
    def tearDownClass(cls):
        if cls.h:
            cls.h.stop()

    def setUp(self):
        if self.session_error is not None:
            self.fail("harness did not start: %s" % self.session_error)
        self.h.reset()

    def on_failure(self):
        """Called by the runner when this test failed: keeps a screenshot."""
        if self.h and self.h.display:
            try:
                path = os.path.join(self.h.workdir, "%s.png" % self._testMethodName)
                self.h.screenshot(path)
                return path
            except Exception:
                return None
        return None
