#!/usr/bin/env bash
# The programs' speed as ratios to references measured in the same run. Whole
# programs are timed by paired_runs (bench/paired_runs.c) in alternating
# rounds, each figure the median of the round-by-round ratios (or
# differences); the digit generator by digits_bench. The references come from
# bench/: a minimal static C program making the same system calls, the plain
# remainder loops in 64 and 32 bits, and each program written plainly with the
# standard streams. Prints every group's table, then the figures beside their
# goals, then where the time goes beyond the references (the fault handling
# every program installs, page faults, instructions, file sizes). It asserts
# nothing; it stops when a timed command does not give the output and exit
# status it must.
#   bench/run.sh            every figure; the run's own time is printed last
#   bench/run.sh --quick    one round of the long runs, fewer of the others
set -euo pipefail

quick=no
case "${1-}" in
  --quick) quick=yes ;;
  "") ;;
  *) echo "usage: bench/run.sh [--quick]" >&2; exit 2 ;;
esac
if [ "$quick" = yes ]; then
  long_rounds=1 short_rounds=200 file_rounds=5 digit_repetitions=201
else
  long_rounds=5 short_rounds=1000 file_rounds=41 digit_repetitions=1001
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build build -j8 --target ashgrove birchfold cedarvale dunmere bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every timed program is run from a copy, written in one piece as an
# installation writes it: the page cache then holds it as it holds an
# installed program. A linker writes its output in small pieces, each mapped
# on its own at every run, which favours the smaller of two programs.
cp -r "$root/build/bin" "$work/bin"
bin=$work/bin

# The processor, and the paths of the scans it runs: each is timed below.
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')
family=$(grep -m1 '^cpu family' /proc/cpuinfo | cut -d: -f2 | tr -d ' ')
model=$(grep -m1 '^model[[:space:]]*:' /proc/cpuinfo | cut -d: -f2 | tr -d ' ')
vector_extensions=$(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -E '^(sse4_2|avx|avx2|avx512[a-z_0-9]*)$' | tr '\n' ' ')
mapfile -t paths < <("$bin/scan_paths" paths)
echo "Machine: $cpu (family $family, model $model), $(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Vector extensions: ${vector_extensions:-none}"
echo "Scan paths: ${paths[*]} (the programs take ${paths[-1]})"
echo "Locale: ${LC_ALL:-${LC_NUMERIC:-${LANG:-C}}}; mode: $([ "$quick" = yes ] && echo quick || echo full)"

# paired GROUP TITLE OPTIONS... -- COMMANDS: one paired_runs call, its first
# outputs kept in $work/GROUP/, its table in $work/GROUP.txt and printed.
paired() {
  local group=$1 title=$2
  shift 2
  mkdir -p "$work/$group"
  echo
  echo "== $title"
  "$bin/paired_runs" -k "$work/$group" "$@" >"$work/$group.txt"
  cat "$work/$group.txt"
}

# expect GROUP LABEL STATUS TEXT: the first run of LABEL in GROUP wrote TEXT
# (\r and \n stand for CR and LF) on standard output and ended with STATUS.
expect() {
  local kept=$work/$1/$2
  if ! cmp -s "$kept" <(printf "$4") || [ "$(cat "$kept.status")" != "$3" ]; then
    echo "$2 wrote other output or ended with another status (status $(cat "$kept.status")):" >&2
    od -c "$kept" | head -20 >&2
    exit 1
  fi
}

# ratio GROUP A B / difference GROUP A B: the median ratio or difference (ms)
# of the pair A / B in GROUP's table.
ratio() { awk -v a="$2" -v b="$3" '$1 == a && $2 == "/" && $3 == b { print $5 }' "$work/$1.txt"; }
difference() { awk -v a="$2" -v b="$3" '$1 == a && $2 == "/" && $3 == b { print $(NF - 1) }' "$work/$1.txt"; }

# 1. The loops. Every candidate of a prime has its remainder: 2147483645 of them.
prime_paths=() multiple_paths=() prime_pairs=() multiple_pairs=()
for index in "${!paths[@]}"; do
  path=${paths[$index]}
  prime_paths+=(-- "scan-$path" '' "$bin/scan_paths" prime 2147483647 "$path")
  multiple_paths+=(-- "scan-$path" '' "$bin/scan_paths" multiples 2147483647 -2147483648 "$path")
  prime_pairs+=(-p "$((5 + index)):3")
  multiple_pairs+=(-p "$((3 + index)):2")
