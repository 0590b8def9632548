#!/usr/bin/env python3
"""Read the data files the way the program's loader does and report on them.

Exits non-zero when a file would be rejected or breaks the table invariants.
"""
import os
import struct
import sys

CAPACITY = 60000
SEPARATORS = (0x09, 0x0D, 0x20)


def parse_word_list(data):
    """Accepted words of a word list, in slot order."""
    words = []
    for line in data.split(b"\n"):
        if len(words) >= CAPACITY:
            break
        if not line:
            continue
        end = len(line)
        for i, b in enumerate(line):
            if b in SEPARATORS:
                end = i
                break
        if end == 0:
            continue  # a line that starts with a separator
        raw = line[:end]
        chars = []
        i = 0
        ok = True
        while i < len(raw):
            b0 = raw[i]
            if b0 < 0x80:
                c = b0
                i += 1
            elif 0xC0 <= b0 <= 0xDF and i + 1 < len(raw):
                c = ((b0 & 0x1F) << 6) | (raw[i + 1] & 0x3F)
                i += 2
            elif 0xE0 <= b0 <= 0xEF and i + 2 < len(raw):
                c = ((b0 & 0x0F) << 12) | ((raw[i + 1] & 0x3F) << 6) | (raw[i + 2] & 0x3F)
                i += 3
            else:
                ok = False
                break
            if 0x41 <= c <= 0x5A:
                c += 32
            if not (0x61 <= c <= 0x7A or c == 0x27) or len(chars) == 31:
                ok = False
                break
            chars.append(chr(c))
        if ok:
            words.append("".join(chars))
    return words


def check_bigrams(data, word_count):
    """Problems of a bigram table, empty when it is sound."""
    problems = []
    if not data or len(data) % 4:
        return ["size %d is not a non-zero multiple of 4" % len(data)]
    if len(data) > 0x400000:
        problems.append("larger than 4 MiB")
    recs = [struct.unpack_from("<HH", data, i) for i in range(0, len(data), 4)]
    per = {}
    last = -1
    for p, n in recs:
        if p > 59999 or n > 59999:
            problems.append("index above 59999")
            break
        if p < last:
            problems.append("not sorted by previous")
            break
        last = p
        per[p] = per.get(p, 0) + 1
        if p >= word_count or n >= word_count:
            problems.append("index beyond the word list")
            break
    if per and max(per.values()) > 512:
        problems.append("more than 512 records for one previous word")
    return problems


def read_known(data):
    """The (word, capital only) entries of a known set, or a problem string."""
    if len(data) < 20 or data[:4] != b"QPKS":
        return "no known set header"
    version, block, count, blocks, text_bytes = struct.unpack_from("<HHIII", data, 4)
    if version != 1 or not 1 <= block <= 256 or count == 0 or blocks != (count + block - 1) // block:
        return "header fields do not fit"
    if 20 + 4 * blocks + text_bytes != len(data) or len(data) > 0x400000:
        return "size does not fit the header (or is above 4 MiB)"
    offsets = struct.unpack_from("<%dI" % blocks, data, 20)
    text = data[20 + 4 * blocks:]
    entries = []
    for b, start in enumerate(offsets):
        end = offsets[b + 1] if b + 1 < blocks else len(text)
        i, prev = start, b""
        for n in range(min(block, count - b * block)):
            shared = 0
            if n:
                shared = text[i]
                i += 1
            j = i
            while j < end and text[j] >= 0x20:
                j += 1
            if j >= end or shared > len(prev):
                return "block %d is damaged" % b
            w = prev[:shared] + text[i:j]
            entries.append((w.decode("ascii"), text[j] == 1))
            prev, i = w, j + 1
        if i != end:
            return "block %d has bytes after its words" % b
    return entries


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else "data"
    failed = False
    must = ["don't", "i'm", "it's", "can't", "you're", "won't", "didn't", "that's",
            "isn't", "let's"]
    must_not = ["s", "t", "'s", "'t", "'ll", "m", "d", "ll", "re", "ve"]
    for lang in ("id", "en"):
        wpath = os.path.join(data_dir, "words_%s.txt" % lang)
        bpath = os.path.join(data_dir, "bigrams_%s.bin" % lang)
        with open(wpath, "rb") as f:
            wdata = f.read()
        lines = [l for l in wdata.split(b"\n") if l]
        words = parse_word_list(wdata)
        print("%s: %d lines, %d accepted words, %d bytes" % (wpath, len(lines), len(words), len(wdata)))
        if len(words) != len(lines) or len(words) < 30000 or len(lines) > 60000:
            print("  FAIL: every line must be accepted, 30000..60000 words")
            failed = True
        counts = [int(l.split(b" ")[1]) for l in lines]
        if any(a < b for a, b in zip(counts, counts[1:])):
            print("  FAIL: counts not descending")
            failed = True
        if len(set(words)) != len(words):
            print("  FAIL: duplicate words")
            failed = True
        with open(bpath, "rb") as f:
            bdata = f.read()
        problems = check_bigrams(bdata, len(words))
        prevs = len({struct.unpack_from("<H", bdata, i)[0] for i in range(0, len(bdata), 4)})
        print("%s: %d records, %d previous words, %d bytes" % (bpath, len(bdata) // 4, prevs, len(bdata)))
        for p in problems:
            print("  FAIL:", p)
            failed = True
        if lang == "en":
            index = {w: i for i, w in enumerate(words)}
            present = ["%s@%d" % (w, index[w]) for w in must if w in index]
            missing = [w for w in must if w not in index]
            wrong = [w for w in must_not if w in index]
            print("  contractions present (word@index):", " ".join(present))
            print("  contractions missing:", missing or "none")
            print("  fragments present:", wrong or "none")
            if missing or wrong:
                failed = True
        kpath = os.path.join(data_dir, "known_%s.bin" % lang)
        if os.path.exists(kpath):
            with open(kpath, "rb") as f:
                known = read_known(f.read())
            if isinstance(known, str):
                print("%s: FAIL: %s" % (kpath, known))
                failed = True
                continue
            ws = [w for w, _ in known]
            print("%s: %d spellings, %d names" % (kpath, len(ws), sum(n for _, n in known)))
            if any(a >= b for a, b in zip(ws, ws[1:])):
                print("  FAIL: not sorted or not unique")
                failed = True
            # a list word is there only to mark it a name
            in_list = set(words).intersection(w for w, name in known if not name)
            if in_list or any(len(w) > 31 or len(w) < 3 for w in ws):
                print("  FAIL: list words or lengths outside 3..31:", sorted(in_list)[:5])
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
