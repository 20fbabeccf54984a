#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/: runs one pass of the
# program headless on the sample engines (examples/lkw_data.dat) and keeps
# the interesting screens under stable names.
#
# The headless program writes a PNG at every key wait, at every delay and
# once at the end, numbered in order. The pass below is built key by key,
# counting those waits, so each screen is known by its number; the total is
# checked at the end, so a change in the program's screens is noticed here
# instead of copying the wrong pictures.
#
# It builds in build/release, as scripts/run.sh does; LINKWRIGHT_BUILD names
# another build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LINKWRIGHT_BUILD:-$here/build/release}
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF -DLW_BENCH=OFF >/dev/null
cmake --build "$build" --target linkwright -j "$(nproc)"
program="$build/src/flow/linkwright"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/examples/lkw_data.dat" "$work/"

keys="$work/keys"
: >"$keys"
shot=0
picks=()
press() {  # each byte is one key code, read at one wait (one screenshot)
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do
    printf '%s' "${text:i:1}" >>"$keys"
    shot=$((shot + 1))
  done
}
enter() { printf '\r' >>"$keys"; shot=$((shot + 1)); }
extended() { printf '\0%s' "$1" >>"$keys"; shot=$((shot + 2)); }  # a cursor key: 0, then its scan code
busy() {  # bytes of 255: looks at a key while the search runs, the last a key pressed
  local i
  for ((i = 0; i < $1; i++)); do printf '\377' >>"$keys"; shot=$((shot + 1)); done
}
delay() { shot=$((shot + 1)); }
keep() { picks+=("$((shot + 1)):$1"); }  # the screen at the next wait

keep title;          delay                  # title screen, 5000 ms
press Gaug                                  # the first four letters of "Gauge5inch"
enter
keep selection;      press Y                # "Is this OK ?  (Y/N)"
press Y                                     # "Any modifications (Y/N)"
for i in $(seq 0 18); do                    # each dimension over the linkage diagram
  [ "$i" -eq 2 ] && keep dimensions
  enter                                     # Enter alone keeps the value
done
enter                                       # the rename: Enter keeps the name
press N                                     # "Any modifications (Y/N)"
keep review;         press N                # "Save engine record? (Y/N)"
press 15
keep lifting-arm;    enter                  # 15 degrees below mid-gear
keep die-deflection; press ' '
delay                                       # "Calculation proceeding", 2000 ms
keep menu;           press 2                # summary of results
keep summary;        press ' '
press 1                                     # animation
for i in $(seq 1 69); do press ' '; done    # one crank position (2 degrees) per key
keep animation;      press M
press 7                                     # the notching table
keep notching;       press V                # the valve diagrams
keep diagrams;       press $'\x1b'          # Esc: back to the notching table
press B                                     # the basis by cut-off
keep notching-by-cut-off; press B           # back to the basis by setting
press C                                     # the compare screen's pick, at Express18x26mm
extended P; extended P                      # down twice: Slide3half
keep compare-pick;   enter                  # compared with the pass's engine
keep compare;        press P                # the plots of both gears
press B                                     # by cut-off: the cut-off differences of both
keep compare-plots;  press M                # back to the notching table
press W                                     # the what-if screen
press 9;  enter                             # the hanger
extended M; extended M                      # two steps longer (the Right arrow)
press 12; enter                             # the lifting pin's radial offset
enter; press -0.3; enter                    # a new value typed in
keep what-if;        press O                # the optimiser, from the changed gear
keep optimiser-set-up; press G              # its defaults: the search starts
busy 19
keep optimiser-running; busy 1              # a key at its 20th showing stops it
press D                                     # discarded: back to the what-if screen
press O; press G                            # a new search, run to its end
keep optimiser;      press A                # accepted: one change of the what-if
press M                                     # back to the notching table, nothing kept
press M                                     # back to the menu
press 6                                     # quit
delay                                       # the screen at the end
total=$shot

(cd "$work" && "$program" --headless --keys "$keys" --shots "$work/shots")
made=$(find "$work/shots" -name '*.png' | wc -l)
if [ "$made" -ne "$total" ]; then
  echo "screenshots.sh: expected $total screens, the program wrote $made; the pass above needs updating" >&2
  exit 1
fi

mkdir -p "$here/docs"
for pick in "${picks[@]}"; do
  number=${pick%%:*}
  name=${pick#*:}
  cp "$work/shots/$(printf '%04d' "$number").png" "$here/docs/$name.png"
  echo "docs/$name.png  (screen $number of $total)"
done

# The printed report of the same engine, its first page as a viewer shows
# it (dated 1 May 2024, so the picture does not change from run to run).
(cd "$work" && SOURCE_DATE_EPOCH=1714521600 "$program" --report Gaug --equal-lead 15 --pdf report.pdf)
pdftoppm -f 1 -l 1 -r 100 -png -singlefile "$work/report.pdf" "$here/docs/report-page-1"
echo "docs/report-page-1.png  (the first page of the report)"
