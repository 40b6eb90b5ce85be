#!/usr/bin/env bash
# Runs each fuzz target on its committed corpus for a fixed number of inputs
# (RUNS for every target when given), each stopped after 30 s at most. The
# targets run side by side, so that a loaded machine still finishes in about
# half a minute. Builds nothing: configure with -DTRIDALO_FUZZ=ON (clang) and
# build the target tridalo_fuzz.
#   tests/fuzz/run.sh [BUILD_FOLDER] [RUNS]
# New inputs go to a temporary folder, never into the committed corpus; an
# input that fails is kept as BUILD_FOLDER/fuzz-artifacts/<target>-crash-...
set -u
ici=$(cd "$(dirname "$0")" && pwd)
build=${1:-$ici/../../build-fuzz}
runs=${2:-}
bin=$build/tests/fuzz
artefacts=$build/fuzz-artifacts
mkdir -p "$artefacts"
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The document and formula targets paint, draw and recalculate at each input:
# a run costs them ten times what it costs the small readers.
cibles=(fuzz_document:8000 fuzz_formule:4000 fuzz_cellule_record:20000 fuzz_presse_papier:20000
        fuzz_preferences:20000)
for ligne in "${cibles[@]}"; do
    cible=${ligne%%:*}
    [ -x "$bin/$cible" ] || continue
    options=(-runs="${runs:-${ligne#*:}}" -max_total_time=30 -max_len=4096 -timeout=10 -rss_limit_mb=2048
             -print_final_stats=1 -artifact_prefix="$artefacts/$cible-")
    [ -f "$ici/$cible.dict" ] && options+=(-dict="$ici/$cible.dict")
    mkdir -p "$travail/$cible"
    (
        debut=$SECONDS
        "$bin/$cible" "${options[@]}" "$travail/$cible" "$ici/corpus/$cible" >"$travail/$cible.log" 2>&1
        echo "$? $((SECONDS - debut))" >"$travail/$cible.fin"
    ) &
done
wait

# Reported in a fixed order, whichever finished first.
passed=0
failed=0
for ligne in "${cibles[@]}"; do
    cible=${ligne%%:*}
    if [ ! -x "$bin/$cible" ]; then
        echo "$cible: not built in $bin" >&2
        failed=$((failed + 1))
        continue
    fi
    statut=1
    duree=?
    [ -f "$travail/$cible.fin" ] && read -r statut duree <"$travail/$cible.fin"
    if [ "$statut" -eq 0 ]; then
        echo "$cible: ok, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$travail/$cible.log" | grep -o '[0-9]*$') runs in $duree s"
        passed=$((passed + 1))
    else
        echo "$cible: FAILED" >&2
        tail -n 60 "$travail/$cible.log" >&2
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
