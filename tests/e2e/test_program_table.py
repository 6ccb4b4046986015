"""Every program of the table (the programs CMake builds) is described
everywhere the tests and the packages need it: a model of what it does, its
first prompt, its sessions, its random draw and its manual page; and nothing
is described for a program the table lacks."""
import unittest

from harness import PROGRAM_DIR, SOURCE_ROOT, SUFFIX
from program_model import DRAWS, MODELS, PROMPTS, SESSIONS
from program_table import ENTRIES, PROGRAMS

DESCRIPTIONS = {"model": MODELS, "first prompt": PROMPTS, "sessions": SESSIONS, "random draw": DRAWS}


class ProgramTableTests(unittest.TestCase):
    def test_every_program_is_described(self):
        for entry in ENTRIES:
            program = entry["name"]
            with self.subTest(program=program):
                for what, table in DESCRIPTIONS.items():
                    self.assertIn(program, table, f"{program} has no {what} in tests/e2e/program_model.py")
                page = SOURCE_ROOT / "packaging" / "man" / f"{program}.1.in"
                self.assertTrue(page.is_file(), f"{program} has no manual page {page.relative_to(SOURCE_ROOT)}")
                self.assertTrue((SOURCE_ROOT / entry["source"]).is_file(), f"{program}: no source {entry['source']}")
                self.assertTrue((PROGRAM_DIR / (program + SUFFIX)).is_file(), f"{program} is not built")

    def test_nothing_is_described_for_a_program_the_table_lacks(self):
        for what, table in DESCRIPTIONS.items():
            with self.subTest(what=what):
                self.assertEqual(sorted(set(table) - set(PROGRAMS)), [], f"a {what} of a program not built")


if __name__ == "__main__":
    unittest.main()
