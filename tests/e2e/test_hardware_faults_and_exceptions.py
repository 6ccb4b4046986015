"""Hardware faults and run-time errors as exceptions: the fault probe and ashgrove."""
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import ADDRESS, CALLER_LINES, WEBASSEMBLY, WINDOWS, ProgramTestCase, location, run
from program_model import factorial_line
from reports import error_header_pattern, exception_header_pattern

PROBE_SOURCE = Path(__file__).resolve().parents[1] / "probes" / "fault_probe" / "fault_probe.cpp"

# Fault selector of the probe, its statement, the run-time error code and, once
# converted, the class line.
PROBE_FAULTS = [
    (1, "QUOTIENT = 100 / checked_divisor(ZERO);", 200, b"EDivByZero: Division by zero"),
    (2, "*NOWHERE = 1;", 216, b"EAccessViolation: Access violation"),
    (3, None, 202, b"EStackOverflow: Stack overflow"),  # faults deep in descend
    (4, "__builtin_trap();", 216, b"EAccessViolation: Access violation"),  # illegal instruction, -216
    (5, "asm volatile(PRIVILEGED_INSTRUCTION);", 218, b"EPrivilege: Privileged instruction"),
    (6, "REAL = LARGE * LARGE;", 205, b"EOverflow: Floating point overflow"),
    (7, "REAL = 1.0 / REAL_ZERO;", 208, b"EZeroDivide: Floating point division by zero"),
    (8, "REAL = REAL_ZERO / REAL_ZERO;", 207, b"EInvalidOp: Invalid floating point operation"),
    (10, None, 202, b"EStackOverflow: Stack overflow"),  # reported where unwinding stops
]
if WINDOWS:
    # Wine cannot deliver a stack overflow: it ends the thread when the fault
    # leaves less than a page of stack.
    PROBE_FAULTS = [row for row in PROBE_FAULTS if row[2] != 202]
if WEBASSEMBLY:
    # WebAssembly has no privileged instruction, and keeps no floating-point
    # flags: the check tells a fault from the result alone, and the infinity
    # of a division by zero reads as an overflow.
    PROBE_FAULTS = [row for row in PROBE_FAULTS if row[0] != 5]
    PROBE_FAULTS = [(7, "REAL = 1.0 / REAL_ZERO;", 205, b"EOverflow: Floating point overflow") if row[0] == 7 else row
                    for row in PROBE_FAULTS]

# The probe's run-time error some calls deep: the failing check in the
# innermost call of nest, and the call that each outer one makes.
INNERMOST_CHECK = "check_range(false); check();"
NESTED_CALL = "nest(depth - 1);"
# Its pattern with a fourth section separator.
FOURTH_SEPARATOR = 'format("0;0;0;0;0", 1.0, format_settings);'

READ_N = "read_integer(standard_input(), N); check();"
RANGE = "check_range(N >= 0); check();"
PRODUCT = "F = static_cast<double>(I) * F;"
PROMPT_END = 'end_write(standard_output()); check();'

# Number typed, then the result line.
FACTORIAL_ROWS = [(5, "Factoriel = 120"), (18, "Factoriel = 6402373705728000"),
                  (19, "Factoriel = 1.21645100408832E17"), (25, "Factoriel = 1.5511210043331E25"),
                  (170, "Factoriel = 7.25741561530799E306")]


def masked(got):
    """A run's streams and status, its report addresses aside, and the lines
    in descend (which of its statements meets the end of the stack varies
    with where the stack starts)."""
    streams = [re.sub(rb"(descend,  line )\d+", rb"\1", re.sub(rb"\$" + ADDRESS, b"$", stream))
               for stream in (got.stdout, got.stderr)]
    return streams + [got.status]


