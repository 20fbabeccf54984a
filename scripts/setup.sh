#!/usr/bin/env bash
# Installs the Debian packages Linkwright needs to build, run and test,
# when they are missing (as root, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config g++ clang libclang-rt-14-dev
  libsdl2-dev libpng-dev zlib1g-dev hershey-fonts-data
  libcairo2-dev librsvg2-bin poppler-utils  # SVG and PDF of the screens; the tests rasterise them again
  libgtest-dev libgmock-dev libbenchmark-dev
  libnlopt-dev libnlopt-cxx-dev  # the optimiser's local search
  xvfb xauth xdotool x11-apps  # the window test: a virtual display, its keys, its screenshot
  emscripten chromium node-ws  # the web page: its compiler, the browser test's browser and DevTools client
  dpkg-dev  # apt-get source: the web page builds NLopt from Debian's source (scripts/nlopt_web.sh)
  strace  # the file seam's test below it: the program's system calls traced, and one made to fail
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
