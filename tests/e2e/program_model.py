"""A model of the programs over a given standard input: what each writes, how it
ends, and which statement makes each read request and each write call.

Statements are (source text, occurrence) pairs: the occurrence-th line of the
program's source (0 the first, -1 the last) that holds the text.
"""

from program_table import EXCEPTION_PROGRAMS

INT32_MIN, INT32_MAX = -(2 ** 31), 2 ** 31 - 1
MALFORMED, RANGE_CHECK, FLOAT_OVERFLOW = 106, 201, 205
MAX_TOKEN = 255
EXCEPTION_STATUS = 217

READ_N = ("read_integer(standard_input(), N); check();", 0)
READ_M = ("read_integer(standard_input(), M); check();", 0)
SKIP = "skip_line(standard_input()); check();"
END_WRITE = "end_write(standard_output()); check();"
END_WRITE_LINE = "end_write_line(standard_output()); check();"
NOT_NEGATIVE = ("check_range(N >= 0); check();", 0)
PRODUCT = ("F = static_cast<double>(I) * F;", 0)


def exit_status(code):
    """The exit status of a run that ends with run-time error `code`: 8 bits
    hold it, and a code that does not fit ends the process with 255."""
    return code if code <= 255 else 255


def run_status(program, code):
    """The exit status of a run of `program` that ends with `code` (0: none)."""
    if code and program in EXCEPTION_PROGRAMS:
        return EXCEPTION_STATUS
    return exit_status(code)


def convert(token):
    """The number conversion of a token (bytes); None when malformed."""
    at, negative = 0, False
    if token[:1] in (b"-", b"+"):
        negative, at = token[:1] == b"-", 1
    base = 10
    if token[at:at + 1] in (b"$", b"x", b"X"):
        base, at = 16, at + 1
    elif token[at:at + 1] == b"%":
        base, at = 2, at + 1
    elif token[at:at + 1] == b"&":
        base, at = 8, at + 1
    elif token[at:at + 1] == b"0" and token[at + 1:at + 2] in (b"x", b"X"):
        base, at = 16, at + 2
    digits = token[at:]
    if not digits:
        return None
    magnitude = 0
    for byte in digits:
        digit = int(chr(byte), 16) if chr(byte) in "0123456789abcdefABCDEF" else 99
        if digit >= base:
            return None
        magnitude = magnitude * base + digit
    limit = 2 ** 64 - 1 if base != 10 else 2 ** 63 if negative else 2 ** 63 - 1
    if magnitude > limit:
        return None
    value = (-magnitude if negative else magnitude) % 2 ** 64
    return value - 2 ** 64 if value >= 2 ** 63 else value


class Event:
    """One read request (`data`: the bytes it delivers) or one write call on
    standard output (`data`: its bytes), and the statement that makes it."""

    def __init__(self, kind, statement, data):
        self.kind, self.statement, self.data = kind, statement, data


class Reader:
    """The standard input stream over `data`, read in requests that deliver at
    most `chunk` bytes; each request is added to `events`. `failure`, a
    (request number, code) pair, makes that request fail with that pending
    error code; requests are numbered from 1 among the events."""

    def __init__(self, data, chunk=256, events=None, failure=None):
        self.data, self.chunk = data, min(chunk, 256)
        self.events = [] if events is None else events
        self.failure = failure
        self.delivered = 0
        self.buffer, self.position = b"", 0
        self.statement = None
        self.pending = 0  # the pending error code of a failed request

    def refill(self):
        if self.failure and self.failure[0] == len(self.events) + 1:
            self.buffer, self.pending = b"", self.failure[1]
        else:
            self.buffer = self.data[self.delivered:self.delivered + self.chunk]
        self.delivered += len(self.buffer)
        self.position = 0
        self.events.append(Event("read", self.statement, self.buffer))

    def empty(self):
        return self.position >= len(self.buffer)

    def byte(self):
        return self.buffer[self.position]

    def consume(self):
        self.position += 1
        if self.empty():
            self.refill()

    def read_integer(self):
        """(value, pending code)."""
        if self.empty():
            self.refill()
        while not self.empty() and self.byte() <= 32 and self.byte() != 26:
            self.consume()
        if self.empty() or self.byte() == 26:
            return 0, self.pending
        token = b""
        while True:
            token += bytes([self.byte()])
            self.consume()
            if len(token) == MAX_TOKEN or self.empty() or self.byte() <= 32:
                break
        if len(token) == MAX_TOKEN and not self.empty() and self.byte() > 32:
            return 0, MALFORMED
        value = convert(token)  # a malformed token's 106 replaces a failed request's code
        return (0, MALFORMED) if value is None else (value, self.pending)

    def skip_line(self):
        if self.empty():
            self.refill()
        if self.empty() or self.byte() == 26:
            return
        while True:
            byte = self.byte()
            self.position += 1
            if byte == 10:
                return
            if self.empty():
                self.refill()
                if self.empty():
                    return
            if self.byte() == 26:
                return
            if byte == 13:
                if self.byte() == 10:
                    self.position += 1
                return


