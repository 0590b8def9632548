#!/usr/bin/env python3
"""Draws the program's icon: a dark rounded key with three rows of light keys
and a blue space bar, at 16..256 px, and packs the seven PNGs into
quillpane.ico. Standard library only; run it to rebuild res/icon/ and the .ico."""
import os
import struct
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
HERE = os.path.dirname(os.path.abspath(__file__))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """True when (x, y) lies in the rectangle with rounded corners of radius r."""
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shade(u, v):
    """Colour (r, g, b, a) of the point (u, v) in the unit square."""
    # Body: dark rounded square.
    if not rounded_rect(u, v, 0.04, 0.14, 0.96, 0.86, 0.14):
        return (0, 0, 0, 0)
    # Three rows of keys; the space bar in the last row.
    rows = [(0.24, 0.38, 4), (0.43, 0.57, 4)]
    for y0, y1, n in rows:
        w = 0.76 / n
        for i in range(n):
            x0 = 0.12 + i * w
            if rounded_rect(u, v, x0 + 0.015, y0, x0 + w - 0.015, y1, 0.03):
                return (235, 235, 235, 255)
    if rounded_rect(u, v, 0.27, 0.62, 0.73, 0.76, 0.03):
        return (76, 194, 255, 255)
    return (45, 45, 48, 255)


def render(size):
    ss = 4  # supersampling for smooth edges
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = shade((x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = ss * ss
            a = acc[3] / n
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(w, h, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    images = [(s, render(s)) for s in SIZES]
    os.makedirs(os.path.join(HERE, "icon"), exist_ok=True)
    for s, data in images:
        with open(os.path.join(HERE, "icon", f"quillpane-{s}.png"), "wb") as f:
            f.write(data)
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for s, data in images:
        dim = 0 if s == 256 else s
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    with open(os.path.join(HERE, "quillpane.ico"), "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
