"""Writes the locations that addr2line gives for a fixture program's own
routines: for every instruction end A, those of A - 1, which is where the
run-time places a return address A (the code just before it); and for every
instruction start F, those of F, where the run-time places a faulting
instruction F. Routines are compared only where addr2line names the routine
whose symbol holds the code (not an inlined one).

binutils 2.40 numbers the DWARF 5 file table from 1, as earlier versions do,
so for DWARF 5 the file names come from FILE_TOOL (llvm-addr2line) when
given, and are not compared ("*") when it is "none". It cannot read a DWARF 5
line table with 64-bit offsets at all (nor, in a PE file, the routines of
such a program): there the lines and routines come from LINE_TOOL, and the
lines are not compared ("*") when it is "none".

Usage: expected_locations.py PROGRAM COMPILE_DIRECTORY OUTPUT [FILE_TOOL [LINE_TOOL]]
BINUTILS_PREFIX, when set, names the binary tools of another processor
("aarch64-linux-gnu-" for aarch64-linux-gnu-objdump).
Each output line: address, routine ("*": not compared), file ("": none; "*":
not compared), line ("*": not compared), and "return" or "fault".
"""
import os
import re
import subprocess
import sys

BINUTILS = ("addr2line", "nm", "objdump")
BINUTILS_PREFIX = os.environ.get("BINUTILS_PREFIX", "")


def run(tool, *arguments, stdin=None):
    command = (BINUTILS_PREFIX + tool if tool in BINUTILS else tool,) + arguments
    return subprocess.run(command, input=stdin, capture_output=True, text=True, check=True).stdout


def function_table_ends(program):
    """Start to end of each routine in a PE file's function table (its .pdata)."""
    rows = re.findall(r"^ [0-9a-f]+:\s+([0-9a-f]+) ([0-9a-f]+) [0-9a-f]+$", run("objdump", "-p", program), re.M)
    return {int(start, 16): int(end, 16) for start, end in rows}


def routines(program):
    """(start, end, demangled name) of each routine of the fixture's own namespace.

    PE symbols carry no size; there the function table gives each routine's end."""
    ends = None
    found = []
    for line in run("nm", "-S", "-C", "--defined-only", program).splitlines():
        sized = re.match(r"^[0-9a-f]+ [0-9a-f]+ ", line) is not None
        fields = line.split(maxsplit=3 if sized else 2)
        if len(fields) == 3:
            if ends is None:
                ends = function_table_ends(program)
            start = int(fields[0], 16)
            fields.insert(1, f"{ends.get(start, start) - start:x}")
        if len(fields) == 4 and fields[2] in "tTwW" and fields[3].startswith("fixture::"):
            start, size = int(fields[0], 16), int(fields[1], 16)
            found.append((start, start + size, re.sub(r" \[clone [^]]*\]$", "", fields[3])))
    return found


def instruction_starts(program, start, end):
    listing = run("objdump", "-d", "--no-show-raw-insn", f"--start-address={start:#x}", f"--stop-address={end:#x}",
                  program)
    return [address for address in (int(match, 16) for match in re.findall(r"^\s+([0-9a-f]+):", listing, re.M))
            if start <= address < end]


def unqualified(name):
    """The routine's own name: no parameter list, no enclosing scopes."""
    if name.endswith(")"):
        depth = 0
        for at in range(len(name) - 1, -1, -1):
            depth += {")": 1, "(": -1}.get(name[at], 0)
            if depth == 0:
                name = name[:at]
                break
    depth = 0
    for at in range(len(name) - 1, 0, -1):
        depth += {">": 1, "<": -1, ")": 1, "(": -1}.get(name[at], 0)
        if depth == 0 and name[at - 1:at + 1] == "::":
            return name[at + 1:]
    return name


def locations(tool, program, rows):
    """(function, file, line) that `tool` gives for each row's code address."""
    queries = "".join(f"{code:x}\n" for _, code, *_ in rows)
    answers = run(tool, "-f", "-C", "-e", program, stdin=queries).splitlines()
    found = []
    for function, place in zip(answers[0::2], answers[1::2]):
        place = re.sub(r" \(discriminator \d+\)$", "", place)
        file, _, line = place.rpartition(":")
        if file == "??":
            file, line = "", "0"
        found.append((function, file, line if line.isdigit() else "0"))
    return found


def main(program, compile_directory, output, file_tool="addr2line", line_tool="addr2line"):
    rows = []  # (address, code address, kind, routine name)
    for start, end, name in routines(program):
        starts = instruction_starts(program, start, end)
        for following in starts[1:] + [end]:
            rows.append((following, following - 1, "return", name))
        for instruction in starts:
            rows.append((instruction, instruction, "fault", name))
    found = locations("addr2line", program, rows)
    files = locations(file_tool, program, rows) if file_tool not in ("addr2line", "none") else found
    lines = locations(line_tool, program, rows) if line_tool not in ("addr2line", "none") else found
    prefix = compile_directory.rstrip("/") + "/"
    with open(output, "w", encoding="utf-8") as out:
        for (address, _, kind, name), (_, file, _), (function, _, line) in zip(rows, files, lines):
            if file.startswith(prefix):
                file = file[len(prefix):]
            if file_tool == "none":
                file = "*"
            if line_tool == "none":
                line = "*"
            routine = unqualified(name) if function == name else "*"
            out.write(f"{address:x}\t{routine}\t{file}\t{line}\t{kind}\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
