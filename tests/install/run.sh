#!/usr/bin/env bash
# The staged install (`cmake --install` into a scratch root, prefix /usr, as
# the package lays it out): exactly the expected files, a launcher and
# metainfo that the freedesktop and AppStream validators accept, and the
# pieces that must agree with each other (id, icon, version).
set -u
build=$1
dir=$2
version=$3
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
ok() { echo "ok   $1"; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1; then
  cat "$stage.log"; rm -f "$stage.log"; echo "FAIL install"; exit 1
fi
rm -f "$stage.log"

if diff <(cd "$stage" && find . -type f -o -type l | sed 's/^\.//' | sort) <(sort "$dir/files.txt"); then
  ok file-list
else
  fail "file-list (< installed, > expected)"
fi

desktop=$(find "$stage/usr/share/applications" -name '*.desktop' | head -1)
metainfo=$(find "$stage/usr/share/metainfo" -name '*.metainfo.xml' | head -1)
[ -n "$desktop" ] && [ -n "$metainfo" ] || { echo "FAIL launcher or metainfo missing"; exit 1; }
id=$(basename "$desktop" .desktop)

if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then ok desktop-file-validate
else echo "$out"; fail desktop-file-validate; fi
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then ok appstreamcli-validate
else echo "$out"; fail appstreamcli-validate; fi

# The launcher starts what bin/ holds, under the one id everywhere.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "澜岳属性计算" ] && ok launcher-name || fail "launcher-name: $(key Name)"
[ -x "$stage/usr/bin/$(key Exec | cut -d' ' -f1)" ] && ok launcher-exec || fail "launcher-exec: $(key Exec)"
[ "$(key Icon)" = "$id" ] && ok launcher-icon || fail "launcher-icon: $(key Icon), id $id"
[ "$(basename "$metainfo" .metainfo.xml)" = "$id" ] && ok metainfo-file || fail metainfo-file
grep -q "<id>$id</id>" "$metainfo" && ok metainfo-id || fail metainfo-id
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" && ok metainfo-launchable \
  || fail metainfo-launchable
strings -el "$stage/usr/bin/lanyue" | grep -qx "$id" && ok window-id || fail "window-id: $id not in bin/lanyue"

# The newest release entry is the version being built.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] && ok metainfo-release || fail "metainfo-release: $newest, version $version"

# Each PNG is the size of the folder it sits in.
for png in "$stage"/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  # Width and height: the big-endian words at bytes 16 and 20 of the header.
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$got" = "$size" ] || fail "icon $size is $got"
done
ok icon-sizes

[ "$("$stage/usr/bin/lanyue-cli" --version)" = "lanyue-cli $version" ] && ok cli-version || fail cli-version
for page in lanyue lanyue-cli; do
  man_file=$stage/usr/share/man/man1/$page.1.gz
  if out=$(zcat "$man_file" | groff -man -ww -z -Tutf8 -K utf8 2>&1) && [ -z "$out" ] &&
     zcat "$man_file" | grep -q "^\.TH .*\"lanyue $version\""; then
    ok "man-$page"
  else
    echo "$out"; fail "man-$page"
  fi
done

# lanyue-cli(1) is the command-line reference, so it documents exactly what
# --help lists: each usage line's command and options in the SYNOPSIS (as
# "COMMAND" and "COMMAND --OPTION" lines), every command under COMMANDS and
# every option under OPTIONS.
# awk: while `command` is set, the --options of each line, paired with it.
pairs='command != "" { line = $0; while (match(line, /--[a-z]+/)) {
         option = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
         if (option != command) print command, option } }'
cli_usage() {
  # A usage entry: "  lanyue-cli COMMAND ..." and its "   [...]" continuations.
  "$stage/usr/bin/lanyue-cli" --help | awk '
    /^  lanyue-cli / { command = $2; print command }
    !/^  lanyue-cli / && !/^ +\[/ { command = "" }
    '"$pairs" | sort -u
}
# The page's source with \- as -.
man_source() { zcat "$stage/usr/share/man/man1/lanyue-cli.1.gz" | sed 's/\\-/-/g'; }
man_synopsis() {
  # A SYNOPSIS entry: ".B lanyue-cli COMMAND" up to the next ".br".
  man_source | awk '
    /^\.SH/ { synopsis = ($2 == "SYNOPSIS"); command = ""; next }
    !synopsis { next }
    /^\.B lanyue-cli / { command = $3; print command }
    /^\.br/ { command = "" }
    '"$pairs" | sort -u
}
man_items() {
  # The first word after the macro of each .TP item's tag in section $1.
  man_source | awk -v section="$1" '
    /^\.SH/ { inside = ($2 == section); next }
    inside && tag { print $2; tag = 0; next }
    inside && /^\.TP/ { tag = 1 }' | sort -u
}
usage=$(cli_usage)
commands=$(sed -n 's/^\([a-z]*\)$/\1/p' <<<"$usage")
options=$(grep -o -- '--[a-z]*' <<<"$usage" | sort -u)
if [ -n "$commands" ] && [ -n "$options" ] &&
   diff <(echo "$usage") <(man_synopsis) &&
   diff <(echo "$commands") <(man_items COMMANDS) &&
   diff <(echo "$options") <(man_items OPTIONS); then
  ok man-cli-help
else
  fail "man-cli-help: lanyue-cli(1) and lanyue-cli --help disagree (< --help, > man page)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failing"; exit 1; }
