#!/usr/bin/env bash
# The zip as a player and the licences see it: every program and library in
# it has an entry in licenses\README.txt, every licence text that list names
# is there and nothing unnamed is; the texts open in Notepad (UTF-8 with a
# byte order mark, CR LF); both executables carry their manifest; the source
# archive README.txt names lies beside the zip.
#   tests/windows/zip.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
zip=$(echo "$build"/lanyue-*-windows-x86_64.zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
folder=$(echo "$work"/lanyue-*)
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

# The texts as Notepad takes them.
while IFS= read -r -d '' text; do
  name=${text#"$folder"/}
  [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name: no UTF-8 byte order mark"
  ! grep -qv $'\r$' "$text" || fail "$name: a line does not end in CR LF"
done < <(find "$folder" -name '*.txt' -print0)

# The list, without its byte order mark and CRs.
list=$work/list.txt
tail -c +4 "$folder/licenses/README.txt" | tr -d '\r' >"$list"

# Every program, library and translation has its entry: its path, alone on a line.
while IFS= read -r file; do
  entry=${file//\//\\}
  grep -Fxq "$entry" "$list" || fail "licenses\\README.txt has no entry for $entry"
done < <(cd "$folder" && find . -type f \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.qm' \) |
           sed 's|^\./||' | sort)

# The licence texts it names are there, and each text there is named.
named=$(grep -oE '[A-Za-z0-9][A-Za-z0-9.+_-]*\.txt' "$list" | sort -u)
for text in $named; do
  [ -f "$folder/licenses/$text" ] || fail "licenses\\$text is named but missing"
done
for text in "$folder"/licenses/*; do
  name=${text##*/}
  [ "$name" = README.txt ] && continue
  grep -Fxq "$name" <<<"$named" || fail "licenses\\$name is in no entry of the list"
done

# The manifest of each executable (stored as its UTF-8 text).
for exe in lanyue.exe lanyue-cli.exe; do
  for wanted in 'PerMonitorV2' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
                'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
    grep -aFq "$wanted" "$folder/$exe" || fail "$exe: its manifest lacks $wanted"
  done
  ! grep -aFq 'activeCodePage' "$folder/$exe" || fail "$exe: its manifest changes the code page"
done

# The source README.txt names, beside the zip, with the licence and the CLI's source.
source=$(tail -c +4 "$folder/README.txt" | grep -oE 'lanyue-[0-9.]+-source\.zip' | sort -u)
[ "$(wc -l <<<"$source")" = 1 ] || fail "README.txt names no one source archive: $source"
if [ -f "$build/$source" ]; then
  contents=$(cmake -E tar tf "$build/$source")
  for path in COPYING src/cli/main.cpp scripts/setup-windows; do
    grep -q "^lanyue-[0-9.]*/$path\$" <<<"$contents" || fail "$source lacks $path"
  done
else
  fail "$source is not beside the zip"
fi

[ "$failures" = 0 ] || exit 1
echo "ok   the zip: entries, licence texts, Notepad texts, manifests, source archive"
