#!/usr/bin/env bash
# Write data/offensive_en.txt and data/offensive_id.txt, the words that are
# never offered before they are typed in full and never made a correction,
# from a copy of the public list of offensive words (CC BY 4.0; a git
# directory holding both pinned commits):
#   tools/dictbuild/offensive.sh /path/to/repo/.git
# Each source file's SHA-256 is checked. Only single words are kept (a phrase
# is never one suggestion), lower case, sorted; words whose everyday meaning
# is not offensive are left out (the lists below), since hiding them would
# only cost their writers keystrokes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
git_dir=${1:?usage: offensive.sh REPO_GIT_DIR}
en_commit=5faf2ba42d7b1c0977169ec3611df25a3c08eb13
id_commit=b61b21e2f9c6ef4dc2cb554086acdaabdea87c10
en_sum=af851ecef1d5f212caba17339b12ac39cc2fef7d78c74876f67237644fcee8bd
id_sum=00888f0a248ed270ab84e283e9c21748ce57890aaf1c59e807fa67bd866a7712
git --git-dir="$git_dir" show "$en_commit:en" | sha256sum | grep -q "^$en_sum " || { echo "offensive.sh: en differs from the pinned file" >&2; exit 1; }
git --git-dir="$git_dir" show "$id_commit:id" | sha256sum | grep -q "^$id_sum " || { echo "offensive.sh: id differs from the pinned file" >&2; exit 1; }
python3 - "$git_dir" "$en_commit" "$id_commit" "$root/data" "$en_sum" "$id_sum" <<'PY'
import re, subprocess, sys
git_dir, en_commit, id_commit, out, en_sum, id_sum = sys.argv[1:]
# Everyday words of the lists: anatomy and health, news and law, ordinary
# senses (dada is also goodbye, anjing a dog, jangkrik a cricket, bajigur a drink).
EVERYDAY = {
    "en": """anal anus bareback barenaked bondage busty butt clitoris domination dominatrix ejaculation
             erotic escort eunuch fecal genitals grope hardcore homoerotic horny humping incest intercourse
             kinky lolita lovemaking masturbation negro nipple nipples nude nudity orgasm panties panty
             pedophile paedophile penis playboy rape raping rapist rectum sadism santorum scat semen sex
             sexual sexually sexuality sexy snatch sodomy spastic suck sucks swinger topless twinkie
             undressing vagina voyeur vulva bastinado strappado""".split(),
    "id": """anjing anus bajigur bf bokong cekik dada jangkrik jaran jeh jelek joh juh kampungan kemaluan kere
             lambe lola mani norak ola olo oral orgasm orgasme pantat payah payudara penis pentel pentil
             membuta perkosa puting seks sial sperma telanjang udik vagina ngocok""".split(),
}
for lang, commit, got in (("en", en_commit, en_sum), ("id", id_commit, id_sum)):
    text = subprocess.run(["git", "--git-dir", git_dir, "show", commit + ":" + lang],
                          check=True, capture_output=True).stdout.decode("utf-8")
    words = sorted({w.strip().lower() for w in text.splitlines()
                    if re.fullmatch(r"[a-z]{3,31}", w.strip().lower())} - set(EVERYDAY[lang]))
    with open("%s/offensive_%s.txt" % (out, lang), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(w + "\n" for w in words))
    print("offensive_%s.txt: %d words" % (lang, len(words)))
PY
