"""A fault signal or a fault that strikes while a report is being written.
A fault signal that another process sends while the report's write waits on
a full pipe is no fault of the run's: the report is written whole, once, and
the run ends with its status. The stack running out inside the report is a
real fault: the run ends at once with the status of the report in progress,
and one run writes one report: its lines written so far, nothing after them."""
import fcntl
import os
import platform
import re
import select
import signal
import subprocess
import termios
import time
import unittest

from harness import ADDRESS, RUNNER, TIMEOUT, WEBASSEMBLY, WINDOWS, ProgramTestCase, command, run
from program_model import EXCEPTION_STATUS
from reports import ANY_HEADER, EXCEPTION_HEADER, error_header
from test_process_limits import needs_a_loader

F_SETPIPE_SZ = 1031
WRITE_CALL = {"x86_64": "1", "aarch64": "64"}[platform.machine()]
WAIT = 10  # seconds for a step that takes milliseconds
FAULT_SIGNALS = (signal.SIGSEGV, signal.SIGFPE, signal.SIGBUS, signal.SIGILL)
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


def pending(pid):
    """Whether a signal sent to the process waits to be taken."""
    with open(f"/proc/{pid}/status") as state:
        fields = dict(line.split(":", 1) for line in state)
    return int(fields["SigPnd"], 16) != 0 or int(fields["ShdPnd"], 16) != 0


def drained(reader):
    """All that the pipe holds until the process, its only writer, has ended."""
    data = b""
    deadline = time.monotonic() + WAIT
    while select.select([reader], [], [], max(deadline - time.monotonic(), 0))[0]:
        chunk = os.read(reader, 65536)
        if not chunk:
            return data
        data += chunk
    return None


def run_into_a_full_pipe(program, typed, stream, room, sent):
    """Runs the program with `stream` a pipe that nobody reads, with room left
    for `room` bytes; once the program waits to write more, sends `sent`, and
    once the program has taken it, reads the pipe to its end. Gives what the
    program added to that pipe, the other stream and the status; None when
    the program did not end."""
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
        while process.poll() is None and pending(process.pid):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.001)
        added = drained(reader)
        try:
            process.wait(WAIT)
        except subprocess.TimeoutExpired:
            return None
        if added is None:
            return None
        return added[size - room:], other.read(), process.returncode
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(reader)
        other.close()


def masked(report):
    return re.sub(rb"\$" + ADDRESS, b"$ADDRESS", report)


@unittest.skipIf(WINDOWS, "no fault signals to send to a Windows program")
@unittest.skipIf(WEBASSEMBLY, "Node keeps the fault signals to itself: one sent to it ends the engine's process")
class SentSignalDuringReportTests(ProgramTestCase):
    def test_fault_signal_while_the_report_waits_on_a_full_pipe(self):
        # The header line fits into the pipe; the next line waits. The report
        # is the one of a run left alone, but for its addresses.
        for program, typed, stream, header, status, other in REPORTS:
            left_alone = getattr(run(program, typed), stream)
            self.assertRegex(left_alone, b"^" + header.pattern)
            alone = masked(left_alone)
            for sent in FAULT_SIGNALS:
                with self.subTest(program=program, signal=sent.name):
                    got = run_into_a_full_pipe(program, typed, stream, header.length, sent)
                    self.assertIsNotNone(got, f"{program} did not end after the signal")
                    report, other_stream, got_status = got
                    self.assertEqual(masked(report), alone)
                    self.assertEqual(other_stream, other)
                    self.assertEqual(got_status, status)


@unittest.skipIf(RUNNER, "no stack limit to set through an emulator")
class FaultDuringReportTests(ProgramTestCase):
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
