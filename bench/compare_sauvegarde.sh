#!/usr/bin/env bash
# Runs the member's save benchmarks of several builds in turns, A B C A B C
# ..., so that the load of a shared machine weighs on all alike; prints for
# each case the median of each build's per-run medians (real time, ms) and
# each build's ratio to the first. As root:
#   bench/compare_sauvegarde.sh [-r ROUNDS] BUILD_A BUILD_B ...
# BUILD is a build folder or its bench/tridalo_bench. Further options for the
# program go in TRIDALO_BENCH_OPTIONS (a --benchmark_filter given there wins).
set -euo pipefail
tours=5
if [ "${1:-}" = -r ]; then
    tours=$2
    shift 2
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [-r ROUNDS] BUILD_A [BUILD_B ...]" >&2
    exit 2
fi
programmes=()
for b in "$@"; do
    [ -d "$b" ] && b=$b/bench/tridalo_bench
    programmes+=("$b")
done
releves=$(mktemp -d)
trap 'rm -rf "$releves"' EXIT

# A short minimum time: a few saves a repetition for the fast cases, one for
# a save of a second or more, so that a slow build's run stays near a minute.
for ((t = 1; t <= tours; t++)); do
    for i in "${!programmes[@]}"; do
        echo "round $t/$tours: ${programmes[$i]}" >&2
        # shellcheck disable=SC2086
        "${programmes[$i]}" --benchmark_filter=SauvegardeMembre --benchmark_repetitions=5 \
            --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_format=csv \
            ${TRIDALO_BENCH_OPTIONS:-} 2>/dev/null |
            awk -F, -v b="$i" '$9 == "true" { if (!vu[$1]++) print "error: " $1 ": " $10 > "/dev/stderr"; next }
                $1 ~ /^"BM_/ && $1 !~ /_(mean|stddev|cv)"$/ { gsub(/"|_median/, "", $1); print b, $1, $3 }' >>"$releves/tout"
    done
done

Mediane() {
    awk -v b="$1" -v m="$2" '$1 == b && $2 == m { print $3 }' "$releves/tout" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR) printf "%.2f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

noms=(A B C D E F G H)
echo "$tours rounds, medians in ms (real time), ratios to A"
entete=$(printf '%-56s %10s' case A)
for i in "${!programmes[@]}"; do
    echo "${noms[$i]}: ${programmes[$i]}"
    [ "$i" != 0 ] && entete+=$(printf ' %10s %7s' "${noms[$i]}" "${noms[$i]}/A")
done
echo "$entete"
awk '!vu[$2]++ { print $2 }' "$releves/tout" | while read -r cas; do
    a=$(Mediane 0 "$cas")
    ligne=$(printf '%-56s %10s' "${cas#BM_}" "${a:-n/a}")
    for i in "${!programmes[@]}"; do
        [ "$i" = 0 ] && continue
        m=$(Mediane "$i" "$cas")
        ligne+=$(awk -v a="$a" -v m="$m" 'BEGIN { printf " %10s %7s", m == "" ? "n/a" : m, (a > 0 && m != "") ? sprintf("%.2f", m / a) : "n/a" }')
    done
    echo "$ligne"
done
