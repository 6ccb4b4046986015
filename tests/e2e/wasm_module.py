"""The parts of a WebAssembly module that the tests read: its unsigned
LEB128 numbers and its custom sections."""


def leb128(data, at):
    """The number at `at`, and where the bytes after it start."""
    value = shift = 0
    while True:
        byte = data[at]
        value, shift, at = value | (byte & 0x7F) << shift, shift + 7, at + 1
        if byte < 0x80:
            return value, at


def custom_sections(data):
    """The contents of the module's custom sections, by name (the first of a
    name that stands twice)."""
    found, at = {}, 8
    while at < len(data):
        size, contents = leb128(data, at + 1)
        if data[at] == 0:
            length, name = leb128(data, contents)
            found.setdefault(data[name:name + length].decode(), data[name + length:contents + size])
        at = contents + size
    return found
