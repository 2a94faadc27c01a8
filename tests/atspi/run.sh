#!/usr/bin/env bash
# The windows as a screen reader reads them: lanyue under Xvfb at 1366x768
# with a window manager and the accessibility bus, read by read_windows.py
# through AT-SPI alone (Debian's python3-pyatspi).
#   tests/atspi/run.sh LANYUE LANYUE_CLI
# With LANYUE_ATSPI_SHOTS=DIR it keeps a screenshot of each of 分析's tabs there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lanyue=$(realpath "$1")
cli=$(realpath "$2")
# pyatspi lives in Debian's own python3, which another python3 earlier on
# PATH may not see.
python=/usr/bin/python3
for need in /usr/libexec/at-spi-bus-launcher dbus-run-session xvfb-run openbox xdotool import; do
  command -v "$need" >/dev/null || { echo "SKIP: $need is not installed" >&2; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A player who has saved before: no first-start boxes.
cp "$lanyue" "$work/lanyue"
cp "$here/../cli/level99.txt" "$work/config.txt"
: >"$work/GreenConfig.txt"

export LANYUE_ATSPI_WORK="$work" LANYUE_ATSPI_CLI="$cli" LANYUE_ATSPI_PY="$python" \
  LANYUE_ATSPI_SCRIPT="$here/read_windows.py"
# A random start keeps two runs at once off each other's display.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1366x768x24 -nolisten tcp" dbus-run-session -- bash -c '
  set -u
  openbox >/dev/null 2>&1 &
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 1
  "$LANYUE_ATSPI_PY" -u "$LANYUE_ATSPI_SCRIPT" "$LANYUE_ATSPI_WORK/lanyue" "$LANYUE_ATSPI_CLI" \
    "$LANYUE_ATSPI_WORK"
  status=$?
  kill %1 %2 2>/dev/null
  exit $status
'
