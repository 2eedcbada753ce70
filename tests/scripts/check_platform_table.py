#!/usr/bin/env python3
"""Every contract header of platform/ has its row in platform/README.md's table "What stands for
what", and each row names its Linux implementation through a link to a file of platform/ (or says
"header only"), so that the implementation of any header is one step away."""

import argparse
import re
import sys
from pathlib import Path

LINK = re.compile(r"\[[^\]]*\]\(([^)#\s]+)\)")


def table_rows(readme):
    """The rows of the table under the heading "What stands for what": header -> Linux column."""
    rows, inside = {}, False
    for line in readme.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## What stands for what"
            continue
        if not inside or not line.startswith("| ["):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            continue
        header = re.match(r"\[`([^`]+)`\]", cells[0])
        if header:
            rows[header.group(1)] = cells[2]
    return rows


def check(root):
    platform = root / "platform"
    readme = platform / "README.md"
    if not readme.is_file():
        return [f"{readme}: missing"]
    rows = table_rows(readme.read_text(encoding="utf-8"))
    headers = sorted(path.name for path in platform.glob("*.h"))
    problems = [f"platform/{name}: no row in platform/README.md" for name in headers if name not in rows]
    problems += [f"platform/README.md: a row for {name}, which is no header of platform/"
                 for name in sorted(rows) if name not in headers]
    for name in headers:
        if name not in rows:
            continue
        linux = rows[name]
        targets = [platform / target for target in LINK.findall(linux)]
        if not targets and "header only" not in linux:
            problems.append(f"platform/README.md: the row of {name} links no Linux implementation")
        problems += [f"platform/README.md: the row of {name} links {target.relative_to(platform)}, which is missing"
                     for target in targets if not target.exists()]
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=Path, required=True)
    problems = check(parser.parse_args().root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