class FaultProbeTests(ProgramTestCase):
    def test_hardware_fault_report_on_standard_output(self):
        for fault, statement, code, _ in PROBE_FAULTS:
            with self.subTest(fault=fault):
                got = run("fault_probe", f"{fault} 0\r\n".encode())
                match = re.fullmatch(error_header_pattern() + rb"\r\n([^\r\n]*)\r\n(" +
                                     CALLER_LINES + rb")\r\nwaiting", got.stdout)
                self.assertIsNotNone(match, got.stdout)
                self.assertEqual(int(match.group(1)), code)
                self.assert_backtrace_line(match.group(3), match.group(2), PROBE_SOURCE, statement)
                self.assertEqual(got.stderr, b"")
                self.assertEqual(got.status, code)

    def test_faults_through_the_exception_conversion(self):
        faults = PROBE_FAULTS + [(9, "raise_exception(probe_object());", None, b"EProbeError: Raised by the program")]
        for fault, statement, _, class_line in faults:
            with self.subTest(fault=fault):
                got = run("fault_probe", f"{fault} 1\r\n".encode())
                self.assertEqual(got.stdout, b"waiting")
                self.assert_exception_report(got.stderr, class_line, PROBE_SOURCE, statement)
                self.assertEqual(got.status, 217)

    def test_raised_object_without_the_conversion_is_reported_as_an_exception(self):
        got = run("fault_probe", b"9 0\r\n")
        self.assert_exception_report(got.stderr, b"EProbeError: Raised by the program", PROBE_SOURCE,
                                     "raise_exception(probe_object());")
        self.assertEqual(got.status, 217)

    def test_exit_report_walks_the_callers_for_nine_lines_at_most(self):
        # Each caller's line: its routine and the statement that makes the
        # call; None for the address-only line of the start-up code.
        nested = ("nest", NESTED_CALL)
        rows = [(11, [nested] * 3 + [("main", "if (FAULT == 11) nest(3);"), None]),
                (12, [nested] * 9)]  # twelve nested calls, then main
        for fault, callers in rows:
            with self.subTest(fault=fault):
                got = run("fault_probe", f"{fault} 0\r\n".encode())
                lines = got.stderr.split(b"\r\n")
                header = re.fullmatch(error_header_pattern(201), lines[0])
                self.assertIsNotNone(header, got.stderr)
                self.assertEqual(lines[1], b"  $" + header.group(1) + location(PROBE_SOURCE, INNERMOST_CHECK, "nest"))
                self.assertEqual(len(lines), 2 + len(callers) + 2, got.stderr)  # an empty line ends the report
                for line, caller in zip(lines[2:], callers):
                    where = re.escape(location(PROBE_SOURCE, caller[1], caller[0])) if caller else b""
                    self.assertRegex(line, rb"^  \$" + ADDRESS + where + rb"$")
                self.assertEqual(lines[-2:], [b"", b""])
                self.assertEqual(got.stdout, b"waiting")
                self.assertEqual(got.status, 201)

    def test_pattern_with_a_fourth_section_separator_raises_the_conversion_error(self):
        # Raised inside the run-time's formatter (an address-only line), which
        # the main routine called.
        report = re.compile(exception_header_pattern() + rb"\r\n"
                            rb"EConvertError: Invalid float format\r\n"
                            rb"  \$(" + ADDRESS + rb")\r\n"
                            rb"  \$" + ADDRESS + re.escape(location(PROBE_SOURCE, FOURTH_SEPARATOR)) + rb"\r\n" +
                            CALLER_LINES + rb"\r\n")
        for convert in (0, 1):
            with self.subTest(convert=convert):
                got = run("fault_probe", f"13 {convert}\r\n".encode())
                match = report.fullmatch(got.stderr)
                self.assertIsNotNone(match, got.stderr)
                self.assertEqual(match.group(1), match.group(2))
                self.assertEqual(got.stdout, b"waiting")
                self.assertEqual(got.status, 217)

    def test_raises_straight_to_the_report_end_as_those_that_unwind(self):
        # The same probe with the entry whose raises go straight to their
        # report: every fault and raise, converted or not, ends alike.
        selectors = sorted({row[0] for row in PROBE_FAULTS} | {9, 11, 12, 13})
        for fault in selectors:
            for convert in (0, 1):
                with self.subTest(fault=fault, convert=convert):
                    typed = f"{fault} {convert}\r\n".encode()
                    unwound, straight = run("fault_probe", typed), run("fault_probe_straight", typed)
                    self.assertEqual(masked(straight), masked(unwound))

    def test_fault_report_on_unusable_standard_output_keeps_the_code(self):
        with open("/dev/full", "wb") as full:
            got = run("fault_probe", b"1 0\r\n", stdout=full)
        self.assertEqual(got.stderr, b"")
        self.assertEqual(got.status, 200)


