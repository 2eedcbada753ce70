/*
 * Looks up environment variables; one set to an empty value still counts as present.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> GetEnvironmentVariableUtf8(std::string_view name) {
  if (const char* value = std::getenv(std::string(name).c_str())) return value;
  return std::nullopt;
}

}  // namespace platform
