#!/usr/bin/env bash
# Builds everything and runs every test with CTest under Qt's offscreen platform (on the file, then on a
# PostgreSQL server), builds the Debian package and checks it; then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target for a
# short run.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
phase() { echo "== $1 (at $((SECONDS - start)) s)"; }
bash tools/install-deps.sh
phase "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
phase "tests"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE postgres
# The tests that touch the database again, labelled "postgres", against a PostgreSQL server: a throwaway cluster that
# pg_virtualenv makes for the run and removes afterwards.
phase "the server's tests"
QT_QPA_PLATFORM=offscreen pg_virtualenv ctest --output-on-failure -j2 -L postgres
cd ..

# The Debian package from the same build, and its three checkers.
phase "package"
bash tools/package.sh

# The suite on the SQLite file once more, built with the sanitizers: any report (a memory fault,
# undefined behaviour, a leak not listed in tools/lsan.supp) fails its test and the run.
# GCC's flow analysis sees through the instrumentation less well and warns where nothing is
# uninitialised: that warning is off here, and warnings do not fail this build (the normal
# build above is the one that holds the code to no warnings).
phase "sanitizer build"
san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-maybe-uninitialized"
# Optimised a little and with line tables only: the reports still name file and line, and the
# build takes far less time than a full one.
env -u CI cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DSTOCKORA_BENCH=OFF >/dev/null
cmake --build build-asan
(
  cd build-asan
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/../tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE postgres
)

phase "fuzz"
# The readers of outside data fuzzed for 20 seconds each (under the same sanitizers).
bash tools/fuzz.sh 20
phase "done"
