/*
 * Tells whether a list of problems holds an error, and prints the list by line.
 */
#include "tools/manifest/problems.h"

#include <algorithm>

bool ProblemList::HasErrors() const {
  return std::any_of(problems_.begin(), problems_.end(), [](const Problem& p) { return p.error; });
}

bool ProblemList::Print(std::FILE* out, const std::string& file) const {
  std::vector<Problem> sorted = problems_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  for (const Problem& p : sorted) {
    const std::string where = p.line > 0 ? file + ":" + std::to_string(p.line) : file;
    std::fprintf(out, "vesk-manifest: %s: %s: %s\n", where.c_str(), p.error ? "error" : "warning", p.message.c_str());
  }
  return std::fflush(out) == 0;
}