class Session:
    """What one run does: its read requests and write calls in order, the
    run-time error code (0 for a normal end) and the statement whose check
    raised it."""

    def __init__(self, data, chunk, failure=None):
        self.events = []
        self.reader = Reader(data, chunk, self.events, failure)
        self.code, self.error_statement = 0, None
        self.fault = False  # the error is a hardware fault in the statement, not a failed check
        self.values = []  # the values read, in order

    def fail(self, code, statement, fault=False):
        self.code, self.error_statement, self.fault = code, statement, fault

    def write(self, text, statement):
        self.events.append(Event("write", statement, text.encode()))

    def read(self, statement):
        """The value read into a 32-bit variable, or None when the run ends."""
        self.reader.statement = statement
        value, code = self.reader.read_integer()
        if code == 0 and not INT32_MIN <= value <= INT32_MAX:
            code = RANGE_CHECK
        if code:
            self.fail(code, statement)
            return None
        self.values.append(value)
        return value

    def skip(self, occurrence):
        """Whether the run goes on."""
        self.reader.statement = (SKIP, occurrence)
        self.reader.skip_line()
        if self.reader.pending:
            self.fail(self.reader.pending, self.reader.statement)
        return not self.code

    @property
    def stdout(self):
        return b"".join(event.data for event in self.events if event.kind == "write")


def smallest_divisor(n):
    """The first of 2 .. n - 1 that divides n, or None."""
    divisor = 2
    while divisor * divisor <= n:
        if n % divisor == 0:
            return divisor
        divisor += 1
    return None


def prime_loop_length(n):
    """Candidate divisors the prime programs try for n."""
    if n < 3:
        return 0
    divisor = smallest_divisor(n)
    return divisor - 1 if divisor else n - 2


def prime_test(data, chunk=256, longest_listing=None, failure=None):
    """birchfold and cedarvale, which behave alike."""
    session = Session(data, chunk, failure)
    session.write("n = ", (END_WRITE, 0))
    n = session.read(READ_N)
    if n is None:
        return session
    if not session.skip(0):
        return session
    prime = n >= 2 and smallest_divisor(n) is None
    session.write(f"{n} {'est premier' if prime else 'n' + chr(39) + 'est pas premier'}\r\n", (END_WRITE_LINE, 0))
    session.skip(1)
    return session


def multiples_loop_length(n, m):
    return n - m if n > m and m != 0 else 0


class TooLong(Exception):
    pass


def multiples(data, chunk=256, longest_listing=None, failure=None):
    """dunmere; raises TooLong when it would list more than `longest_listing` multiples."""
    session = Session(data, chunk, failure)
    session.write("Entrer n = ", (END_WRITE, 0))
    n = session.read(READ_N)
    if n is None:
        return session
    if not session.skip(0):
        return session
    session.write("Entrer m = ", (END_WRITE, 1))
    m = session.read(READ_M)
    if m is None:
        return session
    if not session.skip(1):
        return session
    if n > m:
        total, found = 0, False
        if m != 0:
            listing = range((m + 1) + (-(m + 1)) % abs(m), n + 1, abs(m))
            if longest_listing is not None and len(listing) > longest_listing:
                raise TooLong
            for i in listing:
                session.write(f"{i} est un mutiple de {m}\r\n", (END_WRITE_LINE, 0))
                total, found = total + i, True
        if found:
            session.write(f"Somme des valeurs multiples de {m} = {total}\r\n", (END_WRITE_LINE, 1))
        else:
            session.write(f"Aucune valeur divisible par {m} n'a ete identifiee entre {m + 1} et {n}\r\n",
                          (END_WRITE_LINE, 2))
    else:
        session.write("Saisies incorrectes, n > m demandé\r\n", (END_WRITE_LINE, 3))
    session.skip(2)
    return session


