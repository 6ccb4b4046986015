"""The headers of the reports, written once for every test that reads one:
the exit report and the hardware-fault report ("Runtime error <code> at
$<address>") and the exception report ("An unhandled exception occurred at
$<address>:"). The patterns are regular expressions over bytes; by default
they capture the code and the address."""

import re

ADDRESS = rb"[0-9A-F]{16}"
ERROR_HEADER = b"Runtime error "
AT = b" at $"
EXCEPTION_HEADER = b"An unhandled exception occurred at $"


def _code(code):
    return str(code).encode() if isinstance(code, int) else code


def error_header(code):
    """The start of the report of run-time error `code`, up to its address."""
    return ERROR_HEADER + _code(code) + AT


def error_header_pattern(code=rb"(\d+)", address=rb"(" + ADDRESS + rb")"):
    """The first line of that report without its line end; `code` a number
    or a pattern."""
    return re.escape(ERROR_HEADER) + _code(code) + re.escape(AT) + address


def exception_header_pattern(address=rb"(" + ADDRESS + rb")"):
    """The first line of the exception report without its line end."""
    return re.escape(EXCEPTION_HEADER) + address + rb":"


# Either header, the code of an error report captured.
ANY_HEADER = re.escape(ERROR_HEADER) + rb"(\d+) |" + re.escape(EXCEPTION_HEADER)