done
# Where the programs take avx512, they are timed on avx2 as well: the C
# library's record of the processor's features, which the programs read, is
# told to leave AVX-512F out (through env, whose start is in the figure).
narrower_prime_pairs=() narrower_primes=() narrower_multiple_pairs=() narrower_multiples=()
if [ "${paths[-1]}" = avx512 ]; then
  narrower=(/usr/bin/env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512F)
  [ "$("${narrower[@]}" "$bin/scan_paths" paths | tail -1)" = avx2 ] || { echo "the feature mask left avx512" >&2; exit 1; }
  narrower_prime_pairs=(-p "$((5 + ${#paths[@]})):3" -p "$((6 + ${#paths[@]})):3")
  narrower_multiple_pairs=(-p "$((3 + ${#paths[@]})):2")
  narrower_primes=(-- birchfold-avx2 '2147483647\r\n\r\n' "${narrower[@]}" "$bin/birchfold"
    -- cedarvale-avx2 '2147483647\r\n\r\n' "${narrower[@]}" "$bin/cedarvale")
  narrower_multiples=(-- dunmere-avx2 '2147483647\r\n-2147483648\r\n\r\n' "${narrower[@]}" "$bin/dunmere")
fi
paired primes "Prime tests of 2147483647 beside the plain remainder loops at -O2, and each path of the scans" \
  -r "$long_rounds" -w 0 -p 1:3 -p 1:4 -p 2:3 -p 2:4 "${prime_pairs[@]}" "${narrower_prime_pairs[@]}" \
  -- birchfold '2147483647\r\n\r\n' "$bin/birchfold" \
  -- cedarvale '2147483647\r\n\r\n' "$bin/cedarvale" \
  -- plain-64-bit '' "$bin/plain_loops" prime 2147483647 \
  -- plain-32-bit '' "$bin/plain_loops" prime 2147483647 32 \
  "${prime_paths[@]}" "${narrower_primes[@]}"
