#pragma once
// A minimal unsigned PE32 or PE32+ image: headers and one code section.
#include <cstdint>
#include <vector>

namespace testsupport {

std::vector<uint8_t> MinimalPe(bool pe32Plus);

}  // namespace testsupport
