"""Runs under the limits the OS sets a process: no descriptor left to open,
and no byte of file size."""
import re
import resource
import struct
import tempfile
import unittest

from harness import ADDRESS, PROGRAM_DIR, RUNNER, ProgramTestCase, run
from program_model import EXCEPTION_PROGRAMS, EXCEPTION_STATUS
from program_table import EXIT_REPORT_PROGRAMS
from reports import error_header, error_header_pattern
PROMPT_END = "end_write(standard_output()); check();"


def needs_a_loader(program):
    """Whether the ELF file names a program interpreter: a dynamically linked
    build (a sanitizer's), which cannot even load with no descriptor to spare."""
    with open(PROGRAM_DIR / program, "rb") as elf:
        header = elf.read(64)
        (table,) = struct.unpack_from("<Q", header, 32)
        entry_size, entries = struct.unpack_from("<HH", header, 54)
        for index in range(entries):
            elf.seek(table + index * entry_size)
            if struct.unpack("<I", elf.read(4))[0] == 3:  # PT_INTERP
                return True
    return False


def limit(which, soft):
    def set_limit():
        resource.setrlimit(which, (soft, resource.getrlimit(which)[1]))

    return set_limit


@unittest.skipIf(RUNNER or needs_a_loader("birchfold"),
                 "the emulator, or the loader of a dynamically linked build, needs descriptors of its own")
class DescriptorLimitTests(ProgramTestCase):
    def test_no_descriptor_to_open_keeps_the_four_report_lines(self):
        # The three standard descriptors take the whole limit: the line
        # information cannot be opened, so the error address has its
        # address-only line, and the frame walk still gives the caller's.
        for program in EXIT_REPORT_PROGRAMS:
            with self.subTest(program=program):
                got = run(program, b"abc\r\n", preexec_fn=limit(resource.RLIMIT_NOFILE, 3))
                match = re.fullmatch(error_header_pattern(106) + rb"\r\n  \$(" + ADDRESS +
                                     rb")[^\r\n]*\r\n  \$" + ADDRESS + rb"\r\n\r\n", got.stderr)
                self.assertIsNotNone(match, got.stderr)
                self.assertEqual(match.group(1), match.group(2))
                self.assertEqual(got.status, 106)

    def test_no_descriptor_to_open_still_tells_a_stack_overflow(self):
        got = run("fault_probe", b"3 0\r\n", preexec_fn=limit(resource.RLIMIT_NOFILE, 3))
        self.assertTrue(got.stdout.startswith(error_header(202)), got.stdout)
        self.assertEqual(got.status, 202)


@unittest.skipIf(RUNNER, "the emulator needs files of its own")
class FileSizeLimitTests(ProgramTestCase):
    def test_a_write_beyond_the_file_size_limit_is_a_failed_write(self):
        for program in EXIT_REPORT_PROGRAMS + EXCEPTION_PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryFile() as out:
                got = run(program, b"7\r\n\r\n", stdout=out, preexec_fn=limit(resource.RLIMIT_FSIZE, 0))
                out.seek(0)
                self.assertEqual(out.read(), b"")
                self.assert_error_report(got.stderr, 101, program, PROMPT_END)
                self.assertEqual(got.status, EXCEPTION_STATUS if program in EXCEPTION_PROGRAMS else 101)


if __name__ == "__main__":
    unittest.main()
