#!/usr/bin/env bash
# lanyue-cli end to end: exact stdout, stderr and exit status for each case.
set -u
cli=$1
dir=$2
version=$3
# CLI_RUNNER runs a cross-built lanyue-cli (Wine); with CLI_PATHS=windows the
# messages name files with backslashes, as Windows writes them.
read -r -a runner <<<"${CLI_RUNNER:-}"
windows=false
[ "${CLI_PATHS:-}" = windows ] && windows=true
native() { if $windows; then printf '%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
export LC_ALL=C.UTF-8
failures=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# check NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...
check() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "${runner[@]}" "$cli" "$@" >"$out" 2>"$err"
  local got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit $got, expected $status"; cat "$err"; failures=$((failures + 1)); return
  fi
  if [ "$want_out" != "*" ] && [ "$(cat "$out")" != "$want_out" ]; then
    echo "FAIL $name: stdout"; diff <(printf '%s\n' "$want_out") "$out"; failures=$((failures + 1)); return
  fi
  if [ "$want_err" != "*" ] && [ "$(cat "$err")" != "$want_err" ]; then
    echo "FAIL $name: stderr"; diff <(printf '%s\n' "$want_err") "$err"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

sep=--------------------------------------
warn='不支持低于60J的计算！'
warnings="$warn
$warn
$warn
$warn"
default_log="$sep
PG下限:16  F6显示PG:武器PG下限=1.00
PG上限:32  F6显示PG:武器PG上限=1.03
YG下限:10  F6显示YG:武器YG下限=1.00
YG上限:24  F6显示YG:武器YG上限=1.09
总PG:48； 总YG:34； 总攻:82
生命:75
精气:57
体力:45
负重:155
防御:280 F6防御:装备防御比率=1.04
$sep
对99级普防450元防95%造成的伤害为(等级修正：4.0%)：
普伤：0-0；实际普伤：0-0(普伤+附伤-对方伤害减免)
元伤：60-134
总伤：60-134(输出总伤害)"

check calc-defaults 0 "$default_log" "$warnings" -- calc
check calc-level-99 0 "*" "" -- calc --set DJ=99
check calc-check-message 1 "" "体魄值输入有误!" -- calc --set TP=
check calc-conversion-error 1 "$sep
PG下限:16  F6显示PG:武器PG下限=1.00
PG上限:32  F6显示PG:武器PG上限=1.03" "$warn
$warn
'abc' is not a valid integer value." -- calc --set BGX=abc
check calc-value-taken-whole 1 "*" "$warnings
'12345678901' is not a valid integer value." -- calc --set FTK=12345678901
check calc-checkbox 0 "*" "*" -- calc --set XZ=1 --set JG=100
[ "$(sed -n 11p "$out")" = "防御:451 F6防御:装备防御比率=1.68" ] || { echo "FAIL calc-checkbox: $(sed -n 11p "$out")"; failures=$((failures + 1)); }
check calc-file 0 "*" "" -- calc "$dir/level99.txt"
[ "$(sed -n 10p "$out")" = "负重:645" ] || { echo "FAIL calc-file: $(sed -n 10p "$out")"; failures=$((failures + 1)); }
check calc-set-after-file 0 "*" "*" -- calc --set DJ=1 "$dir/level99.txt"
[ "$(sed -n 10p "$out")" = "负重:155" ] || { echo "FAIL calc-set-after-file"; failures=$((failures + 1)); }
check calc-missing-file 2 "" "Cannot open file $(native "$dir/missing.txt")." -- calc "$dir/missing.txt"
check calc-empty-file-name 2 "" "Cannot open file ." -- calc ""
if ! $windows; then
  check calc-endless-file 2 "" "Cannot open file /dev/zero." -- calc /dev/zero
  fifo="$(mktemp -d)/fifo.txt"
  mkfifo "$fifo"
  check calc-fifo 2 "" "Cannot open file $fifo." -- calc "$fifo"
  rm -r "$(dirname "$fifo")"
fi
check calc-unknown-key 2 "" "*" -- calc --set NOPE=1
check calc-unknown-option 2 "" "*" -- calc --verbose
check calc-two-files 2 "" "*" -- calc a.txt b.txt

check explain-defence 0 "*" "" -- explain --set JG=10 --set FTK=50 --set FKJ=0 --set FXZ=0 --set FYYD=0 --set FYQT=0 --set DJ=99
defence_block='Defence = 55
  inputs: JG = 10, FTK = 50, FKJ = 0, FXZ = 0, FYYD = 0, FYQT = 0, XZ = 0
  armourTotal = FTK + FKJ + FXZ + FYYD + FYQT = 50
  d = XZ ? 180 : 200 = 200
  q = JG ÷ d = 0.05 → single 0.05000000075
  m = q + 1 = 1.050000001 → single 1.049999952
  p = armourTotal × m = 52.49999762 → single 52.49999619
  r = JG div 3 = 3
  Defence = p + r = 55.49999619 → round half to even 55
  ratio = Defence ÷ armourTotal = 1.1 → single 1.100000024, shown 1.10'
[ "$(sed -n '/^Defence = /,/^$/p' "$out")" = "$defence_block" ] || { echo "FAIL explain-defence: block"; sed -n '/^Defence = /,/^$/p' "$out"; failures=$((failures + 1)); }
# Twelve blocks in the figures' order, steps indented by two spaces, one blank line between blocks.
heads=$(grep -v '^  ' "$out" | grep -v '^$' | sed 's/ = .*//' | tr '\n' ' ')
[ "$heads" = "PGLower PGUpper YGLower YGUpper Attack Life Spirit Stamina Load Defence DamageLower DamageUpper " ] || { echo "FAIL explain-defence: heads $heads"; failures=$((failures + 1)); }
[ "$(grep -c '^$' "$out")" = 11 ] || { echo "FAIL explain-defence: blank lines"; failures=$((failures + 1)); }
check explain-stops-at-error 1 "*" "Floating point division by zero." -- explain --set DJ=99 --set FTK=0 --set FKJ=0 --set FXZ=0 --set FYYD=0 --set FYQT=0
[ "$(grep -v '^  ' "$out" | grep -v '^$' | tail -n 1)" = "Load = 645" ] || { echo "FAIL explain-stops-at-error: last block"; failures=$((failures + 1)); }
check explain-check-message 1 "" "体魄值输入有误!" -- explain --set TP=
check explain-bad-option 2 "" "*" -- explain --verbose

tmp=$(mktemp -d)
printf 'DJ=98\r\nTZFY=3\r\n' >"$tmp/level98.txt"
printf 'TP=\r\n' >"$tmp/no-physique.txt"
same_figures="PGLower	16	16	0
PGUpper	31	31	0
YGLower	10	10	0
YGUpper	23	23	0
Attack	80	80	0
Life	310	310	0
Spirit	57	57	0
Stamina	45	45	0
Load	645	645	0
Defence	280	280	0
DamageLower	60	60	0
DamageUpper	136	136	0"
check compare-identical 0 "--
$same_figures" "" -- compare "$dir/level99.txt" "$dir/level99.txt"
check compare-one-key-apart 0 "DJ	99	98
--
PGLower	16	16	0
PGUpper	31	31	0
YGLower	10	10	0
YGUpper	23	23	0
Attack	80	80	0
Life	310	308	-2
Spirit	57	57	0
Stamina	45	45	0
Load	645	640	-5
Defence	280	280	0
DamageLower	60	60	0
DamageUpper	136	136	0" "" -- compare "$dir/level99.txt" "$tmp/level98.txt"
check compare-reverse-signs 0 "*" "" -- compare "$tmp/level98.txt" "$dir/level99.txt"
[ "$(grep -E '^(Life|Load)	' "$out")" = "Life	308	310	+2
Load	640	645	+5" ] || { echo "FAIL compare-reverse-signs"; failures=$((failures + 1)); }
check compare-side-stops 1 "TP		3
DJ	1	99
--
PGLower	x	16	x
PGUpper	x	31	x
YGLower	x	10	x
YGUpper	x	23	x
Attack	x	80	x
Life	x	310	x
Spirit	x	57	x
Stamina	x	45	x
Load	x	645	x
Defence	x	280	x
DamageLower	x	60	x
DamageUpper	x	136	x" "A: 体魄值输入有误!" -- compare "$tmp/no-physique.txt" "$dir/level99.txt"
printf 'FTK=0\r\nFKJ=0\r\nFXZ=0\r\nFYYD=0\r\nFYQT=0\r\n' >"$tmp/no-armour.txt"
check compare-side-error 1 "*" "B: Floating point division by zero." -- compare "$dir/level99.txt" "$tmp/no-armour.txt"
[ "$(grep '^Defence' "$out")" = "Defence	280	x	x" ] || { echo "FAIL compare-side-error: $(grep '^Defence' "$out")"; failures=$((failures + 1)); }
# Life falls by more than 64 bits hold: the change is still exact.
printf 'DJ=99\r\nTP=2000000000\r\nSMB=5.5e10\r\n' >"$tmp/life-up.txt"
printf 'DJ=99\r\nTP=2000000000\r\nSMB=-5.5e10\r\n' >"$tmp/life-down.txt"
check compare-beyond-64-bits 0 "*" "" -- compare "$tmp/life-up.txt" "$tmp/life-down.txt"
[ "$(grep '^Life' "$out")" = "Life	8800000145250000235	-8800000113249999765	-17600000258500000000" ] || { echo "FAIL compare-beyond-64-bits: $(grep '^Life' "$out")"; failures=$((failures + 1)); }
check compare-missing-file 2 "" "Cannot open file $(native "$tmp/missing.txt")." -- compare "$dir/level99.txt" "$tmp/missing.txt"
check compare-one-file 2 "" "*" -- compare "$dir/level99.txt"
check compare-option 2 "" "*" -- compare --set DJ=1 "$dir/level99.txt"
rm -r "$tmp"

check green-miaodao 0 "PGXEnd=45
PGSEnd=67
HGXEnd=25
HGSEnd=44
BGXEnd=0
BGSEnd=0
DGXEnd=1
DGSEnd=5
FJEnd=6
FJTXEnd=8
XiEnd=0-2" "" -- green --set Type=0
check green-failed-check 1 "" "输入有误!
(edLevelEnd)" -- green --set LevelEnd=100

no_armour=(--set FTK=0 --set FKJ=0 --set FXZ=0 --set FYYD=0 --set FYQT=0)
check points-defaults 0 "TP	0	0	0	0	0	+10	+1	+4	0	0	0	0
LL	0	+1	0	0	+1	+4	+2	+2	0	0	0	0
JG	0	0	0	0	0	+4	+2	+3	0	+2	0	0
YS	0	0	0	0	0	+1	+8	+1	0	0	0	+5" "" -- points
check points-by-10 0 "TP	0	0	0	0	0	+96	+10	+40	0	0	0	0
LL	+3	+5	0	0	+8	+36	+20	+20	0	0	0	0
JG	0	0	0	0	0	+36	+20	+30	0	+17	0	0
YS	0	0	+2	+4	+6	+12	+80	+10	0	0	+6	+22" "" -- points --by 10
# 力量 10 makes PGLower 2 against a defence of -3: a division by zero.
check points-raised-sheet-fails 0 "TP	0	0	0	0	0	+58	+6	+24	0	0	0	0
LL	x	x	x	x	x	x	x	x	x	x	x	x
JG	0	0	0	0	0	+22	+12	+18	0	+10	0	0
YS	0	0	+1	+2	+3	+8	+48	+6	0	0	+5	+20" "" -- points --by 6 --set DJ=99 --set WQX=1 --set HFX=0 --set DFFY=-3
check points-lowered 0 "*" "" -- points --by -3
[ "$(head -1 "$out")" = "TP	0	0	0	0	0	-29	-3	-12	0	0	0	0" ] || { echo "FAIL points-lowered: $(head -1 "$out")"; failures=$((failures + 1)); }
check points-at-the-32-bit-edge 0 "*" "" -- points --set TP=2147483647
[ "$(head -1 "$out")" = "TP	x	x	x	x	x	x	x	x	x	x	x	x" ] || { echo "FAIL points-at-the-32-bit-edge"; failures=$((failures + 1)); }
check points-sheet-check-fails 1 "" "体魄值输入有误!" -- points --set TP=
check points-sheet-error 1 "" "Floating point division by zero." -- points "${no_armour[@]}"
check points-file 0 "*" "" -- points "$dir/level99.txt"
check points-bad-by 2 "" "*" -- points --by ten
check points-by-without-value 2 "" "*" -- points --by
check points-unknown-option 2 "" "*" -- points --min life=1

check plan-defaults 0 "TP=3 LL=4 JG=7 YS=17
damage=228
$sep
PG下限:16  F6显示PG:武器PG下限=1.00
PG上限:32  F6显示PG:武器PG上限=1.03
YG下限:14  F6显示YG:武器YG下限=1.40
YG上限:29  F6显示YG:武器YG上限=1.32
总PG:48； 总YG:43； 总攻:91
生命:91
精气:161
体力:58
负重:155
防御:280 F6防御:装备防御比率=1.04
$sep
对99级普防450元防95%造成的伤害为(等级修正：4.0%)：
普伤：0-0；实际普伤：0-0(普伤+附伤-对方伤害减免)
元伤：66-162
总伤：66-162(输出总伤害)" "" -- plan
check plan-objective-and-minimums 0 "*" "" -- plan --points 20 --objective life --min damage=200 --min defence=285
[ "$(head -2 "$out" | tr '\n' ' ')" = "TP=16 LL=4 JG=10 YS=8 life=216 " ] || { echo "FAIL plan-objective-and-minimums: $(head -2 "$out")"; failures=$((failures + 1)); }
[ "$(sed -n 13p "$out")" = "防御:285 F6防御:装备防御比率=1.06" ] || { echo "FAIL plan-objective-and-minimums: defence"; failures=$((failures + 1)); }
# The lines after the first two are calc's for the split.
check plan-then-calc 0 "*" "" -- plan --set DJ=99 --points 30 --objective attack
split=$(head -1 "$out")
calc_out=$("${runner[@]}" "$cli" calc --set DJ=99 $(printf -- '--set %s ' $split) 2>/dev/null)
[ "$(tail -n +3 "$out")" = "$calc_out" ] || { echo "FAIL plan-then-calc: not calc's lines"; failures=$((failures + 1)); }
check plan-zero-points 0 "*" "" -- plan --points 0 --objective load
[ "$(head -2 "$out" | tr '\n' ' ')" = "TP=3 LL=4 JG=7 YS=4 load=155 " ] || { echo "FAIL plan-zero-points"; failures=$((failures + 1)); }
check plan-none-qualifies 1 "" "lanyue-cli: no split of 13 points completes and meets the minimums" -- plan --min defence=100000
check plan-nothing-completes 1 "" "lanyue-cli: no split of 13 points completes and meets the minimums
Floating point division by zero." -- plan "${no_armour[@]}"
check plan-negative-free-points 1 "" "lanyue-cli: the free points are negative (-84)" -- plan --set TP=100
check plan-negative-points-given 2 "" "*" -- plan --set TP=100 --points -1
check plan-bad-attribute 1 "" "力量值输入有误!" -- plan --set LL=4a --points 3
check plan-too-many-points 2 "" "*" -- plan --points 2001
check plan-unknown-objective 2 "" "*" -- plan --objective luck
check plan-unknown-minimum 2 "" "*" -- plan --min luck=3
check plan-minimum-without-number 2 "" "*" -- plan --min life=
check plan-set-value-like-an-option 2 "" "*" -- plan --set --points=3

figures="PGLower	PGUpper	YGLower	YGUpper	Attack	Life	Spirit	Stamina	Load	Defence	DamageLower	DamageUpper"
check curve-opponent-defence 0 "DFFY	$figures
0	16	31	10	23	80	310	57	45	645	280	142	308
500	16	31	10	23	80	310	57	45	645	280	60	135
1000	16	31	10	23	80	310	57	45	645	280	60	134" "" -- curve --x DFFY=0..1000 --step 500 --set DJ=99
# A row is calc's figures for that value: the damage line of x = 500.
calc_out=$("${runner[@]}" "$cli" calc --set DJ=99 --set DFFY=500 2>/dev/null | tail -1)
[ "$calc_out" = "总伤：60-135(输出总伤害)" ] || { echo "FAIL curve-row-is-calc: $calc_out"; failures=$((failures + 1)); }
check curve-negative-real-values 0 "SMB	$figures
-200	16	32	10	24	82	-63	57	45	155	280	60	134
-150	16	32	10	24	82	-31	57	45	155	280	60	134
-100	16	32	10	24	82	0	57	45	155	280	60	134" "" -- curve --x SMB=-200..-100 --step 50
check curve-incomplete-row 0 "FTK	$figures
-1	16	31	10	23	80	310	57	45	645	1	60	136
0	x	x	x	x	x	x	x	x	x	x	x	x
1	16	31	10	23	80	310	57	45	645	3	60	136" "" -- curve --x FTK=-1..1 --set FKJ=0 --set FXZ=0 --set FYYD=0 --set FYQT=0 --set DJ=99
check curve-stopped-sheet 0 "DJ	$figures
1	x	x	x	x	x	x	x	x	x	x	x	x" "" -- curve --x DJ=1..1 --set TP=
check curve-step-past-to 0 "*" "" -- curve --x DJ=1..10 --step 4
[ "$(cut -f1 "$out" | tr '\n' ' ')" = "DJ 1 5 9 " ] || { echo "FAIL curve-step-past-to"; failures=$((failures + 1)); }
check curve-most-rows 0 "*" "" -- curve --x DFFY=0..10000
[ "$(wc -l <"$out")" = 10002 ] || { echo "FAIL curve-most-rows"; failures=$((failures + 1)); }
check curve-too-many-rows 2 "" "*" -- curve --x DFFY=0..10001
check curve-unknown-key 2 "" "*" -- curve --x NOPE=1..2
check curve-key-not-a-number 2 "" "*" -- curve --x XZ=0..1
check curve-computed-key 2 "" "*" -- curve --x SXD=0..1
check curve-from-above-to 2 "" "*" -- curve --x DJ=9..1
check curve-malformed-range 2 "" "*" -- curve --x DJ=5
check curve-range-not-numbers 2 "" "*" -- curve --x DJ=a..b
check curve-zero-step 2 "" "*" -- curve --x DJ=1..9 --step 0
check curve-no-x 2 "" "*" -- curve --set DJ=99
check curve-unknown-set-key 2 "" "*" -- curve --x DJ=1..2 --set NOPE=1

check green-table 0 "Level	PGX	PGS	HGX	HGS	BGX	BGS	DGX	DGS	FJ	FJTX	Xi
88	41	61	25	44	0	0	1	5	5	7	0-1
89	41	61	25	44	0	0	1	5	5	7	0-1
90	42	62	26	45	0	0	1	5	5	7	0-1
91	42	62	26	45	0	0	1	5	5	7	0-1
92	42	63	26	46	0	0	1	5	5	7	0-2
93	43	63	27	46	0	0	1	5	5	7	0-2
94	43	64	27	47	0	0	1	5	5	7	0-2
95	43	64	27	47	0	0	1	5	5	7	0-2
96	44	65	28	48	0	0	1	5	5	8	0-2" "" -- green --table --set Type=1
# Each row is green's projection to that level.
table_ok=true
while IFS=$'\t' read -r level values; do
  [ "$level" = Level ] && continue
  one=$("${runner[@]}" "$cli" green --set Type=1 --set LevelEnd="$level" | cut -d= -f2 | paste -sd '\t')
  [ "$one" = "$values" ] || table_ok=false
done <"$out"
$table_ok || { echo "FAIL green-table-rows-are-green"; failures=$((failures + 1)); }
check green-table-failed-check 1 "" "输入有误!
(edLevelEnd)" -- green --table --set LevelEnd=100

# 配置口令: share, import, and --code in the place of a FILE.
dj99=LYM186RWR1S5R0FQ
check share-designed 0 "LYM1GDEBRECG" "" -- share
check share-green-designed 0 "LYG1G8WVHKFP" "" -- share --green
check share-file 0 "$dj99" "" -- share "$dir/level99.txt"
check share-set-after-file 0 "LYM1GDEBRECG" "" -- share --set DJ=1 "$dir/level99.txt"
check share-code 0 "$dj99" "" -- share --code "口令：${dj99,,}"
check share-no-gbk-form 2 "" "无法生成配置口令：对方元防中有无法保存的字符" -- share --set DFYF=😀
# A code is the sheet of the file it imports to: an input its load would cut has none.
check share-value-cut-by-a-load 2 "" "无法生成配置口令：力量的值超过 10 个字节，设置文件存不下" -- share --set LL=12345678901
check share-unknown-key 2 "" "*" -- share --set NOPE=1
check share-green-key-in-main 2 "" "*" -- share --set Type=1
tmp=$(mktemp -d)
# What 保存配置 writes for the sheet of level99.txt: every key in component
# order, GBK, CR LF.
printf '%s\r\n' LL=4 TP=3 JG=7 YS=4 HFX=0 HFS=0 WQX=16 WQS=31 HGX=0 HGS=0 BGX=10 BGS=22 DGX=0 DGS=0 \
  BGFX=0 BGFS=0 HGFX=0 HGFS=0 DGFX=0 DGFS=0 SMS=0 TLS=0 JQS=0 SMB=20 TLB=0 JQB=0 DJ=99 CW=1 SXD=1 \
  ZS=0 WQCY=0 FTK=52 FKJ=136 FXZ=43 FYYD=10 FYQT=28 TZFY=-1 XZ=0 DFFY=450 DFYF=95 DFDJ=99 \
  DFSHJM=5 Hit=5 JNGJ=120 FJSH=5 >"$tmp/saved99.txt"
check import-level-99 0 "*" "" -- import "兄弟们看看我的99级配置 $dj99 ，求指点"
cmp -s "$out" "$tmp/saved99.txt" || { echo "FAIL import-level-99: not the saved file"; failures=$((failures + 1)); }
printf '%s' "口令：ＬＹＭ１８６ＲＷＲ１Ｓ５Ｒ０ＦＱ。" | "${runner[@]}" "$cli" import - >"$out" 2>"$err"
cmp -s "$out" "$tmp/saved99.txt" && [ ! -s "$err" ] || { echo "FAIL import-standard-input"; failures=$((failures + 1)); }
# An endless standard input ends at what a file may hold.
if ! $windows; then
  head -c 70000000 /dev/zero | "${runner[@]}" "$cli" import - >"$out" 2>"$err"
  [ $? = 2 ] && [ ! -s "$out" ] && [ "$(cat "$err")" = "lanyue-cli: 标准输入超过 64 MiB，没有读完" ] &&
    echo "ok   import-endless-input" || { echo "FAIL import-endless-input"; failures=$((failures + 1)); }
fi
# Texts a settings file holds come back byte for byte, in both windows.
check import-texts 0 "*" "" -- import "$("${runner[@]}" "$cli" share --set LL=力量 --set TP=-5 --set JG=007 --set YS= --set DJ=' +5' --set SXD=人王套装甲)"
[ "$(sed -n '1,4p;27p;29p' "$out" | iconv -f GBK -t UTF-8 | tr '\r\n' '|.')" = "LL=力量|.TP=-5|.JG=007|.YS=|.DJ= +5|.SXD=人王套装甲|." ] || { echo "FAIL import-texts: $(sed -n '1,4p;27p;29p' "$out" | iconv -f GBK -t UTF-8)"; failures=$((failures + 1)); }
check import-green 0 "*" "" -- import --green "$("${runner[@]}" "$cli" share --green --set Type=6 --set PGXEnd=苗刀 --set FY=1)"
[ "$(sed -n '1p;14p;28p' "$out" | iconv -f GBK -t UTF-8 | tr -d '\r' | tr '\n' ' ')" = "Type=6 PGXEnd=苗刀 FY=1 " ] || { echo "FAIL import-green"; failures=$((failures + 1)); }
[ "$(wc -l <"$out")" = 29 ] || { echo "FAIL import-green: line count"; failures=$((failures + 1)); }
check import-no-code 2 "" "没有找到配置口令" -- import "今天打到一件好装备"
check import-damaged 2 "" "配置口令已损坏，请重新复制完整的口令" -- import "${dj99%Q}R"
check import-other-window 2 "" "这是绿武计算的配置口令，请在绿武计算中导入" -- import LYG1G8WVHKFP
check import-green-other-window 2 "" "这是主窗口的配置口令，请在主窗口中导入" -- import --green "$dj99"
check import-newer-version 2 "" "这个配置口令来自更新版本的澜岳属性计算，请先升级" -- import "LYM2${dj99#LYM1}"
check import-no-text 2 "" "*" -- import
check import-two-texts 2 "" "*" -- import "$dj99" "$dj99"
check import-unknown-option 2 "" "*" -- import --set DJ=1 "$dj99"
# --code gives what the file gives.
calc_file=$("${runner[@]}" "$cli" calc "$dir/level99.txt" 2>&1)
check calc-code 0 "*" "" -- calc --code "$dj99"
[ "$(cat "$out")" = "$calc_file" ] || { echo "FAIL calc-code: not calc FILE's lines"; failures=$((failures + 1)); }
check calc-code-then-set 0 "*" "*" -- calc --code "$dj99" --set DJ=1
[ "$(sed -n 10p "$out")" = "负重:155" ] || { echo "FAIL calc-code-then-set"; failures=$((failures + 1)); }
check calc-code-damaged 2 "" "配置口令已损坏，请重新复制完整的口令" -- calc --code "${dj99%Q}R"
check calc-code-green 2 "" "这是绿武计算的配置口令，请在绿武计算中导入" -- calc --code LYG1G8WVHKFP
check calc-code-and-file 2 "" "*" -- calc --code "$dj99" "$dir/level99.txt"
check calc-code-without-value 2 "" "*" -- calc --code
check green-code 0 "*" "" -- green --code "$("${runner[@]}" "$cli" share --green --set Type=0)"
[ "$(head -1 "$out")" = "PGXEnd=45" ] || { echo "FAIL green-code: $(head -1 "$out")"; failures=$((failures + 1)); }
check points-code 0 "$("${runner[@]}" "$cli" points "$dir/level99.txt")" "" -- points --code "$dj99"
check compare-code 0 "--
$same_figures" "" -- compare "$dir/level99.txt" --code "$dj99"
check compare-two-codes 0 "*" "" -- compare --code LYM1GDEBRECG --code "$dj99"
[ "$(head -1 "$out")" = "DJ	1	99" ] || { echo "FAIL compare-two-codes: $(head -1 "$out")"; failures=$((failures + 1)); }
rm -r "$tmp"

# table: builds outer, opponents inner; a sheet that stops is all x.
tmp=$(mktemp -d)
printf 'DJ=99\r\nLL=300\r\n' >"$tmp/力量流.txt"
printf 'DJ=99\r\nLL=x\r\n' >"$tmp/bad.txt"
printf 'DFFY=0\r\nDJ=1\r\n' >"$tmp/弱.txt"
printf 'DFFY=900\r\nHit=1\r\n' >"$tmp/boss.txt"
figures="PGLower	PGUpper	YGLower	YGUpper	Attack	Life	Spirit	Stamina	Load	Defence	DamageLower	DamageUpper"
check table-builds 0 "方案	$figures
level99	16	31	10	23	80	310	57	45	645	280	60	136
力量流	62	122	10	23	217	1376	649	637	645	280	109	334" "" -- table "$dir/level99.txt" "$tmp/力量流.txt"
check table-against-opponents 1 "方案	对手	$figures
level99	弱	16	31	10	23	80	310	57	45	645	280	142	308
level99	boss	16	31	10	23	80	310	57	45	645	280	12	26
bad	弱	x	x	x	x	x	x	x	x	x	x	x	x
bad	boss	x	x	x	x	x	x	x	x	x	x	x	x" "$tmp/bad.txt + $tmp/弱.txt: 力量值输入有误!
$tmp/bad.txt + $tmp/boss.txt: 力量值输入有误!" -- table --opponent "$tmp/弱.txt" "$dir/level99.txt" --opponent "$tmp/boss.txt" "$tmp/bad.txt"
check table-code 0 "方案	$figures
LYM186RWR1S5R0FQ	16	31	10	23	80	310	57	45	645	280	60	136" "" -- table --code LYM186RWR1S5R0FQ
check table-no-file 2 "" "*" -- table --opponent "$tmp/弱.txt"
# Each build that can be read has its line; each that cannot is named with why.
mkdir "$tmp/folder.txt"
printf 'hello\r\n' >"$tmp/notes.txt"
check table-unreadable-builds 2 "方案	$figures
level99	16	31	10	23	80	310	57	45	645	280	60	136" "$tmp/none.txt: 无法读取：不存在
$tmp/folder.txt: 不是普通文件
$tmp/notes.txt: 不是设置文件" -- table "$tmp/none.txt" "$tmp/folder.txt" "$dir/level99.txt" "$tmp/notes.txt"
check table-unreadable-opponent 2 "方案	$figures
level99	16	31	10	23	80	310	57	45	645	280	60	136" "$tmp/none.txt: 无法读取：不存在" -- table --opponent "$tmp/none.txt" "$dir/level99.txt"
check table-no-set 2 "" "*" -- table --set DJ=1 "$dir/level99.txt"
rm -r "$tmp"

# history: a file in its documented format, newest first.
tmp=$(mktemp -d)
printf 'LYH1\n2026-12-18T10:40:05+08:00\t%%E8%%AE%%A1%%E7%%AE%%97\t16 31 10 23 80 310 57 45 645 280 60 136\tREo9OTkNCg==\nnot an entry\n2026-12-18T10:41:00+08:00\t%%E4%%BF%%9D%%E5%%AD%%98%%E9%%85%%8D%%E7%%BD%%AE\tx x x x x x x x x x x x\tTEw9eA0K\n' >"$tmp/config.history"
printf 'LYH1\n2026-12-18T10:42:00+08:00\t%%E8%%AE%%A1%%E7%%AE%%97\t45 66\tUEdYRW5kPTQ1DQo=\n' >"$tmp/GreenConfig.history"
check history-list 0 "1	2026-12-18T10:41:00+08:00	保存配置	x	x	x	x	x	x	x	x	x	x	x	x
2	2026-12-18T10:40:05+08:00	计算	16	31	10	23	80	310	57	45	645	280	60	136" "" -- history --folder "$tmp" list
check history-show 0 "DJ=99"$'\r' "" -- history --folder "$tmp" show 2
check history-green 0 "1	2026-12-18T10:42:00+08:00	计算" "" -- history --folder "$tmp" --green list
check history-green-show 0 "PGXEnd=45"$'\r' "" -- history --green --folder "$tmp" show 1
check history-no-entry 2 "" "lanyue-cli: no entry 3 in the history (2 entries)" -- history --folder "$tmp" show 3
check history-no-number 2 "" "lanyue-cli: no entry x in the history (2 entries)" -- history --folder "$tmp" show x
mkdir "$tmp/empty"
check history-empty 0 "" "" -- history --folder "$tmp/empty" list
check history-missing-folder 2 "" "没有这个文件夹：$(native "$tmp/none")" -- history --folder "$tmp/none" list
check history-not-a-folder 2 "" "不是文件夹：$(native "$tmp/config.history")" -- history --folder "$tmp/config.history" list
# Version 2: each entry with its check; a damaged one (here cut short by a
# kill) is passed over and said once, on stderr.
mkdir "$tmp/v2"
printf 'LYH2\n568f064ee83d40c1\t2026-12-18T10:40:05+08:00\t%%E8%%AE%%A1%%E7%%AE%%97\t16 31 10 23 80 310 57 45 645 280 60 136\tREo9OTkNCg==\n568f064ee83d40c1\t2026-12-18T10:4' >"$tmp/v2/config.history"
check history-damaged 0 "1	2026-12-18T10:40:05+08:00	计算	16	31	10	23	80	310	57	45	645	280	60	136" "历史中有 1 条记录已损坏，已略过" -- history --folder "$tmp/v2" list
check history-damaged-show 0 "DJ=99"$'\r' "历史中有 1 条记录已损坏，已略过" -- history --folder "$tmp/v2" show 1
printf 'LYH3\nnew\n' >"$tmp/config.history"
check history-later-version 2 "" "无法读取历史：历史文件 $(native "$tmp/config.history") 由较新版本的澜岳写成." -- history --folder "$tmp" list
printf 'garbage\n' >"$tmp/config.history"
check history-no-history 2 "" "无法读取历史：历史文件 $(native "$tmp/config.history") 已损坏（不是澜岳的历史），下一次记录时会移到一旁." -- history --folder "$tmp" list
# Without --folder: the folder of config.txt as the calculator beside
# lanyue-cli finds it, here a portable copy's own folder.
if [ ${#runner[@]} -eq 0 ]; then
  mkdir "$tmp/portable"
  cp "$cli" "$tmp/portable/lanyue-cli"
  cp "$tmp/v2/config.history" "$tmp/portable/config.history"
  cli_before=$cli
  cli=$tmp/portable/lanyue-cli
  check history-beside-the-program 0 "1	2026-12-18T10:40:05+08:00	计算	16	31	10	23	80	310	57	45	645	280	60	136" "历史中有 1 条记录已损坏，已略过" -- history list
  cli=$cli_before
fi
check history-no-verb 2 "" "*" -- history --folder "$tmp"
# A file-size limit fails a write to a file; it never kills lanyue-cli
# (SIGXFSZ, 128 + 25, is ignored).
if [ ${#runner[@]} -eq 0 ]; then
  (ulimit -f 0; "$cli" calc --set DJ=99 >"$tmp/limited" 2>/dev/null)
  status=$?
  if [ "$status" -ge 128 ]; then
    echo "FAIL file-size-limit: killed by signal $((status - 128))"; failures=$((failures + 1))
  else
    echo "ok   file-size-limit"
  fi
fi
rm -r "$tmp"

# A full output is a failure, never a result: the lines are lost.
if ! $windows; then
  for args in "calc" "share" "--help" "import LYM1GDEBRECG" "table $dir/level99.txt"; do
    # shellcheck disable=SC2086
    "${runner[@]}" "$cli" $args >/dev/full 2>"$err"
    got=$?
    if [ "$got" = 2 ] && grep -qx 'lanyue-cli: 无法写出结果：磁盘已满' "$err"; then
      echo "ok   full-output $args"
    else
      echo "FAIL full-output $args: exit $got"; cat "$err"; failures=$((failures + 1))
    fi
  done
fi

check exp-designed 0 "1220(1.22%)" "" -- exp 38
check exp-phoenix 0 "7559(7.56%)" "" -- exp 9 420
check exp-negative-is-positional 0 "2080(2.08%)" "" -- exp -5
check exp-no-level 2 "" "*" -- exp
check durability 0 "25412.85" "" -- durability
check help 0 "*" "" -- --help
check version 0 "lanyue-cli $version" "" -- --version
check no-command 2 "" "*" --
check unknown-command 2 "" "*" -- frobnicate

[ "$failures" -eq 0 ] || { echo "$failures failing"; exit 1; }
