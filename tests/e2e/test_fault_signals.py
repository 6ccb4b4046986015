"""Fault signals that no instruction of the program raised: sent by another
process while the program waits for input, or held back by a signal mask
inherited from the parent. Every program ends as for a fault of kind "other":
the hardware-fault report with 255, or in ashgrove the exception report of the
external exception with 217."""
import ctypes
import errno
import os
import platform
import re
import signal
import struct
import subprocess
import time
import unittest

from harness import ADDRESS, RUNNER, ProgramTestCase, command, location, run
from reports import error_header, error_header_pattern
from program_model import EXCEPTION_PROGRAMS, PROMPTS, READ_N, SKIP
from test_process_limits import needs_a_loader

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


# Each processor's system-call numbers of sigaltstack and rt_sigaction, and
# its audit architecture, for a seccomp filter.
SYSTEM_CALLS = {"x86_64": (0xC000003E, 131, 13), "aarch64": (0xC00000B7, 132, 134),
                "riscv64": (0xC00000F3, 132, 134)}
PR_SET_NO_NEW_PRIVS, PR_SET_SECCOMP, SECCOMP_MODE_FILTER = 38, 22, 2
SECCOMP_RET_ALLOW, SECCOMP_RET_ERRNO = 0x7FFF0000, 0x00050000
LOAD, JUMP_IF_EQUAL, RETURN = 0x20, 0x15, 0x06  # BPF_LD|W|ABS, BPF_JMP|JEQ|K, BPF_RET|K


def refusing(call, first_argument=None, blocked=()):
    """A preexec_fn that blocks `blocked` and has the system refuse the call
    (sigaltstack or rt_sigaction) with EPERM; only for a first argument of
    `first_argument` where one is given."""
    architecture, sigaltstack, rt_sigaction = SYSTEM_CALLS[platform.machine()]
    number = {"sigaltstack": sigaltstack, "rt_sigaction": rt_sigaction}[call]
    argument = [] if first_argument is None else [(LOAD, 0, 0, 16), (JUMP_IF_EQUAL, 0, 1, first_argument)]
    program = [(LOAD, 0, 0, 4), (JUMP_IF_EQUAL, 0, 3 + len(argument), architecture), (LOAD, 0, 0, 0),
               (JUMP_IF_EQUAL, 0, 1 + len(argument), number), *argument,
               (RETURN, 0, 0, SECCOMP_RET_ERRNO | errno.EPERM), (RETURN, 0, 0, SECCOMP_RET_ALLOW)]
    code = b"".join(struct.pack("=HBBI", *instruction) for instruction in program)

    def refuse():
        signal.pthread_sigmask(signal.SIG_BLOCK, blocked)
        filters = ctypes.create_string_buffer(code)
        fprog = struct.pack("HP", len(program), ctypes.addressof(filters))
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 or \
                libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.c_char_p(fprog), 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "seccomp filter refused")
    return refuse


# A sanitizer's run-time asks for an alternate stack and handlers of its own,
# and ends the run when refused.
@unittest.skipIf(RUNNER or platform.machine() not in SYSTEM_CALLS or needs_a_loader("birchfold"),
                 "a seccomp filter of the native processor, on the programs' own run-time")
class RefusedRequestTests(ProgramTestCase):
    """The system refuses the alternate stack, or a fault signal's handler:
    a run goes on as if nothing had been asked, and every other fault is
    still reported."""

    def test_refused_alternate_stack(self):
        refuse = refusing("sigaltstack")
        got = run("birchfold", b"9\r\n\r\n", preexec_fn=refuse)
        self.assertEqual((got.stdout, got.status), (b"n = 9 n'est pas premier\r\n", 0))
        for typed, code in ((b"1 0\r\n", 200), (b"2 0\r\n", 216)):
            with self.subTest(typed=typed):
                got = run("fault_probe", typed, preexec_fn=refuse)
                self.assertTrue(got.stdout.startswith(error_header(code)), got.stdout)
                self.assertEqual(got.status, code)

    def test_refused_handler_leaves_a_blocked_signal_blocked(self):
        refuse = refusing("rt_sigaction", signal.SIGSEGV, blocked=[signal.SIGSEGV])
        waiting = Waiting("birchfold", b"", b"n = ", preexec_fn=refuse)
        waiting.process.send_signal(signal.SIGSEGV)
        stdout, stderr = waiting.process.communicate(b"9\r\n\r\n", timeout=WAIT)
        self.assertEqual((waiting.stdout + stdout, stderr, waiting.process.returncode),
                         (b"n = 9 n'est pas premier\r\n", b"", 0))
        got = run("fault_probe", b"1 0\r\n", preexec_fn=refuse)
        self.assertTrue(got.stdout.startswith(error_header(200)), got.stdout)
        self.assertEqual(got.status, 200)


if __name__ == "__main__":
    unittest.main()
