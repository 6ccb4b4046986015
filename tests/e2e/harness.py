"""Runs the built programs with given standard streams and checks their reports.

PROGRAM_DIR names the directory of the built programs; PROGRAM_RUNNER (for
example "wine") and PROGRAM_SUFFIX (".exe") select another platform's builds.
"""
import os
import re
import subprocess
import unittest
from pathlib import Path

PROGRAM_DIR = Path(os.environ.get("PROGRAM_DIR", Path(__file__).resolve().parents[2] / "build" / "bin"))
PROGRAM_SOURCE_DIR = Path(os.environ.get("PROGRAM_SOURCE_DIR", Path(__file__).resolve().parents[2] / "programs"))
RUNNER = os.environ.get("PROGRAM_RUNNER", "").split()
SUFFIX = os.environ.get("PROGRAM_SUFFIX", "")
TIMEOUT = 60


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


def source_line(program, statement):
    """The number of the first line of the program's source that holds `statement`,
    or of its occurrence-th such line when `statement` is a (text, occurrence) pair."""
    text, occurrence = statement if isinstance(statement, tuple) else (statement, 0)
    lines = (PROGRAM_SOURCE_DIR / program / (program + ".cpp")).read_text(encoding="utf-8").splitlines()
    found = [number for number, line in enumerate(lines, 1) if text in line]
    assert len(found) > occurrence >= -len(found), f"{statement!r} is not in {program}.cpp"
    return found[occurrence]


ADDRESS = rb"[0-9A-F]{16}"


def location(program, statement):
    return f"  main,  line {source_line(program, statement)} of {program}.cpp".encode()


class ProgramTestCase(unittest.TestCase):
    def assert_backtrace_line(self, line, address, program, statement):
        """A back-trace line for `address`, with the location of `statement` in
        the program's source when line information covers it."""
        self.assertTrue(line.startswith(b"  $" + address), line)
        rest = line[3 + len(address):]
        self.assertIn(rest, (b"", location(program, statement)), line)

    def assert_exit_report(self, report, code, program, statement):
        """The exit report of a run-time error raised by the check after `statement`."""
        match = re.fullmatch(rb"Runtime error (\d+) at \$(" + ADDRESS + rb")\r\n(.*)\r\n  \$" + ADDRESS + rb"\r\n\r\n",
                             report, re.S)
        self.assertIsNotNone(match, report)
        self.assertEqual(int(match.group(1)), code)
        self.assert_backtrace_line(match.group(3), match.group(2), program, statement)
