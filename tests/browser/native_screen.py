"""What a person sees of a native program's run at a console where the given
keys are typed, each line once the program waits for it: the terminal's
rows, and the exit status, as JSON on standard output.

    native_screen.py <program> <locale> <keys as JSON>

The keys are a list of texts typed and of the names "Enter", "Backspace" and
"EndOfInput" (which ends the input for the rest of the run, as in the page).
The program runs on a pseudo-terminal in line mode, its echo turned off, so
that each read request takes one line; strace records the order of its read
and write requests, and the screen is rebuilt from them: each write's bytes,
and the echo of each line where the program read it.
"""
import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import termios

COLUMNS = 80
IUTF8 = getattr(termios, "IUTF8", 0o40000)  # Linux's value, where Python lacks the name
KEYS = {"Enter": b"\r\n", "Backspace": b"\x7f"}
END_OF_INPUT = b"\x04"
# Enough ends of input for every read after the first: the terminal answers
# each with no byte, as the page answers every read once the input is ended.
ENDS_OF_INPUT = 16
REQUEST = re.compile(rb'^(read|write)\((\d+), "((?:\\x[0-9a-f]{2})*)"(?:\.\.\.)?, \d+\)\s+=\s+(-?\d+)', re.M)


def typed_bytes(keys):
    out = bytearray()
    for key in keys:
        if key == "EndOfInput":
            out += END_OF_INPUT * ENDS_OF_INPUT
        else:
            out += KEYS.get(key, key.encode())
    return bytes(out)


def line_mode(fd):
    """Line mode with no echo, no signals and no translation of CR or of
    the output; Backspace (DEL) erases a character, Ctrl+D ends the input."""
    attributes = termios.tcgetattr(fd)
    attributes[0] = IUTF8  # input: nothing translated
    attributes[1] = 0  # output: bytes as written
    attributes[3] = termios.ICANON  # line mode; no echo, no signals
    attributes[6][termios.VERASE] = 0x7F
    attributes[6][termios.VEOF] = 0x04
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


def requests(trace):
    """The standard streams' requests in order: (fd, bytes)."""
    for name, fd, data, result in REQUEST.findall(trace):
        fd, data = int(fd), bytes.fromhex(data.replace(b"\\x", b"").decode())
        if int(result) >= 0 and ((name == b"read" and fd == 0) or (name == b"write" and fd in (1, 2))):
            yield fd, data


def screen(shown):
    """The rows of a terminal of COLUMNS columns after `shown`."""
    rows, row, column = [[]], 0, 0
    for character in shown.decode("utf-8", errors="replace"):
        if character == "\r":
            column = 0
        elif character == "\n":
            row += 1
        elif character == "\b":
            column = max(column - 1, 0)
        else:
            if column == COLUMNS:
                row, column = row + 1, 0
            while len(rows) <= row:
                rows.append([])
            line = rows[row]
            line.extend(" " * (column + 1 - len(line)))
            line[column] = character
            column += 1
        while len(rows) <= row:
            rows.append([])
    texts = ["".join(line).rstrip() for line in rows]
    while texts and not texts[-1]:
        texts.pop()
    return texts


def main():
    program, locale, keys = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
    environment = {name: value for name, value in os.environ.items() if not name.startswith("LC_") and name != "LANG"}
    environment["LC_ALL"] = locale
    master, slave = pty.openpty()
    line_mode(slave)
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        process = subprocess.Popen(
            ["strace", "-qq", "-xx", "-s", "65536", "-e", "trace=read,write", "-e", "signal=none", "-o", trace.name,
             program], stdin=slave, stdout=slave, stderr=slave, env=environment)
        os.close(slave)
        os.write(master, typed_bytes(keys))
        while True:  # what the terminal shows is rebuilt from the trace
            try:
                if not os.read(master, 65536):
                    break
            except OSError:  # EIO: the program has ended
                break
        status = process.wait(timeout=60)
        os.close(master)
        shown = b"".join(data for _, data in requests(open(trace.name, "rb").read()))
    json.dump({"rows": screen(shown), "status": status}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
