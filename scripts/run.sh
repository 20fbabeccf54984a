#!/usr/bin/env bash
# Builds Linkwright and starts it in its working folder (./work, seeded with
# the sample engines on first use). Arguments are passed to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF -DLW_BENCH=OFF >/dev/null
cmake --build "$here/build/release" --target linkwright -j "$(nproc)"
work=${LINKWRIGHT_WORK:-$here/work}
mkdir -p "$work"
if [ ! -e "$work/lkw_data.dat" ] && [ -e "$here/examples/lkw_data.dat" ]; then
  cp "$here/examples/lkw_data.dat" "$work/lkw_data.dat"
fi
cd "$work"
exec "$here/build/release/src/flow/linkwright" "$@"
