#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF >/dev/null
cmake --build "$here/build/bench" -j "$(nproc)"
for b in "$here"/build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # Each runs in a scratch folder of its own, removed afterwards.
  scratch=$(mktemp -d)
  (cd "$scratch" && "$b" "$@")
  rm -rf "$scratch"
done
