#pragma once
// Reading what a program of the upgrade tests printed.
#include <sstream>
#include <string>
#include <vector>

namespace flowtest {

// The lines of a program's output that start with one of the prefixes, in order.
inline std::vector<std::string> LinesStartingWith(const std::string& out, const std::vector<std::string>& prefixes) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    for (const std::string& prefix : prefixes) {
      if (line.starts_with(prefix)) {
        lines.push_back(line);
        break;
      }
    }
  }
  return lines;
}

// The lines of a record that a program appends to, each ended by "\n": a last line still being
// written, without its end, is not one yet.
inline std::vector<std::string> EndedLines(const std::string& record) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = record.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(record.substr(start, end - start));
  }
  return lines;
}

}  // namespace flowtest
