#!/usr/bin/env bash
# Builds the decoder's fuzz target and runs it for a bounded time (seconds,
# default 60) from the corpus that the default build makes of real sections.
# A finding ends with a non-zero status and leaves the input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
corpus=build/tests/line_info_corpus
[ -d "$corpus" ] || { echo "no corpus: build the default preset first" >&2; exit 2; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
work=build-fuzz/corpus
mkdir -p "$work"
cd build-fuzz
./bin/line_info_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  corpus "../$corpus"
