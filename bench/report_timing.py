"""Whole-program timing of the first report: each program run with a malformed
number (an exit report with line information) beside a normal run, medians
of many runs, and the difference.

Usage: report_timing.py [PROGRAM_DIR] [RUNS]
"""
import statistics
import subprocess
import sys
import time
from pathlib import Path

PROGRAMS = {  # program: (normal input, input that ends with an exit report)
    "birchfold": (b"7\r\n\r\n", b"abc\r\n"),
    "cedarvale": (b"7\r\n\r\n", b"abc\r\n"),
    "dunmere": (b"20\r\n6\r\n\r\n", b"abc\r\n"),
}


def median_run(program, typed, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([program], input=typed, capture_output=True, check=False)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def main(directory=Path(__file__).resolve().parents[1] / "build" / "bin", runs=300):
    print(f"{'program':<10} {'normal ms':>10} {'report ms':>10} {'difference ms':>14}")
    for name, (normal, failing) in PROGRAMS.items():
        program = str(Path(directory) / name)
        median_run(program, normal, 20)  # warm the caches
        plain = median_run(program, normal, int(runs))
        report = median_run(program, failing, int(runs))
        print(f"{name:<10} {plain:>10.3f} {report:>10.3f} {report - plain:>14.3f}")


if __name__ == "__main__":
    main(*sys.argv[1:])
