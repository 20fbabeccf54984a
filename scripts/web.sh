#!/usr/bin/env bash
# Linkwright in a web browser: builds the page into build/web (Emscripten,
# Debian's package) and serves it on 127.0.0.1 for a local try.
#
#   scripts/web.sh              build, then serve at http://127.0.0.1:8080/
#                               (LW_WEB_PORT names another port; Ctrl+C stops)
#   scripts/web.sh build        build only; the page is build/web/site/
#   scripts/web.sh test         build, then the local server's test and the
#                               browser test (chromium headless) against the
#                               desktop program in build/test
#   scripts/web.sh bench        the sweep as WebAssembly under node against the
#                               same sweep built natively, and their ratio
#   scripts/web.sh screenshot   the README's picture of the page, docs/web.png
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
# Debian's emcc runs its JavaScript steps with the node on the PATH, which
# finds Debian's JavaScript modules (acorn, ws) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
web="$here/build/web"

build_web() {
  # The optimiser's NLopt, built for the page from Debian's source once.
  local nlopt
  nlopt=$("$here/scripts/nlopt_web.sh" "$here/build/deps")
  emcmake cmake -S "$here" -B "$web" -DCMAKE_BUILD_TYPE=Release -DNLopt_DIR="$nlopt" >/dev/null
  cmake --build "$web" -j "$jobs"
}

# The desktop program, for the browser test.
build_native() {
  local dir=$1
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" --target linkwright -j "$jobs"
}

case "${1:-serve}" in
  serve)
    build_web
    exec node "$here/web/serve.js" "$web/site" "${LW_WEB_PORT:-8080}"
    ;;
  build)
    build_web
    ;;
  test)
    build_web
    native_dir=${LW_NATIVE_BUILD:-$here/build/test}
    build_native "$native_dir"
    LW_WEB_SITE="$web/site" LW_NATIVE="$native_dir/src/flow/linkwright" \
      node --test "$here/web/test/serve.test.js" "$here/web/test/browser.test.js"
    ;;
  bench)
    build_web
    cmake -S "$here" -B "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF >/dev/null
    cmake --build "$here/build/bench" --target sweep_timing -j "$jobs"
    native_out=$("$here/build/bench/bench/sweep_timing")
    # Node's own fetch cannot read a local file, which this Emscripten's
    # loader tries first; without it the loader reads the file directly.
    wasm_out=$(node --no-experimental-fetch "$web/web/sweep_timing.js")
    echo "== native";       echo "$native_out"
    echo "== WebAssembly";  echo "$wasm_out"
    if [ "$(grep '^crank' <<<"$native_out")" != "$(grep '^crank' <<<"$wasm_out")" ]; then
      echo "web.sh: the two builds solved the gear differently" >&2
      exit 1
    fi
    median() { sed -n 's/^sweep: median \([0-9.]*\) us.*/\1/p' <<<"$1"; }
    awk -v n="$(median "$native_out")" -v w="$(median "$wasm_out")" \
      'BEGIN { printf "WebAssembly / native, median sweep time: %.2f\n", w / n }'
    ;;
  screenshot)
    build_web
    node "$here/web/test/screenshot.js" "$web/site" "$here/docs/web.png"
    ;;
  *)
    echo "usage: scripts/web.sh [serve|build|test|bench|screenshot]" >&2
    exit 2
    ;;
esac
