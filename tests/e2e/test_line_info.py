"""Report lines name the routine, the source line and the file from the
program's own line information; the start-up code stays address-only."""
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import ADDRESS, PROGRAM_DIR, RUNNER, SUFFIX, TIMEOUT, ProgramTestCase, command, run
from program_table import EXIT_REPORT_PROGRAMS

READ_N = "read_integer(standard_input(), N); check();"
READ_M = "read_integer(standard_input(), M); check();"
PROMPT_END = "end_write(standard_output()); check();"


class LocatedReportTests(ProgramTestCase):
    def test_report_lines_stay_where_the_users_know_them(self):
        # The lines that the documentation shows: a change of a program's
        # source that moves them changes what its reports say.
        rows = [("birchfold", b"abc\r\n", b"  main,  line 21 of birchfold.cpp"),
                ("cedarvale", b"abc\r\n", b"  main,  line 21 of cedarvale.cpp"),
                ("dunmere", b"abc\r\n", b"  main,  line 23 of dunmere.cpp"),
                ("ashgrove", b"abc\r\n", b"  main,  line 30 of ashgrove.cpp"),
                ("ashgrove", b"171\r\n", b"  main,  line 37 of ashgrove.cpp")]
        for program, typed, located in rows:
            with self.subTest(program=program, typed=typed):
                self.assertRegex(run(program, typed).stderr, rb"\r\n  \$" + ADDRESS + re.escape(located) + rb"\r\n")

    def test_malformed_numbers(self):
        rows = [(program, b"abc\r\n", READ_N) for program in EXIT_REPORT_PROGRAMS]
        rows.append(("dunmere", b"5\r\nx\r\n", READ_M))
        for program, typed, statement in rows:
            with self.subTest(program=program, typed=typed):
                got = run(program, typed)
                self.assert_exit_report(got.stderr, 106, program, statement)
                self.assertEqual(got.status, 106)

    def test_unusable_standard_output(self):
        for program in EXIT_REPORT_PROGRAMS:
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


def elf_offset_fields(data):
    """Each section of an ELF file: its name and where its header's file-offset
    field lies."""
    table, = struct.unpack_from("<Q", data, 0x28)
    entry_size, count, names_index = struct.unpack_from("<HHH", data, 0x3A)
    names, = struct.unpack_from("<Q", data, table + names_index * entry_size + 24)
    for at in range(table, table + count * entry_size, entry_size):
        name, = struct.unpack_from("<I", data, at)
        yield data[names + name:data.index(b"\0", names + name)], at + 24


def masked(report):
    """A report with every address masked."""
    return re.sub(rb"\$" + ADDRESS, b"$ADDRESS", report)


def address_only(report):
    """A report with every address masked and every back-trace line cut to its
    address-only form."""
    return re.sub(rb"(?m)^(  \$ADDRESS)[^\r\n]+", rb"\1", masked(report))


class DamagedLineInformationTests(ProgramTestCase):
    """A debugging section of an ELF file placed at the last offset a file can
    have: every report keeps all its lines, address-only, and the run ends at
    once. (A PE file's offsets have 32 bits, and its loader refuses a section
    placed beyond the file.)"""

    # Program, input, and the stream that carries the report.
    REPORTS = [("birchfold", b"abc\r\n", "stderr"), ("ashgrove", b"171\r\n", "stderr"),
               ("fault_probe", b"1 0\r\n", "stdout")]

    def test_reports_keep_all_their_lines(self):
        with tempfile.TemporaryDirectory() as scratch:
            for program, typed, stream in self.REPORTS:
                data = (PROGRAM_DIR / (program + SUFFIX)).read_bytes()
                if data[:4] != b"\x7fELF":
                    self.skipTest("the programs are no ELF files")
                sound = run(program, typed)
                for section in (b".debug_aranges", b".debug_line"):
                    with self.subTest(program=program, section=section):
                        fields = [at for name, at in elf_offset_fields(data) if name == section]
                        self.assertEqual(len(fields), 1, section)
                        damaged = Path(scratch) / (program + section.decode().replace(".", "_"))
                        damaged.write_bytes(data[:fields[0]] + b"\xff" * 8 + data[fields[0] + 8:])
                        damaged.chmod(0o755)
                        got = subprocess.run(RUNNER + [str(damaged)], input=typed, capture_output=True,
                                             timeout=TIMEOUT)
                        self.assertEqual(got.returncode, sound.status)
                        self.assertEqual(address_only(getattr(got, stream)), address_only(getattr(sound, stream)))
                        self.assertNotEqual(masked(getattr(sound, stream)), address_only(getattr(sound, stream)))


if __name__ == "__main__":
    unittest.main()
