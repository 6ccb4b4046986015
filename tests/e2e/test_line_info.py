"""Report lines name the routine, the source line and the file from the
program's own line information; the start-up code stays address-only."""
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import ADDRESS, RUNNER, SUFFIX, ProgramTestCase, command, location, run

READ_N = "read_integer(standard_input(), N); check();"
READ_M = "read_integer(standard_input(), M); check();"
PROMPT_END = "end_write(standard_output()); check();"


@unittest.skipIf(SUFFIX == ".exe", "the Windows build does not read the line information of its PE files yet")
class LocatedReportTests(ProgramTestCase):
    def assert_located_report(self, report, code, program, statement):
        """Header; the error address with main, the statement's line and the
        bare file name; the address-only return into the start-up wrapper."""
        match = re.fullmatch(rb"Runtime error (\d+) at \$(" + ADDRESS + rb")\r\n  \$(" + ADDRESS + rb")(.*)\r\n  \$"
                             + ADDRESS + rb"\r\n\r\n", report, re.S)
        self.assertIsNotNone(match, report)
        self.assertEqual(int(match.group(1)), code)
        self.assertEqual(match.group(2), match.group(3))
        self.assertEqual(match.group(4), location(program, statement))

    def test_malformed_numbers(self):
        rows = [("birchfold", b"abc\r\n", READ_N), ("cedarvale", b"abc\r\n", READ_N), ("dunmere", b"abc\r\n", READ_N),
                ("dunmere", b"5\r\nx\r\n", READ_M)]
        for program, typed, statement in rows:
            with self.subTest(program=program, typed=typed):
                got = run(program, typed)
                self.assert_located_report(got.stderr, 106, program, statement)
                self.assertEqual(got.status, 106)

    def test_unusable_standard_output(self):
        for program in ("birchfold", "cedarvale", "dunmere"):
            with self.subTest(program=program), open("/dev/full", "wb") as full:
                got = run(program, b"7\r\n\r\n", stdout=full)
                self.assert_located_report(got.stderr, 101, program, PROMPT_END)
                self.assertEqual(got.status, 101)

    def test_the_exact_report_of_birchfold(self):
        got = run("birchfold", b"abc\r\n")
        lines = got.stderr.split(b"\r\n")
        self.assertEqual(len(lines), 5, got.stderr)
        address = lines[0][len(b"Runtime error 106 at $"):]
        self.assertEqual(lines[0], b"Runtime error 106 at $" + address)
        self.assertEqual(lines[1], b"  $" + address + location("birchfold", READ_N))
        self.assertRegex(lines[2], rb"^  \$" + ADDRESS + rb"$")
        self.assertEqual(lines[3:], [b"", b""])

    @unittest.skipUnless(shutil.which("strace") and not RUNNER, "needs strace and a native build")
    def test_the_executable_is_opened_only_for_a_report(self):
        for typed, opens in ((b"7\r\n\r\n", 0), (b"abc\r\n", 1)):
            with self.subTest(typed=typed), tempfile.NamedTemporaryFile() as trace:
                subprocess.run(["strace", "-e", "trace=open,openat,close", "-o", trace.name] + command("birchfold"),
                               input=typed, capture_output=True, timeout=60)
                calls = Path(trace.name).read_text().splitlines()
                opened = [call for call in calls if "/proc/self/exe" in call]
                self.assertEqual(len(opened), opens, calls)
                if opens:
                    descriptor = re.search(r"= (\d+)$", opened[0]).group(1)
                    self.assertIn(f"close({descriptor})", "\n".join(calls))


if __name__ == "__main__":
    unittest.main()
