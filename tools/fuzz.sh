#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each for the given seconds (default 60) from its committed corpus.
# Inputs it finds new ways through are kept in build-fuzz/corpus/<reader>/, not in the sources;
# a crash, a hang (more than a second on one input) or a sanitizer report fails the run and
# leaves the input beside the target (build-fuzz/fuzz/crash-*): add it to fuzz/corpus/<reader>/
# once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash tools/install-deps.sh
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Line tables only: a crash's report names file and line, and the build is much lighter.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DSTOCKORA_FUZZ=ON >/dev/null
# FUZZ_TARGETS names a few of them (space apart); all by default.
read -r -a targets <<< "${FUZZ_TARGETS:-settings update numbers bench import picture csv}"
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
# A small quarantine: decoders free large buffers at every input, and the default one would
# count them towards the memory limit long after they were freed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=32"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# The image readers' complaints about broken pictures are answers, not news.
export QT_LOGGING_RULES="qt.gui.imageio*=false"
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  dict=()
  if [ -f "fuzz/$t.dict" ]; then dict=("-dict=../../fuzz/$t.dict"); fi
  echo "== fuzz_$t for ${seconds}s"
  if ! (cd build-fuzz/fuzz && ./"fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
          "${dict[@]}" "../corpus/$t" "../../fuzz/corpus/$t" 2>&1 | tail -n 25); then
    echo "fuzz_$t FAILED"
    status=1
  fi
done
exit $status
