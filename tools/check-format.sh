#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it
# (.clang-format at the top of the repository).
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc' | xargs -0 --no-run-if-empty "$clang_format" --dry-run --Werror
