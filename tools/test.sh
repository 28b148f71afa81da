#!/usr/bin/env bash
# Builds everything and runs every test with CTest under Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE postgres
# The tests that touch the database again, labelled "postgres", against a PostgreSQL server: a throwaway cluster that
# pg_virtualenv makes for the run and removes afterwards.
QT_QPA_PLATFORM=offscreen pg_virtualenv ctest --output-on-failure -j2 -L postgres
