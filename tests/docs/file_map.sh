#!/usr/bin/env bash
# docs/design.md's layout against the source tree: every source file of
# src/ is named under its folder there, and every name there has a file.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
map=$(mktemp) tree=$(mktemp)
trap 'rm -f "$map" "$tree"' EXIT
# The map: the block after "## Layout"; a line "src/…/" opens a folder,
# a line indented by two spaces names a file of it.
awk '/^## Layout/ {on = 1} on && /^```/ {n++; if (n == 2) exit; next}
     on && n == 1 && /^src\// {folder = $1; next}
     on && n == 1 && folder != "" && /^  [a-z_]+ / {print folder $1}
     on && n == 1 && /^[a-z]/ && !/^src\// {folder = ""}' "$root/docs/design.md" | sort -u >"$map"
(cd "$root" && find src -name '*.h' -o -name '*.cpp') | sed -E 's/\.(h|cpp)$//' | sort -u >"$tree"
status=0
if ! diff -q "$map" "$tree" >/dev/null; then
  comm -13 "$map" "$tree" | sed 's/^/not in docs\/design.md: /'
  comm -23 "$map" "$tree" | sed 's/^/no such file: /'
  status=1
fi
[ $status -eq 0 ] && echo "ok   docs/design.md names every one of $(wc -l <"$tree") source files"
exit $status
