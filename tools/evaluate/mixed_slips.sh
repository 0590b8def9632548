#!/usr/bin/env bash
# Writes data/dev/slips_mixed_id.tsv: typing slips of the English words that
# the Indonesian chat dev texts use (a word the English list ranks higher than
# the Indonesian one does, among its 20,000 most frequent), each drawn as often
# as the texts use it, none that is a word of either list. Typed in the
# Indonesian setting, they show whether English inside Indonesian is fixed to
# the English word meant.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
words=$(mktemp)
trap 'rm -f "$words"' EXIT
python3 - "$root/data" > "$words" <<'PY'
import collections, re, sys
data = sys.argv[1]
en = {l.split()[0]: i for i, l in enumerate(open(data + "/words_en.txt", encoding="ascii"))}
ind = {l.split()[0]: i for i, l in enumerate(open(data + "/words_id.txt", encoding="ascii"))}
uses = collections.Counter()
for name in ("reviews_id", "tweets_id", "mixed_id", "informal_id"):
    for w in re.findall(r"[A-Za-z]+", open(data + "/dev/" + name + ".txt", encoding="utf-8").read()):
        w = w.lower()
        if w in en and en[w] < 20000 and (w not in ind or en[w] < ind[w]):
            uses[w] += 1
for w, n in sorted(uses.items(), key=lambda wn: (-wn[1], wn[0])):
    print(w, n)
PY
python3 "$root/tools/evaluate/slips.py" "$words" 500 20270104 "$root/data/words_id.txt" > "$root/data/dev/slips_mixed_id.tsv"
wc -l "$root/data/dev/slips_mixed_id.tsv"