class AshgroveTests(ProgramTestCase):
    def assert_ends_with(self, got, class_line, statement, stdout=b"n = "):
        self.assertEqual(got.stdout, stdout)
        self.assert_exception_report(got.stderr, class_line, "ashgrove", statement)
        self.assertEqual(got.status, 217)

    def test_factorials_0_to_170(self):
        for n in range(171):
            with self.subTest(n=n):
                got = run("ashgrove", f"{n}\r\n\r\n".encode())
                self.assertEqual(got.stdout, b"n = " + factorial_line(n).encode() + b"\r\n")
                self.assertEqual(got.stderr, b"")
                self.assertEqual(got.status, 0)

    def test_reference_rows(self):
        for n, line in FACTORIAL_ROWS:
            self.assertEqual(factorial_line(n), line)

    def test_input_that_ends_before_a_number_gives_1(self):
        for typed in (b"", b"\r\n", b"\x1a"):
            with self.subTest(typed=typed):
                got = run("ashgrove", typed)
                self.assertEqual(got.stdout, b"n = Factoriel = 1\r\n")
                self.assertEqual(got.status, 0)

    def test_overflowing_product_is_a_floating_point_overflow(self):
        for typed in ("171", "172", "1000", "2147483647"):
            with self.subTest(typed=typed):
                got = run("ashgrove", f"{typed}\r\n\r\n".encode())
                self.assert_ends_with(got, b"EOverflow: Floating point overflow", PRODUCT)

    def test_bad_numbers(self):
        rows = [
            ("abc", b"EInOutError: Invalid input", READ_N),
            ("12abc", b"EInOutError: Invalid input", READ_N),
            ("4294967301", b"ERangeError: Range check error", READ_N),  # no longer cut to 5
            ("2147483648", b"ERangeError: Range check error", READ_N),
            ("-2147483649", b"ERangeError: Range check error", READ_N),
            ("-1", b"ERangeError: Range check error", RANGE),
            ("-3", b"ERangeError: Range check error", RANGE),
            ("-2147483648", b"ERangeError: Range check error", RANGE),
        ]
        for typed, class_line, statement in rows:
            with self.subTest(typed=typed):
                got = run("ashgrove", f"{typed}\r\n\r\n".encode())
                self.assert_ends_with(got, class_line, statement)

    def test_standard_output_unusable(self):
        with open("/dev/full", "wb") as full:
            got = run("ashgrove", b"5\r\n\r\n", stdout=full)
        self.assert_ends_with(got, b"EInOutError: Disk Full", PROMPT_END, stdout=None)
        got = run("ashgrove", b"5\r\n\r\n", stdout=None, preexec_fn=lambda: os.close(1))
        self.assert_ends_with(got, b"EInOutError: Disk Full", PROMPT_END, stdout=None)

    def test_standard_output_and_error_unusable_still_end_with_217(self):
        with open("/dev/full", "wb") as full:
            got = run("ashgrove", b"5\r\n\r\n", stdout=full, stderr=full)
        self.assertEqual(got.status, 217)

        def close_both():
            os.close(1)
            os.close(2)

        if WINDOWS:
            return  # Wine puts files of its own at closed descriptors
        got = run("ashgrove", b"5\r\n\r\n", stdout=None, stderr=None, preexec_fn=close_both)
        self.assertEqual(got.status, 217)

    def test_standard_input_unreadable(self):
        # Wine fails both reads with ERROR_INVALID_FUNCTION (1), which the
        # conversion takes for the out-of-memory object.
        closed, directory_class = (b"EOutOfMemory: Out of memory",) * 2 if WINDOWS else (
            b"EInOutError: Invalid file handle", b"EInOutError: Access denied")
        got = run("ashgrove", None, preexec_fn=lambda: os.close(0))
        self.assert_ends_with(got, closed, READ_N)
        directory = os.open(tempfile.gettempdir(), os.O_RDONLY)
        try:
            got = run("ashgrove", directory)
        finally:
            os.close(directory)
        self.assert_ends_with(got, directory_class, READ_N)

    def test_comma_decimal_locale(self):
        available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        name = next((n for n in available if n.lower() in ("fr_fr.utf8", "fr_fr.utf-8")), None)
        if name is None:
            self.skipTest("no French locale installed")
        env = dict(os.environ, LC_ALL=name)
        for n in (19, 25, 170, 18, 0):
            with self.subTest(n=n):
                got = run("ashgrove", f"{n}\r\n\r\n".encode(), env=env)
                self.assertEqual(got.stdout, b"n = " + factorial_line(n, ",").encode() + b"\r\n")
                self.assertEqual(got.status, 0)
        self.assertEqual(factorial_line(19, ","), "Factoriel = 1,21645100408832E17")


if __name__ == "__main__":
    unittest.main()
