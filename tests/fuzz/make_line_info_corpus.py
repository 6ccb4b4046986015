"""Packs the debugging sections of ELF files or WebAssembly modules into
inputs of the line-information fuzz target: each section as a 32-bit length
and its bytes, then addresses inside the ranges of the address-range index.
The seed of a module (32-bit addresses) is committed under
seeds/line_info_fuzz/, since the fuzz build makes none.

Usage: make_line_info_corpus.py OUTPUT_DIRECTORY FILE...
"""
import os
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from wasm_module import custom_sections  # noqa: E402

# In the order of debug_section_names (console/line_info/debug_sections.hpp).
SECTIONS = [".debug_info", ".debug_abbrev", ".debug_line", ".debug_aranges", ".debug_str", ".debug_line_str",
            ".debug_ranges", ".debug_rnglists", ".debug_addr", ".debug_str_offsets"]


def sections(data):
    if data.startswith(b"\0asm"):
        return custom_sections(data)
    table, = struct.unpack_from("<Q", data, 0x28)
    entry_size, count, names_index = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, table + i * entry_size) for i in range(count)]
    names_offset = headers[names_index][4]
    found = {}
    for name, _, _, _, offset, size in headers:
        end = data.index(b"\0", names_offset + name)
        found.setdefault(data[names_offset + name:end].decode(), data[offset:offset + size])
    return found


def addresses(aranges):
    """A few addresses from the first set of the address-range index (32-bit or
    64-bit DWARF, addresses of 4 or 8 bytes)."""
    picked = []
    if len(aranges) < 16:
        return picked
    header = 24 if struct.unpack_from("<I", aranges, 0)[0] == 0xFFFFFFFF else 12
    size = aranges[header - 2]
    tuple_format = "<II" if size == 4 else "<QQ"
    at = (header + 2 * size - 1) // (2 * size) * 2 * size  # the tuples start at a multiple of twice the address size
    while at + 2 * size <= len(aranges) and len(picked) < 8:
        start, length = struct.unpack_from(tuple_format, aranges, at)
        if start == 0 and length == 0:
            break
        picked += [(start + 1) % 2**64, (start + length // 2) % 2**64, (start + length) % 2**64]
        at += 2 * size
    return picked[:8]


def main(output, *files):
    os.makedirs(output, exist_ok=True)
    for path in files:
        with open(path, "rb") as file:
            found = sections(file.read())
        packed = b"".join(struct.pack("<I", len(found.get(name, b""))) + found.get(name, b"") for name in SECTIONS)
        packed += b"".join(struct.pack("<Q", address) for address in addresses(found.get(".debug_aranges", b"")))
        with open(os.path.join(output, os.path.basename(path)), "wb") as out:
            out.write(packed)


if __name__ == "__main__":
    main(*sys.argv[1:])
