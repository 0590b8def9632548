#!/usr/bin/env bash
# Write data/dev/reviews_id.txt, the Indonesian review and social-media dev
# text, from a copy of the NusaX repository (a git directory at the pinned
# commit, e.g. one fetched from its public repository):
#   tools/dictbuild/reviews_dev.sh /path/to/nusax/.git
# The three files' SHA-256 are checked; nothing of it is used for building.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
git_dir=${1:?usage: reviews_dev.sh NUSAX_GIT_DIR}
commit=75b0be5d982348332509f296e10d9bf9cb66d60f
declare -A sums=(
    [train]=698c4802111085c14fbe35122957e1145338d307bcc295764026a23095a32984
    [valid]=4049c4a53017e08db72c72e1907345bfdfc19385481c58f54fe4637073d813f9
    [test]=43b612ed6fde972c752ab9fa8b2ce290d9ffa06b176b732fcef2a947cb94a161
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for s in train valid test; do
    git --git-dir="$git_dir" show "$commit:datasets/sentiment/indonesian/$s.csv" > "$work/$s.csv"
    echo "${sums[$s]}  $work/$s.csv" | sha256sum -c --quiet -
done
python3 - "$work" "$root/data/dev/reviews_id.txt" <<'PY'
import csv, os, re, sys
rows = []
for s in ("train", "valid", "test"):
    with open(os.path.join(sys.argv[1], s + ".csv"), encoding="utf-8", newline="") as f:
        rows.extend((int(r["id"]), r["text"]) for r in csv.DictReader(f))
with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
    for _, text in sorted(rows):
        f.write(re.sub(r"\s+", " ", text).strip() + "\n")
PY
wc -w "$root/data/dev/reviews_id.txt"
