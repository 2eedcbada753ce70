#!/usr/bin/env python3
"""wine_unstarted.py <ctest junit file>

Prints the names of the failed tests whose program never reached its main function (no line of
GoogleTest's main in their output): under load Wine now and then ends a program before it starts,
without a word. Exits 1, printing nothing, when a failed test did start: that failure is the
test's own and no second run may hide it.
"""
import sys
import xml.etree.ElementTree as ElementTree


def main() -> int:
    unstarted = []
    for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        output = case.findtext("system-out") or ""
        if "Running main() from" in output:
            return 1
        unstarted.append(case.get("name"))
    print("\n".join(unstarted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
