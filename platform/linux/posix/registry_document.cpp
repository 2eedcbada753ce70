/*
 * Converts between the registry's text and a list of sections with typed values, and edits that
 * list. Parse sorts lines into values, which are decoded, and others, which keep their raw text;
 * Serialize writes both in the order held, encoding values anew through ValueLine. ValueLine picks
 * a readable form when that gives back the same bytes, else hex, and ParseValue has to accept each
 * form it writes, so the two must change together. Keys and names are compared without regard to
 * ASCII case. Nothing here locks or touches a file.
 */
#include "platform/linux/posix/registry_document.h"

#include <charconv>
#include <optional>

#include "platform/strings.h"

namespace platform {
namespace {

// A value kept as text reads back as exactly the same code units.
bool SurvivesUtf8(std::u16string_view text) { return Utf8ToUtf16(Utf16ToUtf8(text)) == text; }

// Low byte first, so 41 00 becomes u'A'. An odd last byte would be dropped, which is why both
// callers refuse odd sizes beforehand.
std::u16string UnitsOf(const std::vector<uint8_t>& data) {
  std::u16string units(data.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

// REG_SZ data that the plain "name=text" form can carry: one terminating zero, none inside.
std::optional<std::u16string> PlainText(const std::vector<uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string units = UnitsOf(data);
  if (units.back() != u'\0') return std::nullopt;
  units.pop_back();
  // Text that does not survive the trip through UTF-8 fails here, and ValueLine then falls back to
  // hex.
  if (units.find(u'\0') != std::u16string::npos || !SurvivesUtf8(units)) return std::nullopt;
  return units;
}

// REG_MULTI_SZ data as non-empty texts, each with its zero, and one more zero; or a lone zero.
std::optional<std::vector<std::u16string>> PlainTexts(const std::vector<uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  const std::u16string units = UnitsOf(data);
  if (units == std::u16string(1, u'\0')) return std::vector<std::u16string>{};
  if (units.size() < 3 || units[units.size() - 1] != 0 || units[units.size() - 2] != 0) return std::nullopt;
  std::vector<std::u16string> texts;
  size_t start = 0;
  // Units a 0 b 0 0 give "a" and "b": the loop ends before the last zero, which closes the list. A
  // zero right at the start of a text means an empty one, and the value is then written as hex.
  for (size_t zero; start < units.size() - 1; start = zero + 1) {
    zero = units.find(u'\0', start);
    if (zero == start) return std::nullopt;
    texts.push_back(units.substr(start, zero - start));
    if (!SurvivesUtf8(texts.back())) return std::nullopt;
  }
  return texts;
}

// Line breaks must not reach the file raw, since Parse splits on them. In a name, = and : are
// escaped because Parse cuts the line there; ; # and [ matter just at the start of the line, where
// they could make it a comment or a header. a=b becomes a\=b as a name and stays a=b as a body.
void AppendEscaped(std::string& out, std::string_view utf8, bool isName) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '=':
      case ':':
        if (isName) out += '\\';
        out += c;
        break;
      case ';':
      case '#':
      case '[':
        if (isName && i == 0) out += '\\';
        out += c;
        break;
      default: out += c;
    }
  }
}

std::string HexOf(const std::vector<uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Other sizes are refused, so a value with a wrong length is written as hex. Bytes 2c 01 00 00,
// taken from the last to the first, give 0x12c, or 300.
template <typename T>
std::optional<T> LittleEndian(const std::vector<uint8_t>& data) {
  if (data.size() != sizeof(T)) return std::nullopt;
  T value = 0;
  for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | data[i]);
  return value;
}

template <typename T>
std::vector<uint8_t> LittleEndianBytes(T value) {
  std::vector<uint8_t> data(sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
  return data;
}

// Each typed form is used just when the data fits it exactly; a REG_DWORD of three bytes, say,
// falls through to hex(type), which takes any bytes. A plain string has no type mark: name=text,
// beside name:dword=300.
std::string ValueLine(std::u16string_view name, const RegistryValue& value) {
  std::string line;
  AppendEscaped(line, Utf16ToUtf8(name), true);
  std::string body;
  const auto text = PlainText(value.data);
  if (value.type == kRegSz && text) {
    AppendEscaped(body, Utf16ToUtf8(*text), false);
  } else if (value.type == kRegExpandSz && text) {
    line += ":expand";
    AppendEscaped(body, Utf16ToUtf8(*text), false);
  } else if (const auto texts = value.type == kRegMultiSz ? PlainTexts(value.data) : std::nullopt) {
    line += ":multi";
    for (size_t i = 0; i < texts->size(); ++i) {
      // A written \0 parts the texts; it cannot be mistaken for a backslash in a text, which is
      // written doubled.
      if (i > 0) body += "\\0";
      AppendEscaped(body, Utf16ToUtf8((*texts)[i]), false);
    }
  } else if (const auto dword = value.type == kRegDword ? LittleEndian<uint32_t>(value.data) : std::nullopt) {
    line += ":dword";
    body = std::to_string(*dword);
  } else if (const auto qword = value.type == kRegQword ? LittleEndian<uint64_t>(value.data) : std::nullopt) {
    line += ":qword";
    body = std::to_string(*qword);
  } else {
    line += ":hex(" + std::to_string(value.type) + ")";
    body = HexOf(value.data);
  }
  return line + "=" + body;
}

// Undoes AppendEscaped. A backslash before any other character stands for itself, so hand-written
// lines with stray backslashes still read as written.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\':
      case '=':
      case ':':
      case ';':
      case '#':
      case '[': out += next; break;
      default: out += '\\'; out += next; break;
    }
    ++i;
  }
  return out;
}

