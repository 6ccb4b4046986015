"""What the programs link of the C++ run-time's exception support (the
throw, its exception objects and the personality that unwinds through
frames): only a program whose run-time errors become exceptions has it; the
others raise straight to their report, and neither define nor name any of
it (the sanitizer builds take the C++ run-time from its shared library)."""
import subprocess
import unittest

from harness import PROGRAM_DIR, ProgramTestCase, binutil
from program_table import ENTRIES

THROW = ("__cxa_allocate_exception", "__cxa_throw")
PERSONALITIES = ("__gxx_personality_v0", "__gxx_personality_seh0")  # the ELF and the Windows one


def symbols(file):
    """The symbols a program's file defines or names, without their versions."""
    listing = subprocess.run([binutil("nm"), str(PROGRAM_DIR / file)],
                             capture_output=True, text=True, check=True).stdout
    return {line.split()[-1].split("@")[0] for line in listing.splitlines() if line.strip()}


class LinkedSupportTests(ProgramTestCase):
    def test_only_the_exception_programs_link_the_exception_support(self):
        for program in ENTRIES:
            with self.subTest(program=program["name"]):
                named = symbols(program["file"])
                self.assertIn("main", named)  # the listing holds the program's own symbols
                linked = sorted(named.intersection(THROW + PERSONALITIES))
                if program["exceptions"]:
                    self.assertTrue(set(THROW) <= named and named.intersection(PERSONALITIES), linked)
                else:
                    self.assertEqual(linked, [])


if __name__ == "__main__":
    unittest.main()
