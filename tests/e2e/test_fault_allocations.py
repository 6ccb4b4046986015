"""A fault is reported without any allocation: the fault probe built with its
allocation functions watched from just before its fault to the end of the run
(tests/probes/allocation_watch.cpp). A fault may strike while the heap is in
use, and the heap's lock is then held until the process ends."""
import re
import subprocess
import unittest

from harness import PROGRAM_DIR, SUFFIX, WINDOWS, ProgramTestCase, binutil, run

WATCHED_PROBE = "fault_probe_allocations"
NOTE = re.compile(rb"allocation after the fault: ([^\n]*?) from \$([0-9A-F]{16}), watch at \$([0-9A-F]{16})\r?\n")

# Fault selector of the probe and its status without the conversion.
FAULTS = [(1, 200), (2, 216), (3, 202)]  # division by zero, invalid access, stack overflow
if WINDOWS:
    FAULTS = [row for row in FAULTS if row[1] != 202]  # Wine cannot deliver a stack overflow


def describe(executable, notes):
    """One line per noted call: the function and the routine that called it,
    placed in the program's symbols through the watch's own address."""
    listing = subprocess.run([binutil("nm"), "-C", "-n", str(executable)], capture_output=True, text=True).stdout
    code = [(int(address, 16), name) for address, name in re.findall(r"^([0-9a-f]+) [tT] (.*)$", listing, re.M)]
    watch = next((address for address, name in code if name == "__wrap_malloc"), None)
    lines = []
    for function, caller, watched in notes:
        routine = "?"
        if watch is not None:
            linked = int(caller, 16) - int(watched, 16) + watch
            routine = next((name for address, name in reversed(code) if address <= linked), "?")
        lines.append(f"{function.decode()} from {routine} (${caller.decode()})")
    return "\n".join(lines)


class FaultPathAllocationTests(ProgramTestCase):
    def setUp(self):
        self.executable = PROGRAM_DIR / (WATCHED_PROBE + SUFFIX)
        if not self.executable.exists():
            self.skipTest("no watched probe: built with the sanitizers, which serve allocation themselves")

    def test_fault_report_and_exit_allocate_nothing(self):
        for fault, status in FAULTS:
            for convert in (0, 1):
                with self.subTest(fault=fault, convert=convert):
                    got = run(WATCHED_PROBE, f"{fault} {convert}\r\n".encode())
                    notes = NOTE.findall(got.stderr)
                    if notes:
                        self.fail("allocations after the fault:\n" + describe(self.executable, notes))
                    self.assertEqual(got.status, 217 if convert else status)

    def test_the_watch_sees_an_allocation_after_the_waiting_bytes(self):
        # The raised object is made on the heap after "waiting": the watch is on.
        got = run(WATCHED_PROBE, b"9 1\r\n")
        self.assertIn(b"operator new", [function for function, _, _ in NOTE.findall(got.stderr)])
        self.assertEqual(got.status, 217)


if __name__ == "__main__":
    unittest.main()
