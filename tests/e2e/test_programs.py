"""The three integer programs, run over pipes and files, byte for byte."""
import os
import shutil
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import RUNNER, WINDOWS, ProgramTestCase, command, run
from program_model import MODELS, prime_test
from program_table import EXIT_REPORT_PROGRAMS, PROGRAMS

PRIME_PROGRAMS = tuple(program for program in PROGRAMS if MODELS.get(program) is prime_test)
READ_N = "read_integer(standard_input(), N); check();"
PROMPT_END = "end_write(standard_output()); check();"

# Number typed, then the result line of both prime programs.
PRIME_ROWS = [
    ("7", "7 est premier"),
    ("9", "9 n'est pas premier"),
    ("4", "4 n'est pas premier"),
    ("2", "2 est premier"),
    ("3", "3 est premier"),
    ("1", "1 n'est pas premier"),
    ("0", "0 n'est pas premier"),
    ("-5", "-5 n'est pas premier"),
    ("-2147483648", "-2147483648 n'est pas premier"),
    ("2147483647", "2147483647 est premier"),
    ("$1F", "31 est premier"),
    ("10 3", "10 n'est pas premier"),
    ("65537", "65537 est premier"),
    ("1000001", "1000001 n'est pas premier"),
]

# N, M, then the lines after the two prompts.
MULTIPLES_ROWS = [
    ("20", "6", ["12 est un mutiple de 6", "18 est un mutiple de 6", "Somme des valeurs multiples de 6 = 30"]),
    ("9", "5", ["Aucune valeur divisible par 5 n'a ete identifiee entre 6 et 9"]),
    ("10", "5", ["10 est un mutiple de 5", "Somme des valeurs multiples de 5 = 10"]),
    ("5", "5", ["Saisies incorrectes, n > m demandé"]),
    ("3", "8", ["Saisies incorrectes, n > m demandé"]),
    ("0", "0", ["Saisies incorrectes, n > m demandé"]),
    ("5", "-3", ["0 est un mutiple de -3", "3 est un mutiple de -3", "Somme des valeurs multiples de -3 = 3"]),
    ("3", "-1", ["0 est un mutiple de -1", "1 est un mutiple de -1", "2 est un mutiple de -1",
                 "3 est un mutiple de -1", "Somme des valeurs multiples de -1 = 6"]),
    ("5", "0", ["Aucune valeur divisible par 0 n'a ete identifiee entre 1 et 5"]),
    ("-1", "0", ["Saisies incorrectes, n > m demandé"]),
    ("2147483647", "2147483646",
     ["Aucune valeur divisible par 2147483646 n'a ete identifiee entre 2147483647 et 2147483647"]),
    ("-2147483647", "-2147483648",
     ["Aucune valeur divisible par -2147483648 n'a ete identifiee entre -2147483647 et -2147483647"]),
    ("10 3", "4", ["8 est un mutiple de 4", "Somme des valeurs multiples de 4 = 8"]),
]


def lines(*texts):
    return b"".join(text.encode() + b"\r\n" for text in texts)


