#!/usr/bin/env python3
"""Makes a set of typing slips of a language's words, "slip TAB word" a line.

    tools/evaluate/slips.py data/words_id.txt > data/dev/slips_id.tsv
    tools/evaluate/slips.py WORDS [COUNT [SEED [OTHER_LIST]]]

A slip that is a word of OTHER_LIST (the other language's list, for the
words of one language typed within the other's text) is dropped too.
The words are drawn from the list (letters only, three or more), without
repeats, with a chance that grows with the square root of their count, so that
the frequent words typed every day come first yet the rarer and the derived
ones have their share. Each gets one of the usual slips on the keyboard's
letter rows: a neighbouring key, two letters swapped, a letter doubled, a
letter left out, one vowel for another, a neighbour typed beside a letter.
A slip that makes another word of the list is dropped (autocorrect cannot
see it). Seeded: the same list gives the same set.
"""
import random
import sys

ROWS = ["qwertyuiop", "asdfghjkl", "zxcvbnm"]
OFFSETS = [0.0, 0.25, 0.75]
VOWELS = "aeiou"


def neighbours():
    place = {}
    for r, row in enumerate(ROWS):
        for k, c in enumerate(row):
            place[c] = (r, OFFSETS[r] + k)
    near = {c: [] for c in place}
    for a, (ra, xa) in place.items():
        for b, (rb, xb) in place.items():
            if a != b and abs(ra - rb) <= 1 and abs(xa - xb) <= (1.0 if ra == rb else 0.76):
                near[a].append(b)
    return near


NEAR = neighbours()


def slip(word, rng):
    kinds = ["neighbour", "swap", "double", "drop", "vowel", "extra"]
    for _ in range(20):
        kind = rng.choice(kinds)
        i = rng.randrange(len(word))
        c = word[i]
        if kind == "neighbour" and NEAR.get(c):
            return word[:i] + rng.choice(NEAR[c]) + word[i + 1:]
        if kind == "swap" and i + 1 < len(word) and word[i] != word[i + 1]:
            return word[:i] + word[i + 1] + word[i] + word[i + 2:]
        if kind == "double":
            return word[:i] + c + word[i:]
        if kind == "drop" and len(word) > 3:
            return word[:i] + word[i + 1:]
        if kind == "vowel" and c in VOWELS:
            return word[:i] + rng.choice([v for v in VOWELS if v != c]) + word[i + 1:]
        if kind == "extra" and NEAR.get(c):
            e = rng.choice(NEAR[c])
            return word[:i + 1] + e + word[i + 1:] if rng.random() < 0.5 else word[:i] + e + word[i:]
    return None


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20270101
    words, weights = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            w, n = line.split()
            words.append(w)
            weights.append(int(n) ** 0.5)
    known = set(words)
    if len(sys.argv) > 4:
        with open(sys.argv[4], encoding="utf-8") as f:
            known |= {line.split()[0] for line in f if line.strip()}
    rng = random.Random(seed)
    # Without repeats: each word a key u^(1/weight), the largest taken.
    keyed = sorted(((rng.random() ** (1.0 / wt), w) for w, wt in zip(words, weights)
                    if len(w) >= 3 and w.isascii() and w.isalpha()), reverse=True)
    out = []
    for _, w in keyed:
        if len(out) == count:
            break
        s = slip(w, rng)
        if s and s not in known and len(s) >= 3:
            out.append((s, w))
    sys.stdout.write("".join(f"{s}\t{w}\n" for s, w in out))


if __name__ == "__main__":
    main()
