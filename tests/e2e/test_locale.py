"""ashgrove's decimal separator under real locales: the locale's own, where
it is one character that the system ANSI code page holds as one byte, else
"."."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import WEBASSEMBLY, WINDOWS, ProgramTestCase, run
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
    # The character-type category names the code page: Latin-1 lacks U+066B.
    ({"LANG": "C", "LC_NUMERIC": "ps_AF.UTF-8", "LC_CTYPE": "fr_FR.ISO-8859-1"}, b".", None),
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
        installed = set() if WINDOWS else installed_locales()
        for variables, on_linux, under_wine in LOCALES:
            with self.subTest(variables=variables):
                separator = under_wine if WINDOWS else on_linux
                if separator is None:
                    continue
                missing = [name for name in variables.values() if normalised(name) not in installed | {"C"}]
                if missing and not WINDOWS:
                    self.skipTest(f"needs the locales {missing} (localedef)")
                env = {key: value for key, value in os.environ.items() if key not in VARIABLES}
                env.update(variables)
                for n in (19, 170, 18):
                    got = run("ashgrove", f"{n}\r\n\r\n".encode(), env=env)
                    line = factorial_line(n).encode().replace(b".", separator)
                    self.assertEqual(got.stdout, b"n = " + line + b"\r\n", n)
                    self.assertEqual(got.status, 0)


# A locale of our own with the decimal-point item given (as the C library's
# locale compiler spells characters), built in the character set `charmap`.
HAND_MADE_LOCALE = """LC_CTYPE
copy "POSIX"
END LC_CTYPE
LC_NUMERIC
decimal_point "{decimal_point}"
thousands_sep ""
grouping -1
END LC_NUMERIC
"""

# The locale compiler's character set, the decimal point, then the byte that
# ashgrove prints for it: each DOS table (a locale records the charmap's name,
# IBM866 even when CP866 was asked for), and two other tables.
SINGLE_BYTE_LOCALES = [
    ("IBM437", "<U00A2>", b"\x9b"),  # the cent sign; IBM850 holds it elsewhere
    ("IBM850", "<U00C1>", b"\xb5"),  # A with acute accent; IBM437 lacks it
    ("IBM866", "<U0410>", b"\x80"),  # Cyrillic capital A
    ("CP866", "<U0410>", b"\x80"),  # the same set asked for by its code-page name
    ("KOI8-R", "<U0410>", b"\xe1"),
    ("ISO-8859-5", "<U0410>", b"\xb0"),
]


@unittest.skipIf(WINDOWS, "Windows locales come from the system's own data")
@unittest.skipIf(WEBASSEMBLY, "the host reads locales from the engine's Intl, not from the C library's files")
class HandMadeLocaleTest(ProgramTestCase):
    def setUp(self):
        if shutil.which("localedef") is None:
            self.skipTest("needs localedef")
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def ashgrove_19(self, decimal_point, charmap):
        """ashgrove's line for 19 under a locale built with `decimal_point`."""
        # A name without a character set: the C library then takes the locale
        # as built, where a set named in the name must match the one the
        # locale records through the aliases of its own conversion modules
        # (which an emulated program of another processor does not have).
        source, name = os.path.join(self.scratch, "source"), "xx" + charmap.replace("-", "").lower()
        with open(source, "w") as file:
            file.write(HAND_MADE_LOCALE.format(decimal_point=decimal_point))
        subprocess.run(["localedef", "-c", "-i", source, "-f", charmap, os.path.join(self.scratch, name)],
                       capture_output=True)
        if not os.path.exists(os.path.join(self.scratch, name, "LC_NUMERIC")):
            self.skipTest(f"localedef wrote no locale in {charmap}")
        env = {key: value for key, value in os.environ.items() if key not in VARIABLES}
        env.update(LOCPATH=self.scratch, LC_ALL=name)
        got = run("ashgrove", b"19\r\n\r\n", env=env)
        self.assertEqual(got.status, 0)
        return got.stdout

    # The C library's locale compiler refuses an empty item but writes it all
    # the same when forced.
    def test_empty_decimal_point_item_gives_a_point(self):
        self.assertEqual(self.ashgrove_19("", "UTF-8"), b"n = Factoriel = 1.21645100408832E17\r\n")

    def test_decimal_point_of_each_single_byte_table(self):
        for charmap, decimal_point, byte in SINGLE_BYTE_LOCALES:
            with self.subTest(charmap=charmap):
                self.assertEqual(self.ashgrove_19(decimal_point, charmap),
                                 b"n = Factoriel = 1" + byte + b"21645100408832E17\r\n")


if __name__ == "__main__":
    unittest.main()
