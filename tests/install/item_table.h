/*
 * Copies the encoding and the ItemTable rows into a plain struct, so that tests can compare them
 * after the connection is closed. Nothing is thrown: a file that cannot be opened leaves opened
 * false, and a query that cannot be prepared leaves its field empty.
 */
#pragma once
// Reads a local-storage database with SQLite, as the browser would.
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct LocalStorageContents {
  bool opened = false;
  std::string encoding;
  std::vector<std::pair<std::string, std::string>> rows;  // key, value bytes, in row order
};

inline LocalStorageContents ReadLocalStorage(const std::string& path) {
  LocalStorageContents contents;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it must be closed too;
    // closing null does nothing.
    sqlite3_close(db);
    return contents;
  }
  contents.opened = true;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    contents.encoding = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  // Finalizing null does nothing, so a failed prepare needs no branch.
  sqlite3_finalize(statement);
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM ItemTable ORDER BY rowid", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // The blob pointer is null for an empty value. The explicit length keeps the zero bytes
      // inside UTF-16 text.
      const auto* value = static_cast<const char*>(sqlite3_column_blob(statement, 1));
      contents.rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                 std::string(value ? value : "", static_cast<size_t>(sqlite3_column_bytes(statement, 1))));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return contents;
}

// The two rows the seeded database holds: UTF-16LE texts stored as blobs.
inline std::vector<std::pair<std::string, std::string>> SeededRows() {
  // Correct for ASCII only: "1" becomes the two bytes 31 00.
  auto utf16le = [](std::string_view ascii) {
    std::string out;
    for (const char c : ascii) out += {c, '\0'};
    return out;
  };
  return {{"stopXP", utf16le("1")}, {"stopXPTime", utf16le("1476844107241")}};
}

}  // namespace testsupport
