"""Where the keyboard draws its keys, from the program's own layout code.

build/native/tools/layoutdump/qp_layout runs the same buildKeyTable and
layoutSurface as Quillpane.exe for a view given by flags, so the suite presses
keys exactly where they are drawn:

    lay = layout.Layout(lang=1)                  # full layout, English
    h.clicks(win, lay.points("Shift", "H", "i"))
    lay = layout.Layout(compact=True)
    x, y = lay.center("Q")
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def tool_path():
    p = os.environ.get("QP_LAYOUT", "build/native/tools/layoutdump/qp_layout")
    return p if os.path.isabs(p) else os.path.join(REPO, p)


class Layout:
    def __init__(self, lang=0, compact=False, page=0, fn=True, scale=1.0, view=None, recording=None,
                 predict=True, highlight=True, dpi=96, scan=False, notice=False, emoji_search=False,
                 emoji_tones=False):
        args = [tool_path(), "--data", os.path.join(REPO, "data"), "--lang", str(lang), "--scale", str(scale),
                "--page", str(page), "--dpi", str(dpi)]
        if compact:
            args.append("--compact")
        if not fn:
            args.append("--no-fn")
        if view:
            args.append("--" + view)  # settings, settings2, quick, clip, shortcuts, emoji
        if recording is not None:
            args += ["--recording", str(recording)]
        if not predict:
            args.append("--no-predict")
        if not highlight:
            args.append("--no-highlight")
        if scan:
            args.append("--scan")
        if notice:
            args.append("--notice")  # the banner saying learned words cannot be saved
        if emoji_search:
            args.append("--emoji-search")  # the emoji panel's field, its results and the letter rows
        if emoji_tones:
            args.append("--emoji-tones")  # the skin tones in the emoji grid's first row
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
        self.keys, self.buttons = [], []
        for line in out.splitlines():
            f = line.split(" ")
            if f[0] == "button":
                self.buttons.append({"id": int(f[1]), "rect": tuple(map(int, f[2:6])), "label": " ".join(f[6:])})
            elif f[0] == "key":
                self.keys.append({"index": int(f[1]), "kind": int(f[2]), "value": int(f[3]), "aux": int(f[4]),
                                  "rect": tuple(map(int, f[5:9])), "label": " ".join(f[9:])})
            elif f[0] == "window":
                self.width, self.height = int(f[1]), int(f[2])

    @staticmethod
    def _mid(rect):
        l, t, r, b = rect
        return (l + r) // 2, (t + b) // 2

    def key(self, label, nth=0, kind=None):
        found = [k for k in self.keys if k["label"] == label and (kind is None or k["kind"] == kind)]
        if len(found) <= nth:
            raise KeyError("no key %r (#%d) in this view" % (label, nth))
        return found[nth]

    def keys_of_kind(self, kind):
        return [k for k in self.keys if k["kind"] == kind]

    def center(self, label, nth=0, kind=None):
        return self._mid(self.key(label, nth, kind)["rect"])

    def button(self, label):
        for b in self.buttons:
            if b["label"] == label:
                return self._mid(b["rect"])
        raise KeyError("no toolbar button %r" % label)

    def points(self, *labels):
        """Centres of keys by label; a lower-case letter means its letter key."""
        out = []
        for lab in labels:
            out.append(self.center(lab.upper() if len(lab) == 1 and lab.isalpha() else lab))
        return out

    def text_points(self, text):
        """Centres to click to type text made of letters and spaces."""
        return [self.center("Space") if c == " " else self.center(c.upper()) for c in text]
