"""What the programs link of the C++ run-time's exception support (the
throw, its exception objects and the personality that unwinds through
frames): only a program whose run-time errors become exceptions has it; the
others raise straight to their report, and neither define nor name any of
it (the sanitizer builds take the C++ run-time from its shared library).
Under WASI, whose C++ run-time has no exception support, no program has it:
each raises straight to its report."""
import subprocess
import unittest

from harness import PROGRAM_DIR, WEBASSEMBLY, ProgramTestCase, binutil
from program_table import ENTRIES
from wasm_module import custom_sections, leb128

THROW = ("__cxa_allocate_exception", "__cxa_throw")
PERSONALITIES = ("__gxx_personality_v0", "__gxx_personality_seh0")  # the ELF and the Windows one
# The process entry, as the listing names it (clang renames a WebAssembly
# main routine without arguments).
ENTRY = "__original_main" if WEBASSEMBLY else "main"


def module_names(data):
    """The names of a WebAssembly module's functions, defined or imported: its
    name section's function names (the module has no symbol table)."""
    names, section = set(), custom_sections(data).get("name", b"")
    at = 0
    while at < len(section):
        subsection, (size, at) = section[at], leb128(section, at + 1)
        if subsection == 1:
            count, entry = leb128(section, at)
            for _ in range(count):
                _, entry = leb128(section, entry)
                length, entry = leb128(section, entry)
                names.add(section[entry:entry + length].decode())
                entry += length
        at += size
    return names


def symbols(file):
    """The symbols a program's file defines or names, without their versions."""
    if WEBASSEMBLY:
        return module_names((PROGRAM_DIR / file).read_bytes())
    listing = subprocess.run([binutil("nm"), str(PROGRAM_DIR / file)],
                             capture_output=True, text=True, check=True).stdout
    return {line.split()[-1].split("@")[0] for line in listing.splitlines() if line.strip()}


class LinkedSupportTests(ProgramTestCase):
    def test_only_the_exception_programs_link_the_exception_support(self):
        for program in ENTRIES:
            with self.subTest(program=program["name"]):
                named = symbols(program["file"])
                self.assertIn(ENTRY, named)  # the listing holds the program's own symbols
                linked = sorted(named.intersection(THROW + PERSONALITIES))
                if program["exceptions"] and not WEBASSEMBLY:
                    self.assertTrue(set(THROW) <= named and named.intersection(PERSONALITIES), linked)
                else:
                    self.assertEqual(linked, [])


if __name__ == "__main__":
    unittest.main()
