"""Report lines name the routine, the source line and the file from the
program's own line information; the start-up code stays address-only."""
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import RUNNER, ProgramTestCase, command, run

READ_N = "read_integer(standard_input(), N); check();"
READ_M = "read_integer(standard_input(), M); check();"
PROMPT_END = "end_write(standard_output()); check();"


class LocatedReportTests(ProgramTestCase):
    def test_malformed_numbers(self):
        rows = [("birchfold", b"abc\r\n", READ_N), ("cedarvale", b"abc\r\n", READ_N), ("dunmere", b"abc\r\n", READ_N),
                ("dunmere", b"5\r\nx\r\n", READ_M)]
        for program, typed, statement in rows:
            with self.subTest(program=program, typed=typed):
                got = run(program, typed)
                self.assert_exit_report(got.stderr, 106, program, statement)
                self.assertEqual(got.status, 106)

    def test_unusable_standard_output(self):
        for program in ("birchfold", "cedarvale", "dunmere"):
            with self.subTest(program=program), open("/dev/full", "wb") as full:
                got = run(program, b"7\r\n\r\n", stdout=full)
                self.assert_exit_report(got.stderr, 101, program, PROMPT_END)
                self.assertEqual(got.status, 101)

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
