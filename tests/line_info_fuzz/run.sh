#!/usr/bin/env bash
# Builds the line-information decoder's fuzz target with clang and runs it for
# a bounded time (seconds, default 60) from the corpus of real sections that
# the default build makes (build/tests/line_info_corpus). A finding ends with
# a non-zero status and leaves the input in build-line-info-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
corpus=build/tests/line_info_corpus
[ -d "$corpus" ] || { echo "no corpus: build the default preset first" >&2; exit 2; }
build=build-line-info-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCONSOLE_SANITIZE=ON -DCONSOLE_FUZZ=ON >/dev/null
cmake --build "$build" --target line_info_fuzz -j "$(nproc)"
mkdir -p "$build/corpus"
cd "$build"
./bin/line_info_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=./ corpus "../$corpus"