// The position of the first `c` that no backslash escapes, or npos.
size_t FindUnescaped(std::string_view text, char c) {
  // In a\=b=c the backslash skips the first =, and the answer is 4, so the name part is a\=b.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The whole text has to be a number that fits T: empty text, a sign, a space, trailing letters
// and, for uint32_t, 4294967296 are refused.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::vector<uint8_t>> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> data;
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t byte = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
    // The end check catches a pair such as 1g, where from_chars stops after the 1 without an
    // error.
    if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
    data.push_back(byte);
  }
  return data;
}

// No value means an unknown type or a bad body; Parse then keeps the line as raw text.
std::optional<RegistryValue> ParseValue(std::string_view type, std::string_view body) {
  if (type.empty() || type == "expand") {
    return RegistryValue{type.empty() ? kRegSz : kRegExpandSz,
                         RegistryTextData(Utf8ToUtf16(Unescape(body)))};
  }
  if (type == "multi") {
    const std::u16string joined = Utf8ToUtf16(Unescape(body));
    // The empty list is a lone zero unit, the form PlainTexts takes for one.
    if (joined.empty()) return RegistryValue{kRegMultiSz, {0, 0}};
    return RegistryValue{kRegMultiSz, RegistryTextData(joined + std::u16string(1, u'\0'))};
  }
  if (type == "dword") {
    const auto number = ParseDecimal<uint32_t>(body);
    if (!number) return std::nullopt;
    return RegistryValue{kRegDword, LittleEndianBytes(*number)};
  }
  if (type == "qword") {
    const auto number = ParseDecimal<uint64_t>(body);
    if (!number) return std::nullopt;
    return RegistryValue{kRegQword, LittleEndianBytes(*number)};
  }
  if (type.starts_with("hex(") && type.ends_with(")")) {
    // For hex(12) the size is 7, so two characters from position 4 are the number.
    const auto number = ParseDecimal<uint32_t>(type.substr(4, type.size() - 5));
    auto data = ParseHex(body);
    if (!number || !data) return std::nullopt;
    return RegistryValue{*number, std::move(*data)};
  }
  return std::nullopt;
}

// A kept line as written back. Reading takes a carriage return before the line feed as part of the
// line's end, so a line that itself ends in one is written with one more: it reads back as it was.
std::string KeptLine(const std::string& raw) { return raw.ends_with('\r') ? raw + "\r\n" : raw + "\n"; }

// The separator test keeps Software from counting as a child of Soft.
bool IsChildPath(std::u16string_view path, std::u16string_view parent) {
  return path.size() > parent.size() && path[parent.size()] == u'\\' &&
         EqualsIgnoreCaseAscii(path.substr(0, parent.size()), parent);
}

}  // namespace

