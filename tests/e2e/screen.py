"""Pixels of a screenshot, read through ImageMagick's convert."""

import subprocess


def pixels(png, rect):
    """The RGB triples of rect (left, top, right, bottom, screen coordinates)."""
    l, t, r, b = rect
    raw = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (r - l, b - t, l, t), "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def count(pix, pred):
    return sum(1 for p in pix if pred(p))


def near(colour, tolerance=24):
    return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p, colour))