class PrimeTests(ProgramTestCase):
    def test_result_lines(self):
        for program in PRIME_PROGRAMS:
            for typed, result in PRIME_ROWS:
                with self.subTest(program=program, typed=typed):
                    got = run(program, typed.encode() + b"\r\n\r\n")
                    self.assertEqual(got.stdout, b"n = " + lines(result), (got.status, got.stderr))
                    self.assertEqual(got.stderr, b"")
                    self.assertEqual(got.status, 0)

    def test_line_ends_and_end_of_input(self):
        rows = [
            (b"", "0 n'est pas premier"),
            (b"7", "7 est premier"),
            (b"7\n\n", "7 est premier"),
            (b"7\r\r", "7 est premier"),
            (b"\r\n\r\n7\r\n", "7 est premier"),
            (b"7\x1a9\r\n", "7 est premier"),
            (b"\x1a", "0 n'est pas premier"),
            (b"7\x00\r\n", "7 est premier"),
            (b"4294967303\r\n", None),  # outside the 32-bit range: run-time error 201
        ]
        for program in PRIME_PROGRAMS:
            for typed, result in rows:
                with self.subTest(program=program, typed=typed):
                    got = run(program, typed)
                    if result is None:
                        self.assertEqual(got.stdout, b"n = ")
                        self.assert_exit_report(got.stderr, 201, program, READ_N)
                        self.assertEqual(got.status, 201)
                    else:
                        self.assertEqual(got.stdout, b"n = " + lines(result))
                        self.assertEqual(got.status, 0)

    def test_malformed_and_out_of_range_numbers_end_with_the_exit_report(self):
        rows = [("abc", 106), ("12abc", 106), ("0" * 255 + "5", 106), ("2147483648", 201), ("-2147483649", 201),
                ("$80000000", 201)]
        for program in PRIME_PROGRAMS:
            for typed, code in rows:
                with self.subTest(program=program, typed=typed):
                    got = run(program, typed.encode() + b"\r\n\r\n")
                    self.assertEqual(got.stdout, b"n = ")
                    self.assert_exit_report(got.stderr, code, program, READ_N)
                    self.assertEqual(got.status, code)


class MultiplesTests(ProgramTestCase):
    def test_result_lines(self):
        for n, m, result in MULTIPLES_ROWS:
            with self.subTest(n=n, m=m):
                got = run("dunmere", f"{n}\r\n{m}\r\n\r\n".encode())
                self.assertEqual(got.stdout, b"Entrer n = Entrer m = " + lines(*result))
                self.assertEqual(got.stderr, b"")
                self.assertEqual(got.status, 0)

    def test_the_sum_of_a_long_range_does_not_wrap(self):
        got = run("dunmere", b"100000\r\n1\r\n\r\n")
        expected = lines(*(f"{i} est un mutiple de 1" for i in range(2, 100001)),
                         "Somme des valeurs multiples de 1 = 5000049999")
        self.assertEqual(got.stdout, b"Entrer n = Entrer m = " + expected)
        self.assertEqual(got.status, 0)

    def test_a_malformed_first_number_stops_before_the_second_prompt(self):
        got = run("dunmere", b"abc\r\n")
        self.assertEqual(got.stdout, b"Entrer n = ")
        self.assert_exit_report(got.stderr, 106, "dunmere", READ_N)
        self.assertEqual(got.status, 106)

    def test_a_malformed_second_number(self):
        got = run("dunmere", b"5\r\nx\r\n")
        self.assertEqual(got.stdout, b"Entrer n = Entrer m = ")
        self.assert_exit_report(got.stderr, 106, "dunmere", "read_integer(standard_input(), M); check();")
        self.assertEqual(got.status, 106)


