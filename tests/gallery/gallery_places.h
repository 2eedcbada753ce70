#pragma once
// What the gallery's tests on each system share: where its controls sit, learnt by laying the same
// window out in this process from the skin's folder, and the notification lines the gallery writes
// to its standard output.
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "tests/support/subprocess.h"

namespace gallerytest {

// The places of the controls the tests use, in window coordinates, and the window's own size.
struct Places {
  platform::SIZE window{};
  platform::RECT close{}, spinner{}, hover{}, tabTwo{}, pages{}, scroller{}, bar{}, thumb{};
  std::vector<platform::RECT> rows;
};
const Places& Layout();

platform::POINT Centre(const platform::RECT& r);

// The lines of a running gallery; every line read is kept.
class Notifications {
 public:
  explicit Notifications(testsupport::Subprocess& gallery) : gallery_(gallery) {}
  // Reads lines until one starts with the text.
  bool Seen(const std::string& line, int timeoutMs = 20000);
  // The lines read so far, but for the ever-playing label's.
  std::string Lines() const;

 private:
  testsupport::Subprocess& gallery_;
  std::vector<std::string> lines_;
};

}  // namespace gallerytest