RegistryDocument RegistryDocument::Parse(std::string_view text) {
  RegistryDocument doc;
  Section* current = nullptr;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (line.starts_with('[') && line.ends_with(']') && line.size() >= 2) {
      const std::u16string path = Utf8ToUtf16(line.substr(1, line.size() - 2));
      // A header given twice continues the first section, so each path has one section at most.
      // current is set anew whenever sections_ grows, since growing may move the sections.
      current = doc.FindSection(path);
      if (!current) current = &doc.sections_.emplace_back(Section{path, {}});
      continue;
    }
    Line entry;
    entry.raw = std::string(line);
    const size_t eq = FindUnescaped(line, '=');
    // Comment lines with an = stay raw, and so do lines before the first header, which go to the
    // preamble.
    if (current && eq != std::string_view::npos && !line.starts_with(';') && !line.starts_with('#')) {
      const std::string_view left = line.substr(0, eq);
      const size_t colon = FindUnescaped(left, ':');
      const std::string_view type = colon == std::string_view::npos ? std::string_view() : left.substr(colon + 1);
      if (auto value = ParseValue(type, line.substr(eq + 1))) {
        entry.isValue = true;
        entry.name = Utf8ToUtf16(Unescape(left.substr(0, colon)));
        entry.value = std::move(*value);
        // A name given twice: the later line wins, in the place of the earlier one.
        bool replaced = false;
        for (Line& existing : current->lines) {
          if (existing.isValue && EqualsIgnoreCaseAscii(existing.name, entry.name)) {
            existing.value = std::move(entry.value);
            replaced = true;
            break;
          }
        }
        // The later line itself is dropped, so a save writes the name once.
        if (replaced) continue;
      }
    }
    if (current) {
      current->lines.push_back(std::move(entry));
    } else {
      doc.preamble_.push_back(std::move(entry.raw));
    }
  }
  return doc;
}

std::string RegistryDocument::Serialize() const {
  std::string out;
  for (const std::string& line : preamble_) out += KeptLine(line);
  for (const Section& section : sections_) {
    out += "[" + Utf16ToUtf8(section.path) + "]\n";
    for (const Line& line : section.lines) out += line.isValue ? ValueLine(line.name, line.value) + "\n" : KeptLine(line.raw);
  }
  return out;
}

bool RegistryDocument::KeyExists(std::u16string_view path) const {
  if (path.empty()) return true;
  // A section for A\B makes A exist too, though without a section of its own FindValue finds
  // nothing there.
  for (const Section& section : sections_) {
    if (EqualsIgnoreCaseAscii(section.path, path) || IsChildPath(section.path, path)) return true;
  }
  return false;
}

// The pointer leads into the document and holds until the document is changed.
const RegistryValue* RegistryDocument::FindValue(std::u16string_view path, std::u16string_view name) const {
  const Section* section = FindSection(path);
  if (!section) return nullptr;
  for (const Line& line : section->lines) {
    if (line.isValue && EqualsIgnoreCaseAscii(line.name, name)) return &line.value;
  }
  return nullptr;
}

bool RegistryDocument::AddKey(std::u16string_view path) {
  if (FindSection(path)) return false;
  sections_.push_back(Section{std::u16string(path), {}});
  return true;
}

void RegistryDocument::SetValue(std::u16string_view path, std::u16string_view name, RegistryValue value) {
  // After this the section exists, so the search cannot answer null. The search has to follow the
  // call, because adding may move the sections.
  AddKey(path);
  Section* section = FindSection(path);
  for (Line& line : section->lines) {
    if (line.isValue && EqualsIgnoreCaseAscii(line.name, name)) {
      line.value = std::move(value);
      return;
    }
  }
  Line line;
  line.isValue = true;
  line.name = std::u16string(name);
  line.value = std::move(value);
  section->lines.push_back(std::move(line));
}

bool RegistryDocument::DeleteValue(std::u16string_view path, std::u16string_view name) {
  Section* section = FindSection(path);
  if (!section) return false;
  for (auto it = section->lines.begin(); it != section->lines.end(); ++it) {
    if (it->isValue && EqualsIgnoreCaseAscii(it->name, name)) {
      // Only the line goes; the section stays, so the key still exists when its last value is
      // deleted.
      section->lines.erase(it);
      return true;
    }
  }
  return false;
}

RegistryDocument::Section* RegistryDocument::FindSection(std::u16string_view path) {
  for (Section& section : sections_) {
    if (EqualsIgnoreCaseAscii(section.path, path)) return &section;
  }
  return nullptr;
}

const RegistryDocument::Section* RegistryDocument::FindSection(std::u16string_view path) const {
  return const_cast<RegistryDocument*>(this)->FindSection(path);
}

}  // namespace platform
