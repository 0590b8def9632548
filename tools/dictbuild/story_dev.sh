#!/usr/bin/env bash
# Write data/dev/story_en.txt, the long single-story English dev text (the
# first three stories of a public-domain collection, where the same names
# and phrases come back, as in a user's own long writing), from a copy of
# its public repository (a git directory at the pinned commit):
#   tools/dictbuild/story_dev.sh /path/to/repo/.git
# The file's SHA-256 is checked; nothing of it is used for building. The
# distributor's header, footer and name are left out, as its licence asks
# of a copy that is not the distributor's own file.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
git_dir=${1:?usage: story_dev.sh REPO_GIT_DIR}
commit=7e5dd2703fbf503c004063e96ab7c61262375e5f
sum=2a0ce5568625a304f54fbb6bfdeeadf527a1437254b5f0e06b5a9e233d4784a2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git --git-dir="$git_dir" show "$commit:1661.txt" > "$work/book.txt"
echo "$sum  $work/book.txt" | sha256sum -c --quiet -
python3 - "$work/book.txt" "$root/data/dev/story_en.txt" <<'PY'
import re, sys
lines = open(sys.argv[1], encoding="utf-8").read().replace("\r", "").split("\n")
first = lines.index("ADVENTURE I. A SCANDAL IN BOHEMIA") + 1
last = lines.index("ADVENTURE IV. THE BOSCOMBE VALLEY MYSTERY")
paragraphs, current = [], []
for line in lines[first:last]:
    line = line.strip()
    if line.startswith("ADVENTURE ") or re.fullmatch(r"[IVX]+\.", line):
        line = ""  # story and part headings
    if line:
        current.append(line)
    elif current:
        paragraphs.append(" ".join(current))
        current = []
if current:
    paragraphs.append(" ".join(current))
with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
    for p in paragraphs:
        f.write(p + "\n")
PY
wc -w "$root/data/dev/story_en.txt"
