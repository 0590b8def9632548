"""Copied pictures whose size the clipboard's CF_DIB header overstates: the
block is small (or refused by its checks), but asking the system for the
CF_BITMAP built from it would make a bitmap of the full claimed size. A
program of the suite's own offers the raw block as CF_DIB, rendered when
asked, so the test knows when the keyboard has read it; the keyboard's peak
resident memory must stay near its idle peak and the history must not keep
the picture. A real big picture (1 bit, 20000 x 20000) is kept, scaled,
within the same allowance, and the keyboard answers messages all through."""

import os
import struct
import unittest

from harness import E2ETest, resident_peak_kb, wait_log, wait_until, winpath

HOOK = 0x8100
CLIP_COUNT = 9
PEAK_ALLOWANCE_KB = 64 * 1024
ANSWER_LIMIT_MS = 200


def dib(width, height, bits, compression=0, colors=(), pixels=b""):
    """A packed DIB: BITMAPINFOHEADER, colour table, pixel data."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(colors), 0)
    return info + b"".join(struct.pack("<I", c) for c in colors) + pixels


def rle8_20000():
    """20000 x 20000 at 8 bits, RLE-compressed: a two-colour table and one
    end-of-bitmap code make 50 bytes."""
    return dib(20000, 20000, 8, compression=1, colors=(0, 0xFFFFFF), pixels=b"\x00\x01")


def mono_40000x5000():
    """A black 1-bit picture of 40000 x 5000: 25 MB of rows, 800 MB at 32
    bits a pixel. Its width is beyond what the checks accept."""
    stride = (40000 + 31) // 32 * 4
    return dib(40000, 5000, 1, colors=(0, 0xFFFFFF), pixels=bytes(stride * 5000))




def mono_20000():
    """A valid 1-bit picture of 20000 x 20000, white with a black frame of
    rows: 50 MB of rows, 1.6 GB at 32 bits a pixel."""
    stride = (20000 + 31) // 32 * 4
    rows = bytearray(b"\xff" * (stride * 20000))
    rows[:stride * 100] = bytes(stride * 100)
    return dib(20000, 20000, 1, colors=(0, 0xFFFFFF), pixels=bytes(rows))


class OverstatedPictures(E2ETest):
    def hook(self, command):
        r = self.h.probe("send", "Quillpane", HOOK, command, 0, check=False)
        return None if r is None else r.get("result")

    def copy_and_measure(self, name, block):
        """Starts the keyboard, offers block as CF_DIB and waits until the
        keyboard has read it and closed the clipboard again. Returns (idle
        peak, peak after, history count before, history count after)."""
        self.h.start_target()
        self.h.clip_set_text("before the picture")
        proc, _ = self.h.start_quillpane(clean_registry=True)
        before = self.hook(CLIP_COUNT)
        self.assertIsNotNone(before, "the keyboard does not answer its test hook")
        idle = resident_peak_kb("Quillpane.exe", proc.pid)
        self.assertIsNotNone(idle, "no /proc entry for Quillpane.exe")

        path = os.path.join(self.h.workdir, name + ".dib")
        with open(path, "wb") as f:
            f.write(block)
        owner = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["setdib", winpath(path)], name="setdib")
        wait_log(owner.out_path, r"^offered=1", 30)
        # The keyboard asks for the block with the clipboard open; once another
        # program can open it, the keyboard has done with the picture.
        wait_log(owner.out_path, r"^rendered=%d by=Quillpane$" % len(block), 120)
        self.assertIsNotNone(self.h.clip_formats(), "the clipboard could not be opened after the keyboard")
        after = self.hook(CLIP_COUNT)
        self.assertTrue(proc.running(), "the keyboard ended:\n" + proc.output())
        peak = resident_peak_kb("Quillpane.exe", proc.pid)
        print("\n    %s: idle peak %d MB, peak after the copy %d MB" % (name, idle // 1024, peak // 1024), flush=True)
        return idle, peak, before, after

    def check(self, name, block):
        idle, peak, before, after = self.copy_and_measure(name, block)
        self.assertEqual(after, before, "the history kept the picture")
        self.assertLessEqual(peak, idle + PEAK_ALLOWANCE_KB,
                             "peak %d kB against an idle peak of %d kB" % (peak, idle))

    def test_rle8_block_of_20000_pixels_a_side(self):
        self.check("rle8-20000x20000", rle8_20000())

    def test_1bit_block_of_40000_by_5000(self):
        self.check("mono-40000x5000", mono_40000x5000())

    def test_a_real_1bit_picture_of_20000_a_side_is_kept_without_a_stall(self):
        """Offered by a Windows program: the peak stays within the idle peak
        and 64 MB, and the window answers each message within 200 ms while
        the picture is read and scaled."""
        name = "mono-20000x20000"
        self.h.start_target()
        self.h.clip_set_text("before the picture")
        proc, _ = self.h.start_quillpane(clean_registry=True)
        before = self.hook(CLIP_COUNT)
        self.assertIsNotNone(before, "the keyboard does not answer its test hook")
        idle = resident_peak_kb("Quillpane.exe", proc.pid)
        path = os.path.join(self.h.workdir, name + ".dib")
        with open(path, "wb") as f:
            f.write(mono_20000())
        stop = os.path.join(self.h.workdir, "stop-ping")
        if os.path.exists(stop):
            os.remove(stop)
        pinger = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["ping", "Quillpane", winpath(stop)],
                              name="ping")
        wait_log(pinger.out_path, r"^pinging=1", 30)
        owner = self.h.start(os.path.join(self.h.tools, "probe.exe"), ["setdib", winpath(path)], name="setdib")
        wait_log(owner.out_path, r"^offered=1", 30)
        wait_log(owner.out_path, r"^rendered=\d+ by=", 120)
        wait_until(lambda: self.hook(CLIP_COUNT) == before + 1 or not proc.running(), 120, 0.2,
                   what="the picture in the history")
        with open(stop, "w"):
            pass
        _, line = wait_log(pinger.out_path, r"^pings=", 30)
        self.assertTrue(proc.running(), "the keyboard ended:\n" + proc.output())
        peak = resident_peak_kb("Quillpane.exe", proc.pid)
        stats = dict(kv.split("=") for kv in line.split())
        longest, lost = float(stats["longest_ms"]), int(stats["lost"])
        print("\n    %s: idle peak %d MB, peak %d MB, longest answer %.0f ms" %
              (name, idle // 1024, peak // 1024, longest), flush=True)
        self.assertEqual(lost, 0, "a message was not answered within 10 s")
        self.assertLessEqual(longest, ANSWER_LIMIT_MS, "the window waited %.0f ms to answer" % longest)
        self.assertLessEqual(peak, idle + PEAK_ALLOWANCE_KB,
                             "peak %d kB against an idle peak of %d kB" % (peak, idle))


if __name__ == "__main__":
    unittest.main()
