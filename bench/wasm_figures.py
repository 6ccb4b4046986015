#!/usr/bin/env python3
"""The WebAssembly programs' figures beside the goals they are held to;
printed, never asserted. Every timed command runs in alternating rounds, each
figure the median of its round-by-round values, so that a change of load on
the machine falls on both sides of a ratio:

- the loops: birchfold with 2147483647 and dunmere with 2147483647 and
  -2147483648, each less the same program's empty run (an input it refuses
  at once, or one below 2), under Node on SIMD128 beside the native program
  on its AVX2 path (goal: at most 3 times);
- a short run: birchfold with 9, under Node through its launcher, beside the
  same launcher and host running an empty module (goal: at most 1.10);
- the page: its first prompt after the load event in headless chromium
  (bench/page_first_prompt.mjs; goal: at most 100 ms).

Every timed run must write its expected output and end with status 0.

Usage: bench/wasm_figures.py [--rounds N] [--native DIR] [--wasm DIR]
(from the top of the tree, with the default and wasm32 presets built, and
the wasm32 target empty_module).
"""
import argparse
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
PRIME = b"2147483647\r\n\r\n"
MULTIPLES = b"2147483647\r\n-2147483648\r\n\r\n"
LOOPS = [
    ("birchfold", PRIME, b"n = 2147483647 est premier\r\n", b"1\r\n\r\n"),
    ("dunmere", MULTIPLES, b"Entrer n = Entrer m = 0 est un mutiple de -2147483648\r\n"
     b"Somme des valeurs multiples de -2147483648 = 0\r\n", b"1\r\n2\r\n\r\n"),
]


def native_avx2():
    """The environment that keeps a native program on the AVX2 path where
    the processor has AVX-512 too (the C library's record of its features)."""
    flags = Path("/proc/cpuinfo").read_text()
    return {"GLIBC_TUNABLES": "glibc.cpu.hwcaps=-AVX512F"} if " avx512f" in flags else {}


def timed(command, typed, environment=None, expected=None):
    start = time.perf_counter()
    variables = {**os.environ, "LC_ALL": "C", **(environment or {})}
    result = subprocess.run(command, input=typed, capture_output=True, env=variables)
    elapsed = time.perf_counter() - start
    if result.returncode != 0 or (expected is not None and result.stdout != expected):
        sys.exit(f"{command[0]} wrote {result.stdout!r}, status {result.returncode}")
    return elapsed


def rounds_of(count, runs):
    """Runs each (name, thunk) once per round, rotating their order; gives
    each name's times, round by round."""
    times = {name: [] for name, _ in runs}
    for round_number in range(count):
        shift = round_number % len(runs)
        for name, thunk in runs[shift:] + runs[:shift]:
            times[name].append(thunk())
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--native", type=Path, default=ROOT / "build" / "bin")
    parser.add_argument("--wasm", type=Path, default=ROOT / "build-wasm32" / "bin")
    arguments = parser.parse_args()
    native, wasm = arguments.native, arguments.wasm
    avx2 = native_avx2()
    print(f"Node {subprocess.run(['node', '--version'], capture_output=True, text=True).stdout.strip()}; "
          f"native path avx2{' (AVX-512F masked)' if avx2 else ''}; {arguments.rounds} rounds")

    for program, typed, expected, empty in LOOPS:
        runs = [
            ("wasm", lambda: timed([str(wasm / program)], typed, expected=expected)),
            ("wasm-empty", lambda: timed([str(wasm / program)], empty)),
            ("native", lambda: timed([str(native / program)], typed, avx2, expected)),
            ("native-empty", lambda: timed([str(native / program)], empty, avx2)),
        ]
        t = rounds_of(arguments.rounds, runs)
        ratios = [(w - we) / (n - ne) for w, we, n, ne in zip(t["wasm"], t["wasm-empty"], t["native"],
                                                              t["native-empty"])]
        print(f"{program} loop, SIMD128 under Node / native AVX2, each less its empty run: "
              f"{statistics.median(ratios):.2f} (wasm {statistics.median(t['wasm']) * 1e3:.1f} ms, empty "
              f"{statistics.median(t['wasm-empty']) * 1e3:.1f} ms; native {statistics.median(t['native']) * 1e3:.1f}"
              f" ms, empty {statistics.median(t['native-empty']) * 1e3:.1f} ms); goal <= 3")

    empty_module = wasm / "empty_module.wasm"
    runs = [
        ("birchfold", lambda: timed([str(wasm / "birchfold")], b"9\r\n\r\n", expected=b"n = 9 n'est pas premier\r\n")),
        ("empty", lambda: timed([str(wasm / "wasm-run"), str(empty_module)], b"")),
    ]
    t = rounds_of(3 * arguments.rounds, runs)
    ratios = [b / e for b, e in zip(t["birchfold"], t["empty"])]
    print(f"short run, birchfold with 9 under Node / the same host running an empty module: "
          f"{statistics.median(ratios):.3f} (birchfold {statistics.median(t['birchfold']) * 1e3:.1f} ms, empty "
          f"{statistics.median(t['empty']) * 1e3:.1f} ms); goal <= 1.10")

    site = wasm.parent / "site"
    subprocess.run(["node", str(ROOT / "bench" / "page_first_prompt.mjs"), str(site), str(arguments.rounds)],
                   check=True)


if __name__ == "__main__":
    main()
