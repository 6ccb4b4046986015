"""ashgrove's decimal separator under real locales: the first byte of the
locale's own, where that byte alone is a whole character in the system ANSI
code page, else "."."""
import os
import re
import subprocess
import unittest

from harness import RUNNER, ProgramTestCase, run
from program_model import factorial_line

# The environment's locale variables, then the decimal separator that
# ashgrove prints under them on Linux and under Wine (which has locale data of
# its own: its Pashto separators are ASCII).
LOCALES = [
    ({"LC_ALL": "C"}, b".", b"."),
    ({"LC_ALL": "C.UTF-8"}, b".", b"."),
    ({"LC_ALL": "fr_FR.UTF-8"}, b",", b","),
    ({"LC_ALL": "fr_FR.ISO-8859-1"}, b",", b","),
    ({"LC_ALL": "ps_AF.UTF-8"}, b".", b","),  # U+066B: two bytes in UTF-8
    # The character-type category names the code page: in Latin-1 the first
    # byte of U+066B in UTF-8 is a letter of its own.
    ({"LANG": "C", "LC_NUMERIC": "ps_AF.UTF-8", "LC_CTYPE": "fr_FR.ISO-8859-1"}, b"\xd9", None),
    ({"LANG": "C", "LC_NUMERIC": "ps_AF.UTF-8", "LC_CTYPE": "C.UTF-8"}, b".", None),
]
VARIABLES = ("LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LANG")


def installed_locales():
    """The system's locales, named as the C library normalises names."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return {normalised(name) for name in listed}


def normalised(name):
    language, _, character_set = name.partition(".")
    return language + ("." + re.sub("[^a-z0-9]", "", character_set.lower()) if character_set else "")


class LocaleSeparatorTest(ProgramTestCase):
    def test_decimal_separator_of_each_locale(self):
        installed = set() if RUNNER else installed_locales()
        for variables, on_linux, under_wine in LOCALES:
            with self.subTest(variables=variables):
                separator = under_wine if RUNNER else on_linux
                if separator is None:
                    continue
                missing = [name for name in variables.values() if normalised(name) not in installed | {"C"}]
                if missing and not RUNNER:
                    self.skipTest(f"needs the locales {missing} (localedef)")
                env = {key: value for key, value in os.environ.items() if key not in VARIABLES}
                env.update(variables)
                for n in (19, 170, 18):
                    got = run("ashgrove", f"{n}\r\n\r\n".encode(), env=env)
                    line = factorial_line(n).encode().replace(b".", separator)
                    self.assertEqual(got.stdout, b"n = " + line + b"\r\n", n)
                    self.assertEqual(got.status, 0)


if __name__ == "__main__":
    unittest.main()
