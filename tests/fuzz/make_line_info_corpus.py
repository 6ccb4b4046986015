"""Packs the debugging sections of ELF files into inputs of the line-information
fuzz target: each section as a 32-bit length and its bytes, then addresses
inside the ranges of the address-range index.

Usage: make_line_info_corpus.py OUTPUT_DIRECTORY ELF_FILE...
"""
import os
import struct
import sys

# In the order of debug_section_names (console/line_info/debug_sections.hpp).
SECTIONS = [".debug_info", ".debug_abbrev", ".debug_line", ".debug_aranges", ".debug_str", ".debug_line_str",
            ".debug_ranges", ".debug_rnglists", ".debug_addr", ".debug_str_offsets"]


def sections(data):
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
    64-bit DWARF)."""
    picked = []
    if len(aranges) < 16:
        return picked
    header = 24 if struct.unpack_from("<I", aranges, 0)[0] == 0xFFFFFFFF else 12
    at = (header + 15) // 16 * 16  # the tuples start at a multiple of twice the address size
    while at + 16 <= len(aranges) and len(picked) < 8:
        start, length = struct.unpack_from("<QQ", aranges, at)
        if start == 0 and length == 0:
            break
        picked += [(start + 1) % 2**64, (start + length // 2) % 2**64, (start + length) % 2**64]
        at += 16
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
