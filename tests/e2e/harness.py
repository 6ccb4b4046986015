"""Runs the built programs with given standard streams and checks their reports:
the exit report, and in a program with the exception conversion the exception
report.

PROGRAM_DIR names the directory of the built programs, PROGRAM_TABLE the
table of programs that lists them (program_table.py); PROGRAM_RUNNER (for
example "wine", an emulator of another processor, or the launcher of
WebAssembly modules) and PROGRAM_SUFFIX (".exe", ".wasm") select another
platform's builds; BINUTILS_PREFIX names the binary
tools that read its files ("aarch64-linux-gnu-").
"""
import os
import re
import subprocess
import unittest
from pathlib import Path

from program_model import EXCEPTION_PROGRAMS
from program_table import ENTRIES
from reports import ADDRESS, ERROR_HEADER, error_header_pattern, exception_header_pattern

PROGRAM_DIR = Path(os.environ.get("PROGRAM_DIR", Path(__file__).resolve().parents[2] / "build" / "bin"))
SOURCE_ROOT = Path(__file__).resolve().parents[2]
SOURCES = {entry["name"]: SOURCE_ROOT / entry["source"] for entry in ENTRIES}
RUNNER = os.environ.get("PROGRAM_RUNNER", "").split()
SUFFIX = os.environ.get("PROGRAM_SUFFIX", "")
WINDOWS = SUFFIX == ".exe"  # Windows programs, run under Wine
WEBASSEMBLY = SUFFIX == ".wasm"  # WebAssembly modules, run under Node through the host
BINUTILS_PREFIX = os.environ.get("BINUTILS_PREFIX", "")
TIMEOUT = 60


def binutil(tool):
    """The command name of a binary tool (nm, addr2line) for the programs' files."""
    return BINUTILS_PREFIX + tool


def command(program):
    return RUNNER + [str(PROGRAM_DIR / (program + SUFFIX))]


class Run:
    def __init__(self, stdout, stderr, status):
        self.stdout, self.stderr, self.status = stdout, stderr, status


def run(program, stdin=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=None, preexec_fn=None):
    """One run; `stdin` is bytes to pipe in, or an open file or None."""
    piped = isinstance(stdin, bytes)
    result = subprocess.run(
        command(program),
        input=stdin if piped else None,
        stdin=None if piped else stdin,
        stdout=stdout,
        stderr=stderr,
        env=env,
        preexec_fn=preexec_fn,
        timeout=TIMEOUT,
    )
    return Run(result.stdout, result.stderr, result.returncode)


def source_file(program):
    """The source of a program given by name, or the source file given by path."""
    return program if isinstance(program, Path) else SOURCES[program]


def source_line(program, statement):
    """The number of the first line of the program's source that holds `statement`,
    or of its occurrence-th such line when `statement` is a (text, occurrence) pair."""
    text, occurrence = statement if isinstance(statement, tuple) else (statement, 0)
    source = source_file(program)
    lines = source.read_text(encoding="utf-8").splitlines()
    found = [number for number, line in enumerate(lines, 1) if text in line]
    assert len(found) > occurrence >= -len(found), f"{statement!r} is not in {source.name}"
    return found[occurrence]


CALLER_LINES = rb"(?:  \$" + ADDRESS + rb"[^\r\n]*\r\n)*"

# The class line of the exception report for a run-time error code: the rows
# of the conversion table that runs reach, else the input/output messages,
# else the unknown error with the code in at least three digits.
CONVERSION_ROWS = {
    201: "ERangeError: Range check error",
    205: "EOverflow: Floating point overflow",
    223: "EVariantError: Variant array cannot be created",
}
IN_OUT_MESSAGES = {2: "File not found", 3: "Invalid filename", 4: "Too many open files", 5: "Access denied",
                   6: "Invalid file handle", 15: "Invalid drive specified", 100: "Read past end of file",
                   101: "Disk Full", 102: "File not assigned", 103: "File not open", 104: "File not open for input",
                   105: "File not open for output", 106: "Invalid input"}


def class_line(code):
    if code in CONVERSION_ROWS:
        return CONVERSION_ROWS[code].encode()
    assert code not in (1, 203, 204) and not 200 <= code <= 236, f"no class line written down for {code}"
    return b"EInOutError: " + IN_OUT_MESSAGES.get(code, f"Unknown Run-Time error : {code:03d}").encode()


def location(program, statement, routine="main"):
    return f"  {routine},  line {source_line(program, statement)} of {source_file(program).name}".encode()


class ProgramTestCase(unittest.TestCase):
    def assert_backtrace_line(self, line, address, program, statement):
        """A back-trace line for `address`, located at `statement` in the
        program's source (anywhere when `statement` is None)."""
        self.assertTrue(line.startswith(b"  $" + address), line)
        if statement is not None:
            self.assertEqual(line[3 + len(address):], location(program, statement), line)

    def assert_exit_report(self, report, code, program, statement):
        """The exit report of a run-time error raised by the check after `statement`."""
        match = re.fullmatch(error_header_pattern() + rb"\r\n(.*)\r\n  \$" + ADDRESS + rb"\r\n\r\n", report, re.S)
        self.assertIsNotNone(match, report)
        self.assertEqual(int(match.group(1)), code)
        self.assert_backtrace_line(match.group(3), match.group(2), program, statement)

    def assert_exception_report(self, report, class_and_message, program, statement):
        """The report of an exception object raised at `statement`, which reached
        the start-up wrapper."""
        match = re.fullmatch(exception_header_pattern() + rb"\r\n(.*?)\r\n([^\r\n]*)\r\n" + CALLER_LINES + rb"\r\n",
                             report, re.S)
        self.assertIsNotNone(match, report)
        self.assertEqual(match.group(2), class_and_message)
        self.assert_backtrace_line(match.group(3), match.group(1), program, statement)
        self.assertNotIn(ERROR_HEADER, report)

    def assert_error_report(self, report, code, program, statement):
        """The report of run-time error `code` at `statement`: the exit report,
        or the exception report in a program that converts its errors."""
        if program in EXCEPTION_PROGRAMS:
            self.assert_exception_report(report, class_line(code), program, statement)
        else:
            self.assert_exit_report(report, code, program, statement)
