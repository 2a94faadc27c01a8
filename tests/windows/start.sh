#!/usr/bin/env bash
# One start of the Windows calculator as a player has it: the zip unpacked
# into a fresh folder, lanyue.exe started under Wine on a virtual screen. The
# main window must appear and stay up; its screenshot is kept beside the zip
# as lanyue-wine.png.
#   tests/windows/start.sh BUILD_DIR ZIP
set -euo pipefail
build=$(cd "$1" && pwd)
zip=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cmake -E tar xf "$zip")
folder=$(echo "$work"/lanyue-*)
# Settings files of a player who has saved before, so that the window opens
# without the first start's boxes.
cp "$root/tests/cli/level99.txt" "$folder/config.txt"
: >"$folder/GreenConfig.txt"

export LANYUE_SHOT="$build/lanyue-wine.png" LANYUE_EXE="$folder/lanyue.exe" LANYUE_ROOT="$root"
# The tests' Wine session has no display; the calculator needs a new one.
"$root/scripts/wine-run" --stop
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -u
  "$LANYUE_ROOT/scripts/wine-run" "$LANYUE_EXE" &
  for _ in $(seq 120); do
    xwininfo -root -tree 2>/dev/null | grep -q "澜岳属性计算" && break
    sleep 0.5
  done
  if ! xwininfo -root -tree 2>/dev/null | grep -q "澜岳属性计算"; then
    echo "FAIL lanyue.exe: no main window within 60 s" >&2
    "$LANYUE_ROOT/scripts/wine-run" --stop
    exit 1
  fi
  sleep 3  # the first paint
  import -window root "$LANYUE_SHOT"
  alive=true
  kill -0 $! 2>/dev/null || alive=false
  "$LANYUE_ROOT/scripts/wine-run" --stop
  $alive || { echo "FAIL lanyue.exe: exited after showing its window" >&2; exit 1; }
  echo "ok   lanyue.exe: main window shown, screenshot $LANYUE_SHOT"
'