def factorial_product(n):
    """The binary64 product 1 * 2 * ... * n in the program's order; None once it overflows."""
    product = 1.0
    for factor in range(1, n + 1):
        product = factor * product
        if product == float("inf"):
            return None
    return product


def factorial_text(product, decimal_separator="."):
    """A factorial under the pattern "0": the whole number below 10^17, else
    15 significant digits in exponent form without trailing zeros."""
    if product < 1e17:
        return str(int(product))
    mantissa, exponent = f"{product:.14E}".split("E")
    mantissa = mantissa.rstrip("0").rstrip(".").replace(".", decimal_separator)
    return f"{mantissa}E{int(exponent)}"


def factorial_line(n, decimal_separator="."):
    return f"Factoriel = {factorial_text(factorial_product(n), decimal_separator)}"


def factorial(data, chunk=256, longest_listing=None, failure=None):
    """ashgrove under a locale whose decimal separator is "."."""
    session = Session(data, chunk, failure)
    session.write("n = ", (END_WRITE, 0))
    n = session.read(READ_N)
    if n is None:
        return session
    if not session.skip(0):
        return session
    if n < 0:
        session.fail(RANGE_CHECK, NOT_NEGATIVE)
        return session
    if factorial_product(min(n, 171)) is None:
        session.fail(FLOAT_OVERFLOW, PRODUCT, fault=True)
        return session
    session.write(factorial_line(n) + "\r\n", (END_WRITE_LINE, 0))
    session.skip(1)
    return session


def loop_length(program, session):
    """How many candidates the program's loop tries in a normal run."""
    if program == "ashgrove":
        return session.values[0]
    if program == "dunmere":
        return multiples_loop_length(*session.values)
    return prime_loop_length(session.values[0])


# What each program of the table does: its model over a standard input, the
# prompt it shows first, sessions that reach each way its run ends (the
# failing-request tests run them), and a draw of a random session (the
# comparison across processors).
MODELS = {"ashgrove": factorial, "birchfold": prime_test, "cedarvale": prime_test, "dunmere": multiples}
PROMPTS = {"ashgrove": b"n = ", "birchfold": b"n = ", "cedarvale": b"n = ", "dunmere": b"Entrer n = "}
PRIME_SESSIONS = [b"9\r\n\r\n", b"7\r\n\r\n", b"1\r\n\r\n", b"10 3\n\n"]
SESSIONS = {
    # A whole number, the exponent form, the overflowing product, a negative N.
    "ashgrove": [b"5\r\n\r\n", b"19\r\n\r\n", b"171\r\n\r\n", b"-3\r\n\r\n"],
    "birchfold": PRIME_SESSIONS,
    "cedarvale": PRIME_SESSIONS,
    "dunmere": [b"20\r\n6\r\n\r\n", b"9\r\n5\r\n\r\n", b"3\r\n8\r\n\r\n", b"5\r0\r\r"],
}


def draw_prime_session(draw):
    n = draw.choice([draw.randint(-10, 100), draw.randint(0, 1 << 20), draw.randint(INT32_MIN, INT32_MAX)])
    return f"{n}\r\n\r\n"


DRAWS = {
    "ashgrove": lambda draw: f"{draw.choice([draw.randint(-5, 200), draw.randint(0, 25)])}\r\n\r\n",
    "birchfold": draw_prime_session,
    "cedarvale": draw_prime_session,
    "dunmere": lambda draw: f"{draw.randint(-50, 400)}\r\n{draw.randint(-20, 60)}\r\n\r\n",
}
