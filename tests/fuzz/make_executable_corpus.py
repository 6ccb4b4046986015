"""Seeds of the executable-file fuzz target: each ELF file as it is, a PE
file that holds the same debugging sections, named through its string table
as the PE linker names them, and a WebAssembly module that holds them as
custom sections.

Usage: make_executable_corpus.py OUTPUT_DIRECTORY ELF_FILE...
"""
import os
import shutil
import struct
import sys

from make_line_info_corpus import SECTIONS, sections

FILE_ALIGNMENT = 512
IMAGE_BASE = 0x140000000


def aligned(value):
    return (value + FILE_ALIGNMENT - 1) // FILE_ALIGNMENT * FILE_ALIGNMENT


def pe_file(found):
    """A PE32+ file with a code section and the debugging sections of `found`."""
    parts = [(b".text", b"\xc3" * 16)] + [(name.encode(), found[name]) for name in SECTIONS if name in found]
    optional = struct.pack("<HBBIIIIIQ", 0x20B, 0, 0, 0, 0, 0, 0x1000, 0x1000, IMAGE_BASE).ljust(240, b"\0")
    table_at = 64 + 24 + len(optional)
    strings = b""
    headers = b""
    at = aligned(table_at + 40 * len(parts))
    body = b""
    for name, data in parts:
        if len(name) > 8:
            field = b"/%d" % (4 + len(strings))
            strings += name + b"\0"
        else:
            field = name
        headers += struct.pack("<8sIIIIIIHHI", field, len(data), 0, aligned(len(data)), at + len(body), 0, 0, 0, 0, 0)
        body += data.ljust(aligned(len(data)), b"\0")
    symbols = at + len(body)
    dos = b"MZ".ljust(0x3C, b"\0") + struct.pack("<I", 64)
    header = b"PE\0\0" + struct.pack("<HHIIIHH", 0x8664, len(parts), 0, symbols, 0, len(optional), 0x22)
    head = (dos + header + optional + headers).ljust(at, b"\0")
    return head + body + struct.pack("<I", 4 + len(strings)) + strings


def leb128(value):
    """An unsigned LEB128."""
    out = b""
    while True:
        low, value = value & 0x7F, value >> 7
        out += bytes([low | (0x80 if value else 0)])
        if not value:
            return out


def wasm_module(found):
    """A WebAssembly module with a type, a function and a code section, then the
    debugging sections of `found` as custom sections, as wasm-ld writes them."""
    def section(identifier, contents):
        return bytes([identifier]) + leb128(len(contents)) + contents

    types = section(1, b"\x01\x60\x00\x00")  # one type: no parameters, no results
    functions = section(3, b"\x01\x00")
    code = section(10, b"\x01\x02\x00\x0b")  # one body: no locals, end
    custom = b"".join(section(0, leb128(len(name)) + name.encode() + found[name]) for name in SECTIONS if name in found)
    return b"\0asm\1\0\0\0" + types + functions + code + custom


def main(output, *files):
    os.makedirs(output, exist_ok=True)
    for path in files:
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(output, name))
        with open(path, "rb") as file:
            found = sections(file.read())
        with open(os.path.join(output, name + ".exe"), "wb") as out:
            out.write(pe_file(found))
        with open(os.path.join(output, name + ".wasm"), "wb") as out:
            out.write(wasm_module(found))


if __name__ == "__main__":
    main(*sys.argv[1:])
