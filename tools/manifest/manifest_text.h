#pragma once
// The plain text of a manifest as it is published: led by a byte-order mark, which is how the
// upgrader chooses between UTF-8 and UTF-16LE.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// The text with a mark: its own, or UTF-16LE's when its first character is ASCII written as
// UTF-16LE, or else UTF-8's.
std::string WithByteOrderMark(const std::string& plain);

// The plain text of a deciphered body: its mark and what follows up to the first zero character;
// nullopt without a mark.
std::optional<std::string> PlainText(const std::string& deciphered);

bool IsUtf16LeText(std::string_view marked);
