"""Runs one seeded set of inputs through the programs built for several
processors and compares what each run gives with the native programs' run,
byte for byte: standard output, standard error and exit status, with the
digits of report addresses masked (they are the processor's own). The inputs: normal runs of every program, bad input,
every fault of the fault probe with and without the exception conversion,
and ashgrove's decimal separator under several locales. A stack overflow
is the one fault whose faulting instruction is the compiler's choice (the
first access below the stack's end, which each processor's code makes on
another line of the routine): the line of its fault address is masked too.

Usage: compare_processors.py NATIVE_DIR --other DIR COMMAND [--other DIR COMMAND]... [--seed N] [--inputs N]
NATIVE_DIR holds the native programs; each --other names a directory of
another processor's programs and the command that runs them (an emulator
such as "qemu-aarch64-static", or "" for WebAssembly modules, whose
launchers lie beside them). WebAssembly has no privileged instruction and
no floating-point flags (a division by zero reads as an overflow): the
probe's faults that need them are not compared there.
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from program_model import DRAWS  # noqa: E402
from program_table import PROGRAMS  # noqa: E402

ADDRESS = re.compile(rb"\$[0-9A-F]{16}")
LOCALES = ["C", "C.UTF-8", "fr_FR.UTF-8", "fr_FR.ISO-8859-1", "ps_AF.UTF-8"]
BAD_NUMBERS = ["abc", "12abc", "4294967301", "2147483648", "-2147483649", "", "\x1a", "+", "-", "0x", "$1G"]
PROBE_FAULTS = range(1, 14)
STACK_OVERFLOWS = (3, 10)
FAULT_LINE = re.compile(rb"(line )\d+( of )")
WEBASSEMBLY_WITHOUT = {5, 7}  # probe faults


def cases(seed, count):
    """(program, input bytes, locale) of the comparison, the same for a seed."""
    draw = random.Random(seed)
    found = []
    for _ in range(count):
        for program in PROGRAMS:
            found.append((program, DRAWS[program](draw), "C"))
    for bad in BAD_NUMBERS:
        for program in PROGRAMS:
            found.append((program, f"{bad}\r\n\r\n", "C"))
    for fault in PROBE_FAULTS:
        for convert in (0, 1):
            found.append(("fault_probe", f"{fault} {convert}\r\n", "C"))
    for locale in LOCALES:
        for n in (18, 19, 25, 170, 171):
            found.append(("ashgrove", f"{n}\r\n\r\n", locale))
    return found


def masked(output, stack_overflow):
    output = ADDRESS.sub(b"$" + b"#" * 16, output)
    return FAULT_LINE.sub(rb"\1#\2", output, count=1) if stack_overflow else output


def run(command, typed, locale):
    env = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and key != "LANG"}
    env["LC_ALL"] = locale
    result = subprocess.run(command, input=typed.encode("latin-1"), capture_output=True, env=env, timeout=60)
    stack_overflow = command[-1].endswith("fault_probe") and int(typed.split()[0]) in STACK_OVERFLOWS
    return masked(result.stdout, stack_overflow), masked(result.stderr, stack_overflow), result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("native", type=Path)
    parser.add_argument("--other", nargs=2, action="append", required=True, metavar=("DIR", "COMMAND"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--inputs", type=int, default=40)
    arguments = parser.parse_args()
    others = [(Path(directory), runner.split()) for directory, runner in arguments.other]

    def compare(case):
        program, typed, locale = case
        native = run([str(arguments.native / program)], typed, locale)
        return case, native, [None if skipped(directory, program, typed) else
                              run(runner + [str(directory / program)], typed, locale) for directory, runner in others]

    def skipped(directory, program, typed):
        webassembly = (directory / f"{program}.wasm").exists()
        return webassembly and program == "fault_probe" and int(typed.split()[0]) in WEBASSEMBLY_WITHOUT

    all_cases = cases(arguments.seed, arguments.inputs)
    differing = compared = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        for (program, typed, locale), native, results in pool.map(compare, all_cases):
            for (directory, _), other in zip(others, results):
                compared += other is not None
                if other is not None and native != other:
                    differing += 1
                    print(f"{program} with {typed!r} under LC_ALL={locale}:\n  native {native!r}\n"
                          f"  {directory} {other!r}")
    print(f"{len(all_cases)} inputs, {compared} runs compared with the native ones, "
          f"{differing} differing")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
