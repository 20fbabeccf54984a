#!/usr/bin/env bash
# Builds Linkwright and runs every test: once normally (the window test under
# Xvfb), the web page in a headless browser, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the record-file fuzzer for a short fixed
# time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# A reference-update setting left in the environment must not rewrite the
# reference renders of a test run.
unset LW_UPDATE_REFERENCES
"$here/scripts/setup.sh"
jobs=$(nproc)

run_suite() {  # build dir, extra cmake options...
  local dir=$1; shift
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "== tests"
run_suite "$here/build/test"
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  echo "== the web page: its build and the browser test"
  LW_NATIVE_BUILD="$here/build/test" "$here/scripts/web.sh" test
else
  echo "== the web page: skipped, emscripten or chromium is missing (scripts/setup.sh installs them)"
fi
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$here/build/asan" -DLW_SANITIZE=ON -DLW_BENCH=OFF
if [ -f "$here/fuzz/CMakeLists.txt" ]; then
  echo "== fuzzing the record-file reader"
  CC=clang CXX=clang++ cmake -S "$here" -B "$here/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLW_FUZZ=ON -DLW_TESTS=OFF -DLW_BENCH=OFF >/dev/null
  cmake --build "$here/build/fuzz" --target fuzz_record_file -j "$jobs"
  mkdir -p "$here/build/fuzz/corpus"
  "$here/build/fuzz/fuzz/fuzz_record_file" -max_total_time="${LW_FUZZ_SECONDS:-60}" \
    "$here/build/fuzz/corpus" "$here/fuzz/seeds"
fi
echo "== all tests passed"
