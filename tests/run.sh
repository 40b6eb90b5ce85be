#!/usr/bin/env bash
# Builds and runs every test: the test programs under CTest, then, in a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, a short random
# session of the real program and each fuzz target on its seed corpus.
# Windows need a display: everything runs under xvfb-run.
#   tests/run.sh            (TRIDALO_SESSION_PAS: the session's length)
set -euo pipefail
cd "$(dirname "$0")/.."
ecran=(xvfb-run -a -s "-screen 0 1280x1024x24")

cmake -S . -B build -G Ninja
cmake --build build
# The session runs below, under the sanitizers.
"${ecran[@]}" ctest --test-dir build --output-on-failure -j4 -E SessionTest

CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DTRIDALO_FUZZ=ON -DTRIDALO_BENCH=OFF
cmake --build build-san --target tridalo_session_tests tridalo_fuzz
# Qt and the system libraries keep a few allocations to the end: leaks are
# the fuzz targets' business, where only our code runs.
LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 TRIDALO_SESSION_PAS=${TRIDALO_SESSION_PAS:-1500} \
    "${ecran[@]}" build-san/tests/tridalo_session_tests
tests/fuzz/run.sh build-san
