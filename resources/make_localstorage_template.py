#!/usr/bin/env python3
"""Builds the local-storage database that the upgrader writes into the browser's profile.

The browser engine keeps one SQLite file per web site: a table ItemTable of keys and values, the
values being UTF-16LE text stored as blobs. This one tells the site to stop showing its notice for
old Windows versions. The file is built with SQLite and then has the one header field that names
the SQLite version pinned, so that the same bytes come out whatever SQLite runs the script.

  make_localstorage_template.py OUTPUT        write the database
  make_localstorage_template.py --check FILE  exit 1 unless FILE holds exactly those bytes
"""
import os
import sqlite3
import sys
import tempfile

ROWS = [("stopXP", "1"), ("stopXPTime", "1476844107241")]
SCHEMA = "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)"
PINNED_SQLITE_VERSION = 3040001  # header offset 96: the SQLite that last wrote the file
SIZE = 3072


def build():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "template.localstorage")
        connection = sqlite3.connect(path, isolation_level=None)
        connection.execute("PRAGMA page_size = 1024")
        connection.execute("PRAGMA encoding = 'UTF-16le'")
        connection.execute("PRAGMA journal_mode = DELETE")
        connection.execute(SCHEMA)
        connection.execute("BEGIN")
        for key, value in ROWS:
            connection.execute("INSERT INTO ItemTable (key, value) VALUES (?, ?)", (key, value.encode("utf-16-le")))
        connection.execute("COMMIT")
        connection.close()
        with open(path, "rb") as f:
            data = bytearray(f.read())
    data[96:100] = PINNED_SQLITE_VERSION.to_bytes(4, "big")
    if len(data) != SIZE:
        sys.exit(f"expected {SIZE} bytes, SQLite wrote {len(data)}")
    return bytes(data)


def main(args):
    if len(args) == 2 and args[0] == "--check":
        with open(args[1], "rb") as f:
            same = f.read() == build()
        print(("same bytes: " if same else "differs from a fresh build: ") + args[1])
        return 0 if same else 1
    if len(args) == 1:
        with open(args[0], "wb") as f:
            f.write(build())
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
