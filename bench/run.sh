#!/usr/bin/env bash
# Whole-program timings of the programs, each group timed with hyperfine in
# one run beside its reference, then the peak resident memory of each
# program. It prints figures and asserts none; it stops only if a reference
# does not produce the output of the program it stands beside.
#   bench/run.sh            builds the default preset, then measures
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v hyperfine >/dev/null || { echo "bench/run.sh needs hyperfine" >&2; exit 2; }
cmake --preset default >/dev/null
cmake --build build -j8 --target ashgrove birchfold cedarvale dunmere bench >/dev/null

bin=$root/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
piped=$bin/piped  # piped TEXT PROGRAM...: PROGRAM with TEXT on a pipe as its standard input

# hyperfine over the commands of one group, in ROUNDS rounds so that a change
# of load on the machine falls on every command alike; the last command is the
# reference. Ratios of means and of medians over all the rounds' runs.
group=0
timed() {
  local title=$1 rounds=$2 options=$3
  shift 3
  group=$((group + 1))
  echo
  echo "== $title"
  for round in $(seq "$rounds"); do
    # shellcheck disable=SC2086
    hyperfine -N --style basic $options --export-json "$work/$group.$round.json" "$@" >/dev/null 2>"$work/errors" ||
      { cat "$work/errors" >&2; exit 1; }
  done
  python3 - "$root/" "$work/$group".*.json <<'EOF'
import json, statistics, sys
runs = {}
for path in sys.argv[2:]:
    for result in json.load(open(path))["results"]:
        runs.setdefault(result["command"], []).extend(result["times"])
commands = list(runs)
mean = {c: statistics.fmean(runs[c]) for c in commands}
median = {c: statistics.median(runs[c]) for c in commands}
reference = commands[-1]
print(f"  {'runs':>5} {'mean ms':>10} {'median ms':>10} {'mean ratio':>10} {'median ratio':>12}")
for c in commands:
    print(f"  {len(runs[c]):5d} {mean[c] * 1e3:10.3f} {median[c] * 1e3:10.3f} {mean[c] / mean[reference]:10.3f}"
          f" {median[c] / median[reference]:12.3f}  {c.replace(sys.argv[1], '')}")
EOF
}

# Stops unless the two commands write the same bytes on standard output.
same_output() {
  cmp -s <(eval "$1") <(eval "$2") || { echo "different output: $1 / $2" >&2; exit 1; }
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')
avx2=no
grep -qw avx2 /proc/cpuinfo && avx2=yes
echo "Processor: $cpu; AVX2: $avx2"

# 1. Short runs: start-up, one or two reads, a few writes, exit.
short_run() {
  local program=$1 input=$2
  shift 2
  local minimal=("$bin/minimal_short_run" "$@")
  same_output "'$piped' '$input' '$bin/$program'" "'$piped' '$input' $(printf "'%s' " "${minimal[@]}")"
  timed "Short run of $program beside a static C program making the same system calls" \
    10 "--warmup 10 --runs 100" \
    "$piped '$input' $bin/$program" \
    "$piped '$input' $(printf "'%s' " "${minimal[@]}")"
}
short_run birchfold '7\r\n\r\n' 'n = ' r '7 est premier\r\n'
short_run cedarvale '7\r\n\r\n' 'n = ' r '7 est premier\r\n'
# ashgrove reads the user's locale at start-up: so does its reference.
short_run ashgrove '5\r\n\r\n' l 'n = ' r 'Factoriel = 120\r\n'
short_run dunmere '20\r\n6\r\n\r\n' 'Entrer n = ' r 'Entrer m = ' '12 est un mutiple de 6\r\n' \
  '18 est un mutiple de 6\r\n' 'Somme des valeurs multiples de 6 = 30\r\n'

# 2. and 3. The division loops, with each path of the scans on its own.
paths=(portable)
[ "$avx2" = yes ] && paths+=(avx2)
prime_paths=() multiple_paths=()
for path in "${paths[@]}"; do
  prime_paths+=("$bin/scan_paths prime 2147483647 $path")
  multiple_paths+=("$bin/scan_paths multiples 2147483647 -2147483648 $path")
done
timed "Prime tests with 2147483647 (2147483645 divisions) beside the plain 64-bit remainder loop" \
  1 "--warmup 0 --runs 3" \
  "$piped '2147483647\r\n\r\n' $bin/birchfold" \
  "$piped '2147483647\r\n\r\n' $bin/cedarvale" \
  "${prime_paths[@]}" \
  "$bin/plain_loops prime 2147483647"
timed "dunmere with 2147483647 and -2147483648 (4294967295 remainders) beside the plain loop" \
  1 "--warmup 0 --runs 3" \
  "$piped '2147483647\r\n-2147483648\r\n\r\n' $bin/dunmere" \
  "${multiple_paths[@]}" \
  "$bin/plain_loops multiples 2147483647 -2147483648"

# 4. Many write calls: 99999 result lines into a file.
same_output "'$piped' '100000\r\n1\r\n\r\n' '$bin/dunmere'" "'$piped' '100000\r\n1\r\n\r\n' '$bin/minimal_multiples' 100000"
timed "dunmere with 100000 and 1 into a file (100002 write calls) beside a static C program making the same calls" \
  3 "--warmup 2 --runs 10 --output=$work/lines.txt" \
  "$piped '100000\r\n1\r\n\r\n' $bin/dunmere" \
  "$piped '100000\r\n1\r\n\r\n' $bin/minimal_multiples 100000"

# Peak resident memory.
echo
echo "== Peak resident memory (kB)"
peak() {
  local label=$1
  shift
  printf '  %8s  %s\n' "$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)" "$label"
}
for program in birchfold cedarvale; do
  peak "$program, short run" "$piped" '7\r\n\r\n' "$bin/$program"
  peak "$program with 2147483647" "$piped" '2147483647\r\n\r\n' "$bin/$program"
done
peak "ashgrove, short run" "$piped" '5\r\n\r\n' "$bin/ashgrove"
peak "dunmere, short run" "$piped" '20\r\n6\r\n\r\n' "$bin/dunmere"
peak "dunmere with 100000 and 1" "$piped" '100000\r\n1\r\n\r\n' "$bin/dunmere"
peak "static C program, short run" "$piped" '7\r\n\r\n' "$bin/minimal_short_run" 'n = ' r '7 est premier\r\n'
