#pragma once
// What a check found, each with the manifest line it concerns, printed the way compilers print.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct Problem {
  bool error = true;  // false: a warning, which never refuses a manifest
  int line = 0;       // 0: the manifest as a whole
  std::string message;
};

class ProblemList {
 public:
  void Error(int line, std::string message) { problems_.push_back({true, line, std::move(message)}); }
  void Warning(int line, std::string message) { problems_.push_back({false, line, std::move(message)}); }

  bool HasErrors() const;
  const std::vector<Problem>& All() const { return problems_; }
  // "vesk-manifest: FILE:LINE: error: MESSAGE", one line each, by line (stable).
  bool Print(std::FILE* out, const std::string& file) const;

 private:
  std::vector<Problem> problems_;
};
