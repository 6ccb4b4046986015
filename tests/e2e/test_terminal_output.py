"""Standard output on a pseudo-terminal that takes part of a write: a short
write is a failed write, whatever the locale."""
import errno
import os
import pty
import subprocess
import time
import tty
import unittest

from harness import RUNNER, ProgramTestCase, command

LINE_END = "end_write_line(standard_output()); check();"


def read_to_end(fd):
    chunks = []
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError as error:  # EIO: the terminal's last user has gone
            if error.errno != errno.EIO:
                raise
            break
        if not chunk:
            break
        chunks.append(chunk)
    return b"".join(chunks)


@unittest.skipIf(RUNNER, "a Linux terminal: the emulator's console rules stand between")
class TerminalOutputTests(ProgramTestCase):
    def test_a_short_write_on_a_full_terminal_ends_with_101_and_loses_no_byte_taken(self):
        lines = [f"{i} est un mutiple de 1\r\n" for i in range(2, 20001)]
        full_output = ("Entrer n = Entrer m = " + "".join(lines) + "Somme des valeurs multiples de 1 = 200009999\r\n")
        master, slave = pty.openpty()
        tty.setraw(slave)  # bytes pass unchanged
        os.set_blocking(slave, False)
        try:
            process = subprocess.Popen(command("dunmere"), stdin=subprocess.PIPE, stdout=slave,
                                       stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C.UTF-8"))
        finally:
            os.close(slave)
        try:
            process.stdin.write(b"20000\r\n1\r\n\r\n")
            process.stdin.close()
            time.sleep(1)  # the terminal fills and takes part of a write
            shown = read_to_end(master)
            stderr = process.stderr.read()
            status = process.wait(timeout=30)
        finally:
            process.kill()
            process.stderr.close()
            os.close(master)
        # Every byte the terminal took, in order; none after the failed write.
        self.assertLess(len(shown), len(full_output.encode()))
        self.assertEqual(shown, full_output.encode()[:len(shown)])
        self.assert_exit_report(stderr, 101, "dunmere", (LINE_END, 0))
        self.assertEqual(status, 101)


if __name__ == "__main__":
    unittest.main()
