#!/usr/bin/env bash
# Runs two builds of a timing program in turns, A B A B ..., in one display
# session, so that the load of a shared machine weighs on both alike; prints
# for each measure the median of each build's runs and the ratio B / A.
# The program prints one "name number" line per measure.
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/compare.sh A B [ROUNDS]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 PROGRAM_A PROGRAM_B [ROUNDS]" >&2
    exit 2
fi
a=$1 b=$2 tours=${3:-7}
releves=$(mktemp -d)
trap 'rm -rf "$releves"' EXIT

for ((i = 1; i <= tours; i++)); do
    for cote in a b; do
        programme=$a
        [ "$cote" = b ] && programme=$b
        "$programme" 2>/dev/null | awk '$2 ~ /^[0-9.]+$/ { print $1, $2 }' >>"$releves/$cote"
    done
done

Mediane() {
    awk -v m="$2" '$1 == m { print $2 }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

echo "$tours rounds, A: $a, B: $b"
printf '%-28s %10s %10s %7s\n' measure A B B/A
for mesure in $(awk '!vu[$1]++ { print $1 }' "$releves/a"); do
    ma=$(Mediane "$releves/a" "$mesure")
    mb=$(Mediane "$releves/b" "$mesure")
    printf '%-28s %10.3f %10.3f %7.2f\n' "$mesure" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { print b / a }')"
done
