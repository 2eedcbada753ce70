#!/usr/bin/env python3
"""check_markdown_links.py run on small repositories of its own: what it takes for broken and what not."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parent / "check_markdown_links.py"

# Every case is a repository (file -> text; a name ending in "/" is a folder) and the lines the
# checker must print for it, in order; no lines means the check passes.
CASES = {
    "links to a file, a folder and a heading resolve": (
        {
            "README.md": "See [the tool](tools/README.md#usage), [its folder](tools/) and [below](#more).\n\n## More\n",
            "tools/README.md": "# Tool\n\n## Usage\n\nBack [up](../README.md).\n",
        },
        [],
    ),
    "a link to a missing file": (
        {"README.md": "Intro.\n\nSee [it](docs/missing.md).\n"},
        ["README.md:3: broken link 'docs/missing.md'"],
    ),
    "a link to a missing heading, here and in another file": (
        {
            "README.md": "# Top\n\n[a](#nowhere) and [b](docs/a.md#gone)\n",
            "docs/a.md": "# A\n",
        },
        ["README.md:3: no heading for '#nowhere' in 'README.md'", "README.md:3: no heading for '#gone' in 'docs/a.md'"],
    ),
    "anchors as headings make them: markup dropped, duplicates numbered": (
        {"README.md": "## Names beside `<windows.h>`\n\n## Notes\n\n## Notes\n\n"
                      "[x](#names-beside-windowsh) [y](#notes-1) [z](#notes-2)\n"},
        ["README.md:7: no heading for '#notes-2' in 'README.md'"],
    ),
    "addresses, code blocks and code spans are not links, and a code block has no headings": (
        {"README.md": "[web](https://example.com/x) [mail](mailto:a@b.c) `[no](gone.md)`\n\n"
                      "```sh\n[no](gone.md) `gone/file.cpp`\n```\n\n~~~\n## Fake\n[no](gone.md)\n~~~\n\n[f](#fake)\n"},
        ["README.md:12: no heading for '#fake' in 'README.md'"],
    ),
    "a link with a title and in angle brackets, and a reference definition": (
        {
            "README.md": "[a](<docs/a b.md> \"title\") [b](docs/gone.md \"title\")\n\n[c]: docs/none.md\n",
            "docs/a b.md": "x\n",
        },
        ["README.md:1: broken link 'docs/gone.md'", "README.md:3: broken link 'docs/none.md'"],
    ),
    "a link that leaves the repository": (
        {"README.md": "[up](../outside.md) [gone](../gone.md)\n", "../outside.md": "x\n"},
        ["README.md:1: link '../outside.md' leaves the repository", "README.md:1: broken link '../gone.md'"],
    ),
    "backticked paths resolve against the file's folder and the root": (
        {
            "ui/README.md": "In `core/window.cpp`, beside `ui/core/` and `app/main.cpp`; gone: `core/old.cpp`.\n",
            "ui/core/window.cpp": "",
            "app/main.cpp": "",
        },
        ["ui/README.md:1: no such file or folder 'core/old.cpp'"],
    ),
    "a folder named earlier in a row, an item or a paragraph is a base for the rest of it": (
        {
            "README.md": "| `app/` | the flow (`flow/`) |\n| `tools/` | not `flow/` |\n\n"
                         "- `app/` holds\n  `flow/main.cpp`\n- but not `flow/`\n",
            "app/flow/main.cpp": "",
            "tools/": None,
        },
        ["README.md:2: no such file or folder 'flow/'", "README.md:6: no such file or folder 'flow/'"],
    ),
    "a folder that exists beside the file and at the root is a base in both places": (
        {
            "bench/README.md": "The layout that `skin/` holds in `xmls/main.xml`, the bench in `skin/main.cpp`.\n",
            "bench/skin/main.cpp": "",
            "skin/xmls/main.xml": "",
        },
        [],
    ),
    "a trailing slash must name a folder": (
        {"README.md": "`app/main.cpp/`\n", "app/main.cpp": ""},
        ["README.md:1: no such file or folder 'app/main.cpp/'"],
    ),
    "what cannot be a repository path is left alone": (
        {"README.md": "`/proc/self/exe` `$XDG_DATA_HOME/vesk.db` `~/.config/a.ini` `<release>/release.txt` "
                      "`build/setup.log` `platform/*.h` `std::string` `a/b` `Software\\Lorvane\\Vesk` "
                      "`http://host/x.xml`\n"},
        [],
    ),
}


def make_repository(root, files):
    for name, text in files.items():
        path = root / name
        if text is None:
            path.mkdir(parents=True, exist_ok=True)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")


def run_checker(root, *files):
    result = subprocess.run([sys.executable, str(CHECKER), "--root", str(root), *files], capture_output=True,
                            text=True, timeout=60)
    return result.returncode, result.stdout.splitlines()


class CheckMarkdownLinks(unittest.TestCase):
    def test_cases(self):
        for name, (files, expected) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                # The repository sits one level down, so that a link may try to leave it.
                root = Path(directory) / "repository"
                make_repository(root, files)
                code, lines = run_checker(root)
                self.assertEqual(lines[:-1], expected)
                self.assertRegex(lines[-1], rf"^\d+ files, \d+ links, \d+ paths, {len(expected)} broken$")
                self.assertEqual(code, 1 if expected else 0)

    def test_only_the_documents_of_the_project_are_read_by_default(self):
        with tempfile.TemporaryDirectory() as directory:
            root = Path(directory)
            broken = "[x](gone.md)\n"
            make_repository(root, {"README.md": broken, "a/README.md": broken, "docs/b.md": broken,
                                   "notes.md": broken, "a/other.md": broken, "docs/deep/c.md": broken})
            code, lines = run_checker(root)
            self.assertEqual(code, 1)
            self.assertEqual(lines[:-1], [f"{name}:1: broken link 'gone.md'"
                                          for name in ("README.md", "a/README.md", "docs/b.md")])

    def test_files_named_on_the_command_line(self):
        with tempfile.TemporaryDirectory() as directory:
            root = Path(directory)
            make_repository(root, {"README.md": "[x](gone.md)\n", "notes.md": "[y](README.md)\n"})
            self.assertEqual(run_checker(root, "notes.md")[0], 0)
            self.assertEqual(run_checker(root, "missing.md"), (1, ["missing.md:0: no such markdown file",
                                                                   "1 files, 0 links, 0 paths, 1 broken"]))

    def test_no_markdown_file_fails(self):
        with tempfile.TemporaryDirectory() as directory:
            root = Path(directory)
            self.assertEqual(run_checker(root)[0], 2)
            make_repository(root, {"README.md": "No links, no paths.\n"})
            self.assertEqual(run_checker(root), (0, ["1 files, 0 links, 0 paths, 0 broken"]))


if __name__ == "__main__":
    unittest.main()
