#!/usr/bin/env python3
"""Checks that the project's markdown names only files and folders that exist.

Checked are the relative links ([text](path), ![alt](path), [label]: path), with the heading that a
"#fragment" names in a markdown file, and every backticked token that looks like a path of the
repository: it holds a "/", ends in "/" or in a file extension, and has only the characters of our
file names. A token resolves against the markdown file's folder, the repository root, or a folder
that an earlier token of the same paragraph, list item or table row named (so a row may name
`app/` and then its `flow/`). Paths that are not the repository's are written so that they cannot
be taken for one: absolute (/proc/self/exe), from a variable or home ($XDG_DATA_HOME/..., ~/...),
with a placeholder (<release>/release.txt), or under build/, which the build makes.

Usage: check_markdown_links.py [--root DIR] [FILE ...]
Without files it checks README.md, */README.md and docs/*.md under the root (by default the
repository this script lives in). Prints one line per broken reference and a count, and exits 1
when there is a broken one, 2 when there is no markdown file to check.
"""

import argparse
import os
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(?<!`)(`+)(?!`)(.+?)(?<!`)\1(?!`)", re.S)
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^\s)]+)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)", re.M)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")
PATH_TOKEN = re.compile(r"^[A-Za-z0-9_.+-][A-Za-z0-9_.+/-]*$")
EXTENSION = re.compile(r"\.[A-Za-z0-9]+$")
BLOCK_START = re.compile(r"^\s*(\||[-*+]\s|\d+[.)]\s|#)")


def slug(heading):
    """The anchor a heading gets: its text without markup, lower case, punctuation dropped."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").replace("*", "")
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def looks_like_repository_path(token):
    if "/" not in token or not PATH_TOKEN.match(token) or token.startswith("build/"):
        return False
    return token.endswith("/") or EXTENSION.search(token.rstrip("/")) is not None


class Markdown:
    """One markdown file: its blocks of prose (fenced code left out) and its headings' anchors."""

    def __init__(self, path):
        self.path = path
        self.blocks = []  # (first line number, text)
        self.anchors = set()
        seen = {}
        lines = path.read_text(encoding="utf-8").split("\n")
        block, start, fenced = [], 0, False
        for number, line in enumerate(lines, 1):
            if FENCE.match(line):
                fenced = not fenced
                self._close(block, start)
                block = []
                continue
            if fenced:
                continue
            heading = HEADING.match(line)
            if heading:
                anchor = slug(heading.group(1))
                count = seen.get(anchor, 0)
                seen[anchor] = count + 1
                self.anchors.add(anchor if count == 0 else f"{anchor}-{count}")
            if not line.strip() or BLOCK_START.match(line):
                self._close(block, start)
                block, start = [], number
            if line.strip():
                if not block:
                    start = number
                block.append(line)
        self._close(block, start)

    def _close(self, block, start):
        if block:
            self.blocks.append((start, "\n".join(block)))


def line_of(block_start, text, offset):
    return block_start + text.count("\n", 0, offset)


class Checker:
    def __init__(self, root):
        self.root = root.resolve()
        self.documents = {}
        self.problems = []
        self.links = 0
        self.paths = 0

    def document(self, path):
        path = path.resolve()
        if path not in self.documents:
            self.documents[path] = Markdown(path)
        return self.documents[path]

    def report(self, source, line, message):
        self.problems.append(f"{os.path.relpath(source, self.root)}:{line}: {message}")

    def check_file(self, path):
        markdown = self.document(path)
        for start, text in markdown.blocks:
            spans = list(CODE_SPAN.finditer(text))
            prose = text
            for span in spans:
                prose = prose[: span.start()] + " " * (span.end() - span.start()) + prose[span.end() :]
            # The text of a link may be code ([`files.h`](files.h)); its target stays in the prose.
            for match in INLINE_LINK.finditer(text):
                if prose[match.end() - 1] == ")":
                    self.check_link(markdown, line_of(start, text, match.start()), match.group(1))
            for match in REFERENCE_DEFINITION.finditer(prose):
                self.check_link(markdown, line_of(start, text, match.start()), match.group(1))
            bases = [markdown.path.parent, self.root]
            for span in spans:
                token = span.group(2).strip()
                if looks_like_repository_path(token):
                    self.check_path(markdown, line_of(start, text, span.start()), token, bases)

    def check_link(self, markdown, line, target):
        target = target.strip("<>")
        if SCHEME.match(target):
            return
        self.links += 1
        location, _, fragment = target.partition("#")
        resolved = (markdown.path.parent / location).resolve() if location else markdown.path
        if not resolved.exists():
            self.report(markdown.path, line, f"broken link '{target}'")
        elif not self.inside_root(resolved):
            self.report(markdown.path, line, f"link '{target}' leaves the repository")
        elif fragment and resolved.suffix == ".md" and resolved.is_file():
            if fragment.lower() not in self.document(resolved).anchors:
                self.report(markdown.path, line, f"no heading for '#{fragment}' in '{location or markdown.path.name}'")

    def check_path(self, markdown, line, token, bases):
        self.paths += 1
        found = []
        for base in bases:
            candidate = (base / token).resolve()
            if candidate.exists() and self.inside_root(candidate) and (candidate.is_dir() or not token.endswith("/")):
                found.append(candidate)
        if not found:
            self.report(markdown.path, line, f"no such file or folder '{token}'")
        # A folder name may mean the one beside the file or the one at the root; both serve as bases.
        bases.extend(candidate for candidate in found if candidate.is_dir() and candidate not in bases)

    def inside_root(self, path):
        return path == self.root or self.root in path.parents


def default_files(root):
    files = [root / "README.md"] + sorted(root.glob("*/README.md")) + sorted(root.glob("docs/*.md"))
    return [f for f in files if f.is_file()]


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    parser.add_argument("files", nargs="*", type=Path)
    options = parser.parse_args(arguments)
    checker = Checker(options.root)
    files = [f if f.is_absolute() else options.root / f for f in options.files] or default_files(checker.root)
    if not files:
        print(f"no markdown files under {checker.root}", file=sys.stderr)
        return 2
    for path in files:
        if not path.is_file():
            checker.report(path, 0, "no such markdown file")
            continue
        checker.check_file(path)
    for problem in checker.problems:
        print(problem)
    print(f"{len(files)} files, {checker.links} links, {checker.paths} paths, {len(checker.problems)} broken")
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
