#pragma once
// Version texts: four numbers joined by "." from a file's product version; the empty text means
// "no version" (file missing, unreadable or without a version record).
#include <string>
#include <string_view>

// The product version (not the file version) of the executable at path, as "%d.%d.%d.%d".
std::u16string GetProductVersion(std::u16string_view path);
// The product version of the running program.
std::u16string GetProductVersion();

// True when version a is older than version b. Parts are compared as numbers (their leading
// decimal integer; 0 for a part that starts otherwise), stopping at the last part of the shorter
// text; empty or equal (without regard to case) texts are never older.
bool IsVersionOlder(std::u16string_view a, std::u16string_view b);
