"""Fault signals that no instruction of the program raised: sent by another
process while the program waits for input, or held back by a signal mask
inherited from the parent. Every program ends as for a fault of kind "other":
the hardware-fault report with 255, or in ashgrove the exception report of the
external exception with 217."""
import os
import re
import signal
import subprocess
import time
import unittest

from harness import ADDRESS, RUNNER, ProgramTestCase, command, location, run
from reports import error_header, error_header_pattern
from program_model import EXCEPTION_PROGRAMS, PROMPTS, READ_N, SKIP

FAULT_SIGNALS = [signal.SIGFPE, signal.SIGSEGV, signal.SIGILL, signal.SIGBUS]
WAIT = 10  # seconds for a step that takes milliseconds


def blocked_in_read(pid):
    with open(f"/proc/{pid}/syscall") as state:
        return state.read().split()[0] == "0"


def mask_fault_signals():
    signal.pthread_sigmask(signal.SIG_BLOCK, FAULT_SIGNALS)


class Waiting:
    """A program started on a standard input held open, waiting in a read
    once it has written `shown`."""

    def __init__(self, program, typed, shown, preexec_fn=None):
        self.process = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, preexec_fn=preexec_fn)
        self.process.stdin.write(typed)
        self.process.stdin.flush()
        self.stdout = b""
        while not self.stdout.endswith(shown):
            chunk = os.read(self.process.stdout.fileno(), 4096)
            assert chunk, self.stdout
            self.stdout += chunk
        deadline = time.monotonic() + WAIT
        while not blocked_in_read(self.process.pid):
            assert time.monotonic() < deadline, "no read request"
            time.sleep(0.001)

    def end_after(self, sent):
        """Sends the signal and gives stdout, stderr and status; None when the
        program is still running after it."""
        self.process.send_signal(sent)
        try:
            self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            return None
        stdout, stderr = self.process.stdout.read(), self.process.stderr.read()
        self.process.stdin.close()
        self.process.stdout.close()
        self.process.stderr.close()
        return self.stdout + stdout, stderr, self.process.returncode


@unittest.skipIf(RUNNER, "no fault signals to send to a Windows program, nor through an emulator")
class FaultSignalTests(ProgramTestCase):
    def assert_ends_as_other_fault(self, got, program, sent, shown, statement):
        self.assertIsNotNone(got, f"{program} went on after the signal")
        stdout, stderr, status = got
        if program in EXCEPTION_PROGRAMS:
            self.assertEqual(stdout, shown)
            class_line = f"EExternalException: External exception {sent:X}".encode()
            self.assert_exception_report(stderr, class_line, program, None)
            self.assertEqual(status, 217)
            report = stderr
        else:
            self.assertEqual(stderr, b"")
            match = re.fullmatch(re.escape(shown) + rb"(" + error_header_pattern(255) + rb"\r\n  \$\2[^\r\n]*\r\n"
                                 rb"(?:  \$" + ADDRESS + rb"[^\r\n]*\r\n)*\r\n)", stdout)
            self.assertIsNotNone(match, stdout)
            self.assertEqual(status, 255)
            report = match.group(1)
        # The signal struck inside the read request of the statement.
        self.assertIn(location(program, statement) + b"\r\n", report)

    def test_signal_sent_while_the_program_reads(self):
        for program, shown in PROMPTS.items():
            for sent in FAULT_SIGNALS:
                with self.subTest(program=program, signal=sent.name):
                    waiting = Waiting(program, b"", shown)
                    self.assert_ends_as_other_fault(waiting.end_after(sent), program, sent, shown, READ_N)

    def test_floating_point_flags_of_the_computation_do_not_name_a_sent_signal(self):
        shown = b"n = Factoriel = 1.5511210043331E25\r\n"  # an inexact product leaves its flag set
        waiting = Waiting("ashgrove", b"25\r\n", shown)
        self.assert_ends_as_other_fault(waiting.end_after(signal.SIGFPE), "ashgrove", signal.SIGFPE, shown,
                                        (SKIP, -1))

    def test_inherited_mask_holds_back_no_signal(self):
        for program in ("birchfold", "ashgrove"):
            with self.subTest(program=program):
                waiting = Waiting(program, b"", b"n = ", preexec_fn=mask_fault_signals)
                self.assert_ends_as_other_fault(waiting.end_after(signal.SIGSEGV), program, signal.SIGSEGV, b"n = ",
                                                READ_N)

    def test_fault_under_an_inherited_mask_is_reported(self):
        got = run("fault_probe", b"1 0\r\n", preexec_fn=mask_fault_signals)
        self.assertTrue(got.stdout.startswith(error_header(200)), got.stdout)
        self.assertEqual(got.status, 200)


if __name__ == "__main__":
    unittest.main()
