#!/usr/bin/env bash
# Start-up cost of the calculator against a bare Qt window that shows one
# Chinese label in the calculator's font.
#
# Each run goes from process start to the main window shown and exit
# (lanyue_startup: the calculator's own start-up with message boxes on
# stderr), on the offscreen platform. Then, where valgrind is installed, the
# instructions of one run of each by callgrind, which the machine's load does
# not change, with lanyue_startup --press (one press of "计算" before it
# quits) beside them. It runs from a copy in a
# scratch directory, so the config.txt that its calculation writes beside the
# executable stays out of the build tree; the warm-up run creates it, so the
# timed runs load it.
#
# Usage: bench/startup/run.sh [BUILD_DIR] [RUNS]   (defaults: build, 30)
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-30}
lanyue="$build/bench/startup/lanyue_startup"
baseline="$build/bench/startup/startup_baseline"
for exe in "$lanyue" "$baseline"; do
  [ -x "$exe" ] || { echo "missing $exe (configure with -DLANYUE_BENCH=ON and build)" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$lanyue" "$scratch/lanyue_startup"
cp "$baseline" "$scratch/startup_baseline"
cd "$scratch"
export QT_QPA_PLATFORM=offscreen

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# Prints "median_ms peak_rss_kib" for one program.
measure() {
  local exe=$1 times=() rss=()
  "$exe" >/dev/null 2>&1  # warm-up: caches, fonts, config.txt
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o rss "$exe" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
    rss+=("$(tail -n 1 rss)")
  done
  local ms kib
  ms=$(printf '%s\n' "${times[@]}" | median | awk '{printf "%.1f", $1 / 1000}')
  kib=$(printf '%s\n' "${rss[@]}" | sort -n | tail -n 1)
  echo "$ms $kib"
}

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 3 --runs "$runs" -N --style basic ./lanyue_startup ./startup_baseline
fi

read -r lanyue_ms lanyue_rss < <(measure ./lanyue_startup)
read -r base_ms base_rss < <(measure ./startup_baseline)
printf '%-18s %12s %16s\n' program "median (ms)" "peak RSS (MiB)"
printf '%-18s %12s %16s\n' lanyue_startup "$lanyue_ms" "$(awk -v k="$lanyue_rss" 'BEGIN {printf "%.1f", k / 1024}')"
printf '%-18s %12s %16s\n' startup_baseline "$base_ms" "$(awk -v k="$base_rss" 'BEGIN {printf "%.1f", k / 1024}')"
echo "($runs runs each after one warm-up, offscreen platform, /usr/bin/time for RSS)"

if command -v valgrind >/dev/null 2>&1; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*refs: *//p' | tr -d ,
  }
  lanyue_ir=$(instructions ./lanyue_startup)
  press_ir=$(instructions ./lanyue_startup --press)
  base_ir=$(instructions ./startup_baseline)
  printf '%-26s %14s %8s\n' program instructions ratio
  for row in "lanyue_startup $lanyue_ir" "lanyue_startup_--press $press_ir" "startup_baseline $base_ir"; do
    read -r name ir <<<"$row"
    printf '%-26s %14s %8s\n' "${name//_--/ --}" "$ir" "$(awk -v a="$ir" -v b="$base_ir" 'BEGIN {printf "%.2f", a / b}')"
  done
  echo "(callgrind, one run each, offscreen platform)"
fi
