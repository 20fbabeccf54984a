#!/usr/bin/env bash
# NLopt for the web page: Debian packages no WebAssembly build of it, so it
# is built here with Emscripten from Debian's own source package of the
# version the desktop build links (libnlopt-dev), fetched with apt-get from
# the archive the machine already uses (its source list added for it).
# Nothing else is downloaded.
#
#   scripts/nlopt_web.sh DIR   builds into DIR (once; later runs reuse it)
#                              and prints the folder to give CMake as NLopt_DIR
set -euo pipefail
deps=${1:?usage: scripts/nlopt_web.sh DIR}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix="$deps/nlopt-web"
config="$prefix/lib/cmake/nlopt"
version=$(dpkg-query -W -f='${source:Version}' libnlopt-dev)
stamp="$prefix/.debian-version"
if [ -f "$config/NLoptConfig.cmake" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  echo "$config"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
src_root="$deps/nlopt-source"
if ! ls "$src_root"/nlopt-*/CMakeLists.txt >/dev/null 2>&1 ||
   [ "$(cat "$src_root/.debian-version" 2>/dev/null)" != "$version" ]; then
  # The source list of the archive the packages come from, if the machine
  # has none: the same entries, for source packages.
  if ! apt-get source --print-uris -q "nlopt=$version" >/dev/null 2>&1; then
    list=/etc/apt/sources.list.d/linkwright-source.sources
    {
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$list" ] && grep -q '^Types: deb$' "$f" && sed 's/^Types: deb$/Types: deb-src/' "$f" && echo
      done
    } | "${as_root[@]}" tee "$list.new" >/dev/null
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${as_root[@]}" tee -a "$list.new" >/dev/null
    fi
    "${as_root[@]}" mv "$list.new" "$list"
    "${as_root[@]}" apt-get update -q >&2
  fi
  rm -rf "$src_root"
  mkdir -p "$src_root"
  (cd "$src_root" && apt-get source -q "nlopt=$version" >&2)
  echo "$version" > "$src_root/.debian-version"
fi
src=$(ls -d "$src_root"/nlopt-*/ | head -n 1)

# The C library alone, as libnlopt-dev has it (no C++ algorithms, no
# language bindings, no tests), static for the page.
rm -rf "$deps/nlopt-build" "$prefix"
emcmake cmake -S "$src" -B "$deps/nlopt-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DNLOPT_PYTHON=OFF -DNLOPT_OCTAVE=OFF -DNLOPT_MATLAB=OFF -DNLOPT_GUILE=OFF -DNLOPT_SWIG=OFF \
  -DNLOPT_CXX=OFF -DNLOPT_FORTRAN=OFF -DNLOPT_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >&2
cmake --build "$deps/nlopt-build" -j "$(nproc)" >&2
cmake --install "$deps/nlopt-build" >&2
echo "$version" > "$stamp"
echo "$config"
