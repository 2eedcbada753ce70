#include "tests/support/window_owner_process.h"

#include <sstream>

namespace testsupport {

std::vector<std::string> WindowOwner::Lines(int quietMs) {
  std::vector<std::string> lines;
  while (auto line = process->ReadLine(quietMs)) lines.push_back(*line);
  return lines;
}

WindowOwner StartWindowOwner(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  WindowOwner owner{std::make_unique<Subprocess>(argv), {}};
  const auto line = owner.process->ReadLine(30000);
  if (!line || !line->starts_with("ready")) return owner;
  std::istringstream in(line->substr(5));
  std::string id;
  while (in >> id) owner.windows.push_back(std::stoull(id, nullptr, 16));
  return owner;
}

}  // namespace testsupport
