#!/usr/bin/env bash
# The Windows save on a full disk: a small tmpfs, reached through Wine's drive
# Z: (which maps /), holds config.txt and a filler that takes every free
# byte; core_tests.exe then saves config.txt there and must leave the folder
# byte for byte as it was. Mounting needs root; where the machine refuses it
# the test says SKIPPED and exits 77 (ctest's SKIP_RETURN_CODE), never passes.
#   tests/windows/full_disk.sh CORE_TESTS_EXE RUNNER...
set -u
tests=$1
shift
runner=("$@")

skip() {
  echo "SKIPPED: no full disk: $1"
  exit 77
}
fail() {
  echo "FAIL: $1"
  exit 1
}

[ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
work=$(mktemp -d) || fail "no temporary folder"
disk=$work/disk
mkdir "$disk"
# Unmounted on every way out; lazily when Wine still holds the folder open.
cleanup() {
  if mountpoint -q "$disk"; then
    umount "$disk" 2>/dev/null || umount -l "$disk"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mount -t tmpfs -o size=256k,mode=0755 lanyue-full-disk "$disk" 2>"$work/mount.err" ||
  skip "the machine refuses the mount ($(tr -s '\n ' ' ' <"$work/mount.err"))"

for _ in $(seq 25); do printf 'LL=10\r\nTP=10\r\n'; done >"$disk/config.txt"
cp "$disk/config.txt" "$work/config.txt"
# 历史 beside it, one entry listed.
printf 'LYH1\n2026-12-18T10:40:05+08:00\t%%E8%%AE%%A1%%E7%%AE%%97\t16 31 10 23 80 310 57 45 645 280 60 136\tREo9OTkNCg==\n' >"$disk/config.history"
cp "$disk/config.history" "$work/config.history"
# More than the disk holds, byte-exact to its end (the last write is cut short).
head -c 1048576 /dev/zero >"$disk/filler" 2>/dev/null
[ "$(df --output=avail -B1 "$disk" | tail -n 1 | tr -d ' ')" = 0 ] || fail "the tmpfs has room left"
if printf x >>"$disk/filler" 2>/dev/null; then fail "the tmpfs takes more bytes"; fi

LANYUE_FULL_DISK_FILE="Z:$disk/config.txt" "${runner[@]}" "$tests" \
  --gtest_filter='WindowsTextFileTest.FullDisk*' >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" = 0 ] || fail "core_tests exited with $status"
grep -q '^\[       OK \] WindowsTextFileTest.FullDisk' "$work/out" || fail "the full-disk test did not run"
# Seen from Linux too: the old bytes, and no temporary left beside them.
cmp -s "$disk/config.txt" "$work/config.txt" || fail "config.txt changed"
cmp -s "$disk/config.history" "$work/config.history" || fail "config.history changed"
left=$(find "$disk" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')
[ "$left" = "config.history config.txt filler " ] || fail "the folder holds: $left"
echo "ok   full disk"
