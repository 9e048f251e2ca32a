#!/bin/bash
# peak_memory.sh DIR [MIB]: the peak resident set of the examples topscore,
# totals, above, wordcount and merge, built in DIR (out/release/examples, for
# one), each given an input whose one text field is MIB MiB (1024 by
# default) of one letter, made on the fly and piped in; prints a Markdown
# table of each peak in MiB and as a multiple of the field's size.
#
#   topscore    FIELD,5                a name field
#   totals      FIELD 5                a key
#   above 0     name,score / FIELD,5   a name field, written back
#   wordcount   FIELD                  a word
#   merge       FIELD against m        a key of the first file (standard
#                                      input), the second a small file
#
# Each program must exit with status 0 and write the field back whole, as
# its answer shows it. The peak is GNU time's "Maximum resident set size";
# a program alone (an empty input) holds some 4 MiB of it. Nothing is
# written to disk but the second file of merge and time's report.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: peak_memory.sh DIR [MIB]" >&2
    exit 2
fi
dir=$1
mib=${2:-1024}
size=$((mib * 1024 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'm\n' > "$work/right"

# field LETTER: `size` bytes of LETTER.
field() {
    head -c "$size" /dev/zero | tr '\0' "$1"
}

# input NAME: the input of example NAME.
input() {
    case $1 in
    topscore) field x; printf ',5\n' ;;
    totals) field k; printf ' 5\n' ;;
    above) printf 'name,score\n'; field x; printf ',5\n' ;;
    wordcount) field w; printf '\n' ;;
    merge) field k; printf '\n' ;;
    esac
}

# The bytes of each example's output beside the field's: its answer's text.
declare -A extra=([topscore]=27 [totals]=3 [above]=14 [wordcount]=3 [merge]=7)
declare -A args=([above]=0 [merge]="/dev/stdin $work/right")

echo "field of $mib MiB, peak resident set"
echo
echo "| program | peak MiB | × field |"
echo "|---|---|---|"
for name in topscore totals above wordcount merge; do
    # shellcheck disable=SC2086 # the arguments are words
    written=$(input "$name" | /usr/bin/time -v -o "$work/time" "$dir/$name" ${args[$name]:-} | wc -c)
    if [ "$written" -ne $((size + ${extra[$name]})) ]; then
        echo "$name wrote $written bytes, expected $((size + ${extra[$name]}))" >&2
        exit 1
    fi
    kib=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time")
    awk -v n="$name" -v k="$kib" -v s="$size" \
        'BEGIN { printf "| %s | %.0f | %.2f |\n", n, k / 1024, k * 1024 / s }'
done
