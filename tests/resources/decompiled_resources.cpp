#include "tests/resources/decompiled_resources.h"

#include <cctype>
#include <sstream>
#include <string_view>

namespace resourcetest {
namespace {

std::string WithoutComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string Trim(std::string_view s) {
  // The carriage return is in the set because getline leaves it on CRLF lines, and the later
  // comparisons with BEGIN and END are exact.
  const size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  return std::string(s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1));
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A name or type as written: a number, a quoted string, or one of the keywords of the types used.
std::optional<std::string> Id(const std::string& word) {
  if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) return "#" + std::to_string(std::stoul(word));
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
  if (word == "RCDATA") return "#10";
  if (word == "VERSIONINFO") return "#16";
  return std::nullopt;
}

// One escape after the backslash at text[i]; advances i past it.
uint32_t Escape(std::string_view text, size_t& i) {
  const char c = text[++i];
  ++i;
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case 'x': {
      uint32_t value = 0;
      // Takes as many hex digits as follow, so L"\x4e2d" yields one unit, stored as 2d 4e.
      for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint32_t>(d <= '9' ? d - '0' : d - 'a' + 10);
      }
      return value;
    }
    default:
      if (c >= '0' && c <= '7') {
        uint32_t value = static_cast<uint32_t>(c - '0');
        // At most three octal digits are read: \0011 is the byte 1 followed by the character 1.
        for (int n = 1; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n) value = value * 8 + (text[i++] - '0');
        return value;
      }
      return static_cast<unsigned char>(c);  // \\ and \"
  }
}

void Append(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  for (int k = 0; k < size; ++k) bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// The data statements of one resource: 0x...L is four bytes, 0x... two, "..." one per character and
// L"..." two, all little-endian.
std::optional<std::vector<uint8_t>> Data(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
    } else if (c == '"' || (c == 'L' && i + 1 < text.size() && text[i + 1] == '"')) {
      const int unit = c == 'L' ? 2 : 1;
      // The unit size is also the length of the opening: one for a quote, two for L and a quote.
      i += unit;
      while (true) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {  // a doubled quote stands for one
            Append(bytes, '"', unit);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        Append(bytes, text[i] == '\\' ? Escape(text, i) : static_cast<unsigned char>(text[i++]), unit);
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t used = 0;
      // Base 0 accepts the 0x prefix, and used tells where the number stopped. 0x64636261L, 0x6665
      // gives 61 62 63 64 65 66.
      const unsigned long value = std::stoul(std::string(text.substr(i)), &used, 0);
      i += used;
      const bool dword = i < text.size() && text[i] == 'L';
      if (dword) ++i;
      Append(bytes, static_cast<uint32_t>(value), dword ? 4 : 2);
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace

std::optional<DecompiledResources> ParseDecompiled(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(WithoutComments(text));
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    // With these lines gone, a data header is followed directly by its BEGIN, which the check
    // further down requires.
    if (!line.empty() && line.rfind("LANGUAGE ", 0) != 0) lines.push_back(line);
  }
  DecompiledResources resources;
  for (size_t i = 0; i < lines.size();) {
    const std::vector<std::string> head = Words(lines[i++]);
    if (head.size() < 2) return std::nullopt;
    const auto name = Id(head[0]);
    const auto type = Id(head[1]);
    if (!name || !type) return std::nullopt;
    if (*type == "#16") {
      VersionResource& version = resources.versions[*name];
      for (; i < lines.size() && lines[i] != "BEGIN"; ++i) {
        const std::vector<std::string> field = Words(lines[i]);
        std::vector<uint32_t>& values = version.fields[field[0]];
        // stoul stops at the first character that cannot belong to the number, so "3," from
        // "FILEVERSION 3, 20, 65535, 0" reads as 3.
        for (size_t k = 1; k < field.size(); ++k) values.push_back(static_cast<uint32_t>(std::stoul(field[k], nullptr, 0)));
      }
      if (i == lines.size()) return std::nullopt;
      int depth = 1;
      // Inner BEGIN and END lines are kept in blocks, while the outer END brings depth to 0 and is
      // left out. The loop still steps past it, so i is then at the next header.
      for (++i; i < lines.size() && depth > 0; ++i) {
        if (lines[i] == "BEGIN") ++depth;
        if (lines[i] == "END") --depth;
        if (depth > 0) version.blocks.push_back(lines[i]);
      }
      if (depth != 0) return std::nullopt;
      continue;
    }
    if (i == lines.size() || lines[i] != "BEGIN") return std::nullopt;
    std::string statements;
    // The newline separates values on neighbouring lines and guarantees Escape a character after a
    // backslash. A body with no lines gives an empty resource, not a failure.
    for (++i; i < lines.size() && lines[i] != "END"; ++i) statements += lines[i] + "\n";
    if (i == lines.size()) return std::nullopt;
    ++i;
    const auto bytes = Data(statements);
    if (!bytes) return std::nullopt;
    resources.data[{*name, *type}] = *bytes;
  }
  return resources;
}

}  // namespace resourcetest
