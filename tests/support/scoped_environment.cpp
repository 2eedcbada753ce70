/*
 * Overwrites an existing value, or removes the variable for nullopt; an empty string still leaves
 * it set.
 */
#include "tests/support/scoped_environment.h"

#include <stdlib.h>

namespace testsupport {

bool SetEnvironmentVariableUtf8(const std::string& name, const std::optional<std::string>& value) {
  return (value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str())) == 0;
}

}  // namespace testsupport
