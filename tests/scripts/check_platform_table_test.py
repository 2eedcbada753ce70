#!/usr/bin/env python3
"""check_platform_table.py on small repositories of its own."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parent / "check_platform_table.py"

TABLE = "# platform\n\n## What stands for what\n\n| header | Windows service | Linux implementation |\n|---|---|---|\n"
LATER = "\n## Porting\n\n| [`c.h`](c.h) | x | [c.cpp](linux/c.cpp) |\n"

# Files of the repository (under platform/) and the lines the checker must print.
CASES = {
    "every header with a row that links its implementation": (
        {"a.h": "", "b.h": "", "linux/a.cpp": "",
         "README.md": TABLE + "| [`a.h`](a.h) | A | `linux/` [a.cpp](linux/a.cpp) |\n| [`b.h`](b.h) | B | header only |\n"},
        [],
    ),
    "a header without a row, and a row of another table does not count": (
        {"a.h": "", "c.h": "", "linux/c.cpp": "", "README.md": TABLE + "| [`a.h`](a.h) | A | header only |\n" + LATER},
        ["platform/c.h: no row in platform/README.md"],
    ),
    "a row for no header, one that links nothing and one whose file is gone": (
        {"a.h": "", "b.h": "",
         "README.md": TABLE + "| [`a.h`](a.h) | A | the C library |\n| [`b.h`](b.h) | B | [b.cpp](linux/b.cpp) |\n"
                      "| [`gone.h`](gone.h) | G | header only |\n"},
        ["platform/README.md: a row for gone.h, which is no header of platform/",
         "platform/README.md: the row of a.h links no Linux implementation",
         "platform/README.md: the row of b.h links linux/b.cpp, which is missing"],
    ),
}


class PlatformTable(unittest.TestCase):
    def test_cases(self):
        for name, (files, expected) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    file = Path(root) / "platform" / path
                    file.parent.mkdir(parents=True, exist_ok=True)
                    file.write_text(text, encoding="utf-8")
                run = subprocess.run([sys.executable, str(CHECKER), "--root", root], capture_output=True, text=True)
                self.assertEqual(run.stdout.splitlines(), expected)
                self.assertEqual(run.returncode, 1 if expected else 0)


if __name__ == "__main__":
    unittest.main()
