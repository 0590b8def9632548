#!/usr/bin/env bash
# Every prediction figure of the README in one run, and a check of one run against another.
#
#   tools/evaluate/figures.sh QP_EVALUATE > after.txt      measure (one "text mode metric value" a line)
#   tools/evaluate/figures.sh --compare before.txt after.txt
#
# The check fails when a savings figure falls by more than 0.1 point, a count of correct words
# changed rises, or a misspelling fix rate falls: a change to the lists or the ranking is kept
# only when nothing else gets worse.
set -euo pipefail

if [ "${1:-}" = "--compare" ]; then
  exec awk '
    NR == FNR { before[$1 " " $2 " " $3] = $4; next }
    {
      k = $1 " " $2 " " $3; if (!(k in before)) next
      b = before[k]; a = $4; d = a - b; bad = 0
      if ($3 ~ /savings/ && d < -0.001) bad = 1
      if ($3 == "changed" && d > 0) bad = 1
      if ($3 == "fixed" && d < 0) bad = 1
      if (d != 0 || bad) printf "%-18s %-10s %-12s %9s -> %-9s %s\n", $1, $2, $3, b, a, bad ? "WORSE" : ""
      worse += bad
    }
    END { printf "%d worse\n", worse; exit worse > 0 }' "$2" "$3"
fi

ev=${1:?usage: figures.sh QP_EVALUATE | --compare BEFORE AFTER}
dev=$(cd "$(dirname "$0")/../../data/dev" && pwd)

# text:language, and the modes each text is measured in (the README's tables)
texts="dev_en:en dialogue_en:en informal_en:en story_en:en dev_id:id dialogue_id:id
       informal_id:id reviews_id:id tweets_id:id regional_id:id mixed_id:id mixed_chat_id:id"
typos="typos_en:en misspell_en:en misspell_long_en:en misspell_check_en:en
       misspell_id:id slips_id:id slips_mixed_id:id"

one() {   # text language mode -> lines
  local t=$1 l=$2 m=$3 args=()
  case $m in
    plain) ;; caps_off) args=(--no-autocaps) ;; learn) args=(--learn) ;;
    learn_no_undo) args=(--learn --no-undo) ;;
  esac
  "$ev" --lang "$l" --text "$dev/$t.txt" "${args[@]}" 2>/dev/null | awk -v t="$t" -v m="$m" '
    $1 == "keystroke_savings_rate" { printf "%s %s savings %.4f\n", t, m, $2 }
    $1 == "second_half_keystroke_savings_rate" { printf "%s %s half_savings %.4f\n", t, m, $2 }
    $1 == "correct_words_changed" { printf "%s %s changed %d\n", t, m, $2 }'
}
typo() {
  "$ev" --lang "$2" --typos "$dev/$1.tsv" 2>/dev/null | awk -v t="$1" '
    $1 == "typos_fixed_share" { printf "%s typos fixed %.4f\n", t, $2 }
    $1 == "typos_other_word_share" { printf "%s typos other %.4f\n", t, $2 }'
}
export -f one typo; export ev dev

{
  for x in $texts; do for m in plain caps_off learn learn_no_undo; do echo "one ${x%%:*} ${x##*:} $m"; done; done
  for x in $typos; do echo "typo ${x%%:*} ${x##*:}"; done
} | xargs -P "${FIGURES_JOBS:-6}" -I{} bash -c '{}' | sort
