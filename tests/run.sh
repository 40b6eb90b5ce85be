#!/usr/bin/env bash
# Builds and runs every test: the test programs under CTest, then, in a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, a short random
# session of the real program and each fuzz target on its seed corpus.
# Windows need a display: the test programs and the session each run under
# their own xvfb-run, so that they can run side by side.
#   tests/run.sh            (TRIDALO_SESSION_PAS: the session's length)
set -uo pipefail
cd "$(dirname "$0")/.."
ecran=(xvfb-run -a -s "-screen 0 1280x1024x24")
journaux=$(mktemp -d)
trap 'rm -rf "$journaux"' EXIT
echecs=()

# Prints a phase's log once it has ended; a phase that failed is named again
# at the end.
Termine() {
    local nom=$1 pid=$2 statut=0
    wait "$pid" || statut=$?
    echo "=== $nom"
    cat "$journaux/$nom.log"
    [ "$statut" -eq 0 ] || echecs+=("$nom")
    return "$statut"
}

cmake -S . -B build -G Ninja || exit 1
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DTRIDALO_FUZZ=ON -DTRIDALO_BENCH=OFF || exit 1

# The sanitizer build keeps only half the cores busy on its way to the
# session: the plain build fills the others, and goes on while the session
# and the fuzz targets run.
cmake --build build >"$journaux/build.log" 2>&1 &
plain=$!
if cmake --build build-san --target tridalo_session_tests tridalo_fuzz; then
    # The session writes the preferences file on quitting, as the
    # application's tests do: it gets a home folder of its own.
    maison=$(mktemp -d -p "$journaux")
    # Qt and the system libraries keep a few allocations to the end: leaks are
    # the fuzz targets' business, where only our code runs.
    HOME=$maison LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 TRIDALO_SESSION_PAS=${TRIDALO_SESSION_PAS:-1500} \
        "${ecran[@]}" build-san/tests/tridalo_session_tests >"$journaux/session.log" 2>&1 &
    session=$!
    tests/fuzz/run.sh build-san >"$journaux/fuzz.log" 2>&1 &
    fuzz=$!
else
    echecs+=(build-san)
fi

if Termine build "$plain"; then
    # The session runs under the sanitizers, above.
    "${ecran[@]}" ctest --test-dir build --output-on-failure -j4 -E tridalo_session_tests || echecs+=(ctest)
    # A skipped case passes within its program's entry: name it here, with
    # the reason it gave.
    awk '/: Skipped$/ { getline raison; next }
         /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print "skipped: " $4 (raison == "" ? "" : " (" raison ")"); raison = "" }' \
        build/Testing/Temporary/LastTest.log
fi

if [ -n "${session:-}" ]; then
    Termine session "$session" || true
    Termine fuzz "$fuzz" || true
fi

if [ ${#echecs[@]} -gt 0 ]; then
    echo "FAILED: ${echecs[*]}" >&2
    exit 1
fi
echo "All tests passed."
