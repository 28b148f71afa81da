#!/usr/bin/env bash
# Builds the program, lays out a ready program folder (build/program: the program, an empty
# "GL.mdb", "Rivazurod.ini" naming that folder, "tax.ini") and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Rivazurod stockora-layout
./build/tools/stockora-layout build/program
exec ./build/program/Rivazurod "$@"
