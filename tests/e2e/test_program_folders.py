"""A program reads its own line information wherever it lies: in a folder
whose name the system ANSI code page lacks (under Wine, set by the locale),
and in one whose path is longer than the classic limit of 260."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import PROGRAM_DIR, RUNNER, SUFFIX, TIMEOUT, WINDOWS, ProgramTestCase
from test_locale import VARIABLES, installed_locales, normalised

READ_N = "read_integer(standard_input(), N); check();"

FOLDERS = ["Проверка", "中文目录", "Données", os.path.join(*["dossier de quarante caractères, à peu près"] * 8)]
# Under Wine the locale sets the ANSI code page (fr_FR: 1252, ru_RU: 1251),
# and only a UTF-8 one lets Wine read the folders' names at all. On Linux the
# program never reads its folder's name: the locale the tests share serves.
LOCALES = ["fr_FR.UTF-8", "ru_RU.UTF-8"] if WINDOWS else [None]


class ProgramFolderTest(ProgramTestCase):
    def test_line_information_from_any_folder(self):
        missing = [name for name in LOCALES if name is not None and normalised(name) not in installed_locales()]
        if missing:
            self.skipTest(f"needs the locales {missing} (localedef)")
        with tempfile.TemporaryDirectory() as scratch:
            for locale in LOCALES:
                env = {key: value for key, value in os.environ.items() if key not in VARIABLES}
                env["LC_ALL"] = locale or os.environ.get("LC_ALL", "C")
                for folder in FOLDERS:
                    with self.subTest(locale=locale, folder=folder[:20]):
                        place = os.path.join(scratch, folder)
                        os.makedirs(place, exist_ok=True)
                        program = os.path.join(place, "birchfold" + SUFFIX)
                        shutil.copy(PROGRAM_DIR / ("birchfold" + SUFFIX), program)
                        got = subprocess.run(RUNNER + [program], input=b"abc\r\n", capture_output=True, env=env,
                                             cwd=scratch, timeout=TIMEOUT)
                        self.assert_exit_report(got.stderr, 106, "birchfold", READ_N)
                        self.assertEqual(got.returncode, 106)


if __name__ == "__main__":
    unittest.main()
