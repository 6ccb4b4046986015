"""Fails unless every line program of the given files advances its address
with DW_LNS_fixed_advance_pc (or sets it outright), never with a special
opcode that moves it, DW_LNS_advance_pc or DW_LNS_const_add_pc: the form a
compiler writes when the linker may still shorten the code between two rows
(RISC-V linker relaxation). The line-information fixtures built so are then
pinned against addr2line in that form.

Usage: relaxed_line_tables.py FILE...
BINUTILS_PREFIX, when set, names the binary tools of another processor
("riscv64-linux-gnu-" for riscv64-linux-gnu-objdump).
"""
import os
import re
import subprocess
import sys

FIXED = re.compile(r"\] +Advance PC by fixed size amount ")
OTHER = re.compile(r"\] +(Special opcode \d+: advance Address by (?!0 )|Advance PC by )")


def main(files):
    objdump = os.environ.get("BINUTILS_PREFIX", "") + "objdump"
    failed = False
    for file in files:
        listing = subprocess.run([objdump, "--dwarf=rawline", file], capture_output=True, text=True,
                                 check=True).stdout
        fixed = sum(1 for line in listing.splitlines() if FIXED.search(line))
        other = [line.strip() for line in listing.splitlines() if OTHER.search(line) and not FIXED.search(line)]
        print(f"{file}: {fixed} fixed advances, {len(other)} other advances")
        if fixed == 0 or other:
            failed = True
            for line in other[:5]:
                print(f"  {line}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