expect primes birchfold 0 'n = 2147483647 est premier\r\n'
expect primes cedarvale 0 'n = 2147483647 est premier\r\n'
expect primes plain-64-bit 0 '2147483647 has none\n'
expect primes plain-32-bit 0 '2147483647 has none\n'
for path in "${paths[@]}"; do expect primes "scan-$path" 0 '2147483647 has none\n'; done
for program in birchfold cedarvale; do
  [ ${#narrower_primes[@]} -eq 0 ] || expect primes "$program-avx2" 0 'n = 2147483647 est premier\r\n'
done

paired multiples "dunmere with 2147483647 then -2147483648 (4294967295 remainders) to /dev/null beside the plain loop" \
  -r "$long_rounds" -w 0 -p 1:2 "${multiple_pairs[@]}" "${narrower_multiple_pairs[@]}" \
  -- dunmere '2147483647\r\n-2147483648\r\n\r\n' "$bin/dunmere" \
  -- plain-64-bit '' "$bin/plain_loops" multiples 2147483647 -2147483648 \
  "${multiple_paths[@]}" "${narrower_multiples[@]}"
expect multiples dunmere 0 'Entrer n = Entrer m = 0 est un mutiple de -2147483648\r\nSomme des valeurs multiples de -2147483648 = 0\r\n'
expect multiples plain-64-bit 0 '1 multiples, sum 0\n'
for path in "${paths[@]}"; do expect multiples "scan-$path" 0 '1 multiples, sum 0\n'; done
[ ${#narrower_multiples[@]} -eq 0 ] ||
  expect multiples dunmere-avx2 0 'Entrer n = Entrer m = 0 est un mutiple de -2147483648\r\nSomme des valeurs multiples de -2147483648 = 0\r\n'

# 2. Short runs: start-up, one read, a few writes, exit. The minimal program
# is given the same input and makes the same reads and writes; ashgrove's also
# loads the numeric part of the user's locale. Beside it, the same program
# installing first the fault handling that the programs must install (the
# signal mask, the alternate stack, five handlers): what that costs, and what
# remains of a program's figure beyond it.
short_run() {
  local program=$1 input=$2 output=$3
  shift 3
  paired "short-$program" "Short run of $program beside the minimal static C program and the plain iostream one" \
    -r "$short_rounds" -w 20 -o "$work/short.out" -p 1:2 -p 1:4 -p 4:2 -p 1:3 \
    -- "$program" "$input" "$bin/$program" \
    -- minimal-C "$input" "$bin/minimal_short_run" "$@" \
    -- iostream "$input" "$bin/iostream_$program" \
    -- minimal-C-faults "$input" "$bin/minimal_short_run" s "$@"
  expect "short-$program" "$program" 0 "$output"
  expect "short-$program" minimal-C 0 "$output"
  expect "short-$program" minimal-C-faults 0 "$output"
}
short_run birchfold '7\r\n\r\n' 'n = 7 est premier\r\n' 'n = ' r '7 est premier\r\n'
expect short-birchfold iostream 0 'n = 7 est premier\r\n'
short_run cedarvale '7\r\n\r\n' 'n = 7 est premier\r\n' 'n = ' r '7 est premier\r\n'
expect short-cedarvale iostream 0 'n = 7 est premier\r\n'
short_run dunmere '20\r\n6\r\n\r\n' 'Entrer n = Entrer m = 12 est un mutiple de 6\r\n18 est un mutiple de 6\r\nSomme des valeurs multiples de 6 = 30\r\n' \
  'Entrer n = ' r 'Entrer m = ' '12 est un mutiple de 6\r\n' '18 est un mutiple de 6\r\n' \
  'Somme des valeurs multiples de 6 = 30\r\n'
expect short-dunmere iostream 0 'Entrer n = Entrer m = 12 est un mutiple de 6\r\n18 est un mutiple de 6\r\nSomme des valeurs multiples de 6 = 30\r\n'
# The decimal separator is the user's; the iostream peer writes the number in
# its own general form and is not compared.
factorial="Factoriel = 1$(locale decimal_point 2>/dev/null || echo .)5511210043331E25\\r\\n"
short_run ashgrove '25\r\n\r\n' "n = $factorial" l 'n = ' r "$factorial"

# 3. The first located exit report of a run beside a normal run of the same
# program.
paired reports "Runs ending with a located exit report (a malformed number) beside normal runs" \
  -r "$short_rounds" -w 20 -o "$work/reports.out" -p 1:2 -p 3:4 -p 5:6 \
  -- birchfold-report 'abc\r\n' "$bin/birchfold" -- birchfold '7\r\n\r\n' "$bin/birchfold" \
  -- cedarvale-report 'abc\r\n' "$bin/cedarvale" -- cedarvale '7\r\n\r\n' "$bin/cedarvale" \
  -- dunmere-report 'abc\r\n' "$bin/dunmere" -- dunmere '20\r\n6\r\n\r\n' "$bin/dunmere"
for program in birchfold cedarvale dunmere; do
  prompt='n = '
  [ "$program" = dunmere ] && prompt='Entrer n = '
  expect reports "$program-report" 106 "$prompt"
  report=$(printf 'abc\r\n' | "$bin/$program" 2>&1 >/dev/null || true)
  grep -q "line [0-9]* of $program.cpp" <<<"$report" || { echo "$program's report is not located: $report" >&2; exit 1; }
done

# 4. Many write calls: 99999 result lines and the sum line into a file.
lines() { printf 'Entrer n = Entrer m = '; seq 2 100000 | sed 's/$/ est un mutiple de 1\r/'; printf 'Somme des valeurs multiples de 1 = 5000049999\r\n'; }
paired writes "dunmere with 100000 then 1 into a file (100002 writes) beside the minimal C program making the same writes" \
  -r "$file_rounds" -w 2 -o "$work/lines.out" -p 1:2 -p 1:3 \
  -- dunmere '100000\r\n1\r\n\r\n' "$bin/dunmere" \
  -- minimal-C '100000\r\n1\r\n\r\n' "$bin/minimal_multiples" 100000 \
  -- iostream '100000\r\n1\r\n\r\n' "$bin/iostream_dunmere"
lines >"$work/lines.expected"
for label in dunmere minimal-C iostream; do
  cmp -s "$work/writes/$label" "$work/lines.expected" || { echo "$label wrote other lines" >&2; exit 1; }
done
# The same writes to /dev/null, where a write request costs far less: what
# remains is the programs' own work between the requests.
paired writes-null "The same writes to /dev/null" -r "$file_rounds" -w 2 -p 1:2 \
  -- dunmere '100000\r\n1\r\n\r\n' "$bin/dunmere" \
  -- minimal-C '100000\r\n1\r\n\r\n' "$bin/minimal_multiples" 100000

# 5. The digit generator beside std::to_chars.
echo
echo "== Digit generator beside std::to_chars(scientific, 16)"
"$bin/digits_bench" "$digit_repetitions" | tee "$work/digits.txt"
digits() { awk -v s="$1" -v c="$2" '$1 == s && $2 == c { print $4 }' "$work/digits.txt"; }

# The figures, each beside its goal.
echo
echo "== Figures ($([ "$quick" = yes ] && echo quick || echo full) run; medians of paired rounds)"
printf '%-78s %9s %10s  %s\n' figure value goal ""
figure() {
  local name=$1 value=$2 goal=$3
  local verdict
  verdict=$(awk -v v="$value" -v g="$goal" 'BEGIN { print (g == "" ? "" : v + 0 <= g + 0 ? "met" : "not met") }')
  printf '%-78s %9s %10s  %s\n' "$name" "$value" "${goal:+<= $goal}" "$verdict"
}
# The scans' goals depend on the widest path the processor has.
prime_goal=0.010 multiple_goal=0.0105
[ "${paths[-1]}" = avx512 ] && prime_goal=0.006 multiple_goal=0.006
figure "birchfold 2147483647 / plain 64-bit % loop (${paths[-1]})" "$(ratio primes birchfold plain-64-bit)" "$prime_goal"
figure "cedarvale 2147483647 / plain 64-bit % loop (${paths[-1]})" "$(ratio primes cedarvale plain-64-bit)" "$prime_goal"
if [ ${#narrower_primes[@]} -gt 0 ]; then
  for program in birchfold cedarvale; do
    figure "$program 2147483647 / plain 64-bit % loop (avx2 forced)" \
      "$(ratio primes "$program-avx2" plain-64-bit)" 0.010
  done
fi
figure "birchfold 2147483647 / plain 32-bit % loop (${paths[-1]})" "$(ratio primes birchfold plain-32-bit)" ""
figure "cedarvale 2147483647 / plain 32-bit % loop (${paths[-1]})" "$(ratio primes cedarvale plain-32-bit)" ""
for path in "${paths[@]}"; do
  figure "scans' prime loop of 2147483647, path $path / plain 64-bit % loop" "$(ratio primes "scan-$path" plain-64-bit)" ""
done
figure "dunmere 2147483647 -2147483648 to /dev/null / plain 64-bit loop (${paths[-1]})" \
  "$(ratio multiples dunmere plain-64-bit)" "$multiple_goal"
[ ${#narrower_multiples[@]} -eq 0 ] ||
  figure "dunmere 2147483647 -2147483648 to /dev/null / plain 64-bit loop (avx2 forced)" \
    "$(ratio multiples dunmere-avx2 plain-64-bit)" 0.0105
for path in "${paths[@]}"; do
  figure "scans' multiples loop, path $path / plain 64-bit loop" \
    "$(ratio multiples "scan-$path" plain-64-bit)" ""
done
for program in birchfold cedarvale dunmere; do
  figure "short run of $program / minimal static C" "$(ratio "short-$program" "$program" minimal-C)" 1.02
done
figure "short run of ashgrove ('25') / minimal static C reading the numeric locale" \
  "$(ratio short-ashgrove ashgrove minimal-C)" 1.03
figure "located exit report ('abc' to birchfold), ms over a normal run" \
  "$(difference reports birchfold-report birchfold)" 0.20
figure "dunmere 100000 1 into a file / minimal C with the same 100002 writes" "$(ratio writes dunmere minimal-C)" 1.03
for row in random:25:0.5 random:22:0.5 factorials:25:0.7 factorials:22:0.65; do
  IFS=: read -r set width goal <<<"$row"
  figure "digit generator generate(v,$width) / to_chars(scientific, 16), $set values" \
    "$(digits "$set" "generate(v,$width)")" "$goal"
done

# Where the time goes: what the short runs do beyond the minimal C program,
# the instructions of a line's writes, and the programs' files.
faults() { awk -v c="$2" '$1 == c && $2 != "/" { print $6 }' "$work/$1.txt"; }
echo
echo "== Where the time goes"
printf '%-78s %9s\n' figure value
for program in birchfold cedarvale dunmere ashgrove; do
  printf '%-78s %9s\n' "short run of $program: the fault handling alone, minimal C with it / without" \
    "$(ratio "short-$program" minimal-C-faults minimal-C)"
  printf '%-78s %9s\n' "short run of $program / minimal C with the same fault handling" \
    "$(ratio "short-$program" "$program" minimal-C-faults)"
  printf '%-78s %9s\n' "short run of $program: page faults of the program / minimal C / with fault handling" \
    "$(faults "short-$program" "$program") / $(faults "short-$program" minimal-C) / $(faults "short-$program" minimal-C-faults)"
done
printf '%-78s %9s\n' "dunmere 100000 1 to /dev/null / minimal C, and ns a line more" \
  "$(ratio writes-null dunmere minimal-C) $(awk -v d="$(difference writes-null dunmere minimal-C)" 'BEGIN { printf "%+.0f", d * 1e6 / 100002 }')"
if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <<<$'100000\r\n1\r\n\r' 2>&1 >/dev/null |
      awk '/Collected/ { print $NF }'
  }
  program=$(instructions "$bin/dunmere")
  minimal=$(instructions "$bin/minimal_multiples" 100000)
  printf '%-78s %9s\n' "dunmere 100000 1: instructions a line, program / minimal C (callgrind)" \
    "$((program / 100002)) / $((minimal / 100002))"
fi
for program in birchfold cedarvale dunmere ashgrove minimal_short_run; do
  printf '%-78s %9s\n' "file size of $program, bytes" "$(stat -c %s "$bin/$program")"
done
echo
echo "Run time: $((SECONDS / 60)) min $((SECONDS % 60)) s"