class FailingStreamTests(ProgramTestCase):
    def test_standard_output_unusable(self):
        broken_pipe_read, broken_pipe_write = os.pipe()
        os.close(broken_pipe_read)
        outputs = {"closed": lambda: os.close(1), "full disk": None, "closed pipe": None}
        for program in EXIT_REPORT_PROGRAMS:
            for kind in outputs:
                with self.subTest(program=program, output=kind):
                    if kind == "closed":
                        got = run(program, b"7\r\n\r\n", stdout=None, preexec_fn=lambda: os.close(1))
                    elif kind == "full disk":
                        with open("/dev/full", "wb") as full:
                            got = run(program, b"7\r\n\r\n", stdout=full)
                    else:
                        got = run(program, b"7\r\n\r\n", stdout=broken_pipe_write)
                    self.assert_exit_report(got.stderr, 101, program, PROMPT_END)
                    self.assertEqual(got.status, 101)
        os.close(broken_pipe_write)

    def test_standard_output_and_error_unusable(self):
        with open("/dev/full", "wb") as full:
            got = run("birchfold", b"7\r\n\r\n", stdout=full, stderr=full)
        self.assertEqual(got.status, 101)

    def test_standard_input_unreadable(self):
        rows = [("closed", 6), ("a directory", 5)]
        if WINDOWS:
            # Wine puts a file of its own at a closed descriptor 0, and fails
            # both reads with ERROR_INVALID_FUNCTION, which maps to itself.
            rows = [("closed", 1), ("a directory", 1)]
        for kind, code in rows:
            with self.subTest(input=kind):
                if kind == "closed":
                    got = run("birchfold", None, preexec_fn=lambda: os.close(0))
                else:
                    directory = os.open(tempfile.gettempdir(), os.O_RDONLY)
                    got = run("birchfold", directory)
                    os.close(directory)
                self.assertEqual(got.stdout, b"n = ")
                self.assert_exit_report(got.stderr, code, "birchfold", READ_N)
                self.assertEqual(got.status, code)

    def test_standard_input_failing_at_the_end_of_run_pause(self):
        # A socket whose peer has gone with data unread: the input is read,
        # then the next read request fails (ECONNRESET, mapped to 31, code 162;
        # Wine gives ERROR_PIPE_NOT_CONNECTED, 233, which stays 233).
        code = 233 if WINDOWS else 162
        rows = [(program, b"7\r\n", b"n = 7 est premier\r\n") for program in PRIME_PROGRAMS]
        rows.append(("dunmere", b"3\r\n8\r\n", "Entrer n = Entrer m = Saisies incorrectes, n > m demandé\r\n".encode()))
        for program, typed, output in rows:
            with self.subTest(program=program):
                ours, theirs = socket.socketpair()
                ours.sendall(typed)
                theirs.sendall(b"unread")
                ours.close()
                got = run(program, theirs)
                theirs.close()
                self.assertEqual(got.stdout, output)
                self.assert_exit_report(got.stderr, code, program, ("skip_line(standard_input()); check();", -1))
                self.assertEqual(got.status, code)

    def test_output_to_a_file(self):
        with tempfile.TemporaryFile() as out:
            got = run("dunmere", b"20\r\n6\r\n\r\n", stdout=out)
            out.seek(0)
            self.assertEqual(out.read(), b"Entrer n = Entrer m = " + lines(
                "12 est un mutiple de 6", "18 est un mutiple de 6", "Somme des valeurs multiples de 6 = 30"))
        self.assertEqual(got.status, 0)


class InteractiveTests(ProgramTestCase):
    def test_prompt_comes_before_input_and_the_pause_waits_for_its_line(self):
        for program in PRIME_PROGRAMS:
            with self.subTest(program=program):
                process = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                try:
                    self.assertEqual(os.read(process.stdout.fileno(), 100), b"n = ")
                    process.stdin.write(b"9\r\n")
                    process.stdin.flush()
                    self.assertEqual(os.read(process.stdout.fileno(), 100), b"9 n'est pas premier\r\n")
                    with self.assertRaises(subprocess.TimeoutExpired):
                        process.wait(timeout=0.3)
                    process.stdin.write(b"\r\n")
                    process.stdin.close()
                    self.assertEqual(process.wait(timeout=30), 0)
                    self.assertEqual(process.stdout.read(), b"")
                finally:
                    process.kill()
                    process.stdout.close()
                    process.stderr.close()

    @unittest.skipUnless(shutil.which("strace"), "strace is not installed")
    @unittest.skipIf(RUNNER, "the emulator's own requests stand between the program and the system calls")
    def test_one_write_call_per_statement(self):
        with tempfile.NamedTemporaryFile() as trace:
            got = subprocess.run(["strace", "-f", "-e", "trace=write", "-o", trace.name] + command("birchfold"),
                                 input=b"9\r\n\r\n", capture_output=True, timeout=60)
            writes = [line for line in Path(trace.name).read_bytes().split(b"\n") if b"write(1," in line]
        self.assertEqual(got.stdout, b"n = 9 n'est pas premier\r\n")
        self.assertEqual(len(writes), 2, writes)


if __name__ == "__main__":
    unittest.main()
