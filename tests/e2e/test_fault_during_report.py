"""A fault that strikes while a report is being written: a fault signal sent
while the report's write waits on a full pipe, or the stack running out inside
the report. The run ends at once with the status of the report in progress,
and one run writes one report: its lines written so far, nothing after them."""
import fcntl
import os
import platform
import re
import signal
import subprocess
import termios
import time
import unittest

from harness import ADDRESS, RUNNER, TIMEOUT, ProgramTestCase, command
from program_model import EXCEPTION_STATUS
from reports import ANY_HEADER, EXCEPTION_HEADER, error_header
from test_process_limits import needs_a_loader

F_SETPIPE_SZ = 1031
WRITE_CALL = {"x86_64": "1", "aarch64": "64"}[platform.machine()]
WAIT = 10  # seconds for a step that takes milliseconds
STACK_RUNS = 20


class Header:
    """A report's first line: its text, the address, and the text after it."""

    def __init__(self, before, after):
        self.pattern = re.escape(before) + ADDRESS + re.escape(after)
        self.length = len(before) + 16 + len(after)


# (program, input, the report's stream, its first line, the status, what the
# other stream holds)
REPORTS = [
    ("birchfold", b"abc\r\n", "stderr", Header(error_header(106), b"\r\n"), 106, b"n = "),
    ("cedarvale", b"abc\r\n", "stderr", Header(error_header(106), b"\r\n"), 106, b"n = "),
    ("dunmere", b"abc\r\n", "stderr", Header(error_header(106), b"\r\n"), 106, b"Entrer n = "),
    # The hardware-fault report of a division by zero.
    ("fault_probe", b"1 0\r\n", "stdout", Header(error_header(200), b"\r\n"), 200, b""),
    ("ashgrove", b"abc\r\n", "stderr", Header(EXCEPTION_HEADER, b":\r\n"), 217, b"n = "),
]


def in_pipe(descriptor):
    return int.from_bytes(fcntl.ioctl(descriptor, termios.FIONREAD, b"\0\0\0\0"), "little")


def waits_in_write(pid):
    with open(f"/proc/{pid}/syscall") as state:
        return state.read().split()[0] == WRITE_CALL


def run_into_a_full_pipe(program, typed, stream, room, sent):
    """Runs the program with `stream` a pipe that nobody reads, with room left
    for `room` bytes; once the program waits to write more, sends `sent`.
    Gives what the program added to that pipe, the other stream and the
    status; None when the program did not end."""
    reader, writer = os.pipe()
    size = fcntl.fcntl(writer, F_SETPIPE_SZ, os.sysconf("SC_PAGE_SIZE"))
    os.write(writer, b"x" * (size - room))
    streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, stream: writer}
    process = subprocess.Popen(command(program), stdin=subprocess.PIPE, **streams)
    os.close(writer)
    other = process.stdout if stream == "stderr" else process.stderr
    try:
        process.stdin.write(typed)
        process.stdin.close()
        deadline = time.monotonic() + WAIT
        while in_pipe(reader) < size or not waits_in_write(process.pid):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.001)
        process.send_signal(sent)
        try:
            process.wait(WAIT)
        except subprocess.TimeoutExpired:
            return None
        added = b""
        while chunk := os.read(reader, 65536):
            added += chunk
        return added[size - room:], other.read(), process.returncode
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(reader)
        other.close()


@unittest.skipIf(RUNNER, "no fault signal to send and no stack limit to set through an emulator")
class FaultDuringReportTests(ProgramTestCase):
    def test_fault_signal_while_the_report_waits_on_a_full_pipe(self):
        # The header line fits into the pipe; the next line waits.
        for program, typed, stream, header, status, other in REPORTS:
            for sent in (signal.SIGSEGV, signal.SIGFPE):
                with self.subTest(program=program, signal=sent.name):
                    got = run_into_a_full_pipe(program, typed, stream, header.length, sent)
                    self.assertIsNotNone(got, f"{program} did not end after the signal")
                    report, other_stream, got_status = got
                    self.assertRegex(report, b"^" + header.pattern + b"$")
                    self.assertEqual(other_stream, other)
                    self.assertEqual(got_status, status)

    @unittest.skipIf(RUNNER or needs_a_loader("birchfold"), "the loader of a dynamically linked build needs more stack")
    def test_stack_running_out_inside_the_report(self):
        # Where the stack ends varies from run to run with its random start:
        # mostly inside the report, sometimes after it, before it (then with
        # a report of its own) or while the error is on its way to its report
        # (then with none), and now and then before the run-time has started,
        # which the kernel ends with the signal and nothing written.
        for program, typed, stream, header, status, _ in REPORTS:
            with self.subTest(program=program):
                cut_short = 0
                for _ in range(STACK_RUNS):
                    got = subprocess.run(["prlimit", "--stack=12288"] + command(program), input=typed,
                                         capture_output=True, timeout=TIMEOUT)
                    if got.returncode == -signal.SIGSEGV and got.stdout == got.stderr == b"":
                        continue
                    written = got.stdout + got.stderr
                    headers = re.findall(ANY_HEADER, written)
                    self.assertLessEqual(len(headers), 1, written)
                    if not headers:
                        self.assertEqual(got.returncode, status, written)
                        continue
                    self.assertEqual(got.returncode, int(headers[0]) if headers[0] else EXCEPTION_STATUS, written)
                    report = got.stderr if stream == "stderr" else got.stdout
                    if re.match(header.pattern, report):
                        cut_short += not report.endswith(b"\r\n\r\n")
                self.assertGreater(cut_short, 0, "the stack never ran out inside the report")


if __name__ == "__main__":
    unittest.main()
