#pragma once
// An environment variable of this process set, or removed, for as long as the object lives; what
// was there before is put back when it ends. The variable is set through the system's own call
// (SetEnvironmentVariableW on Windows, setenv on Linux): that is where the platform layer reads the
// environment (platform/environment.h) and what the child processes of the test inherit.
#include <optional>
#include <string>
#include <utility>

#include "platform/environment.h"

namespace testsupport {

// Sets the variable to the UTF-8 value, or removes it for nullopt; false when the system refused.
bool SetEnvironmentVariableUtf8(const std::string& name, const std::optional<std::string>& value);

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)),
        before_(platform::GetEnvironmentVariableUtf8(name_)),
        ok_(SetEnvironmentVariableUtf8(name_, value)) {}
  ~ScopedEnvironmentVariable() { SetEnvironmentVariableUtf8(name_, before_); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  // Whether the first value was put in place.
  bool ok() const { return ok_; }
  // Another value (or none) while the object lives.
  bool Set(const std::optional<std::string>& value) { return SetEnvironmentVariableUtf8(name_, value); }

 private:
  std::string name_;
  std::optional<std::string> before_;
  bool ok_;
};

}  // namespace testsupport
