#pragma once
// An environment variable of the process set (or removed) for a scope, with its earlier value put
// back after. On Windows the C runtime's _putenv_s changes the system's environment block too, where
// the platform layer reads it; an empty value there removes the variable.
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace testsupport {

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    ok_ = Put(value);
  }
  ~ScopedEnvironmentVariable() { Put(old_); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  // Whether the value was put in place.
  bool ok() const { return ok_; }

 private:
  bool Put(const std::optional<std::string>& value) const {
#ifdef _WIN32
    return _putenv_s(name_.c_str(), value ? value->c_str() : "") == 0;
#else
    return value ? setenv(name_.c_str(), value->c_str(), 1) == 0 : unsetenv(name_.c_str()) == 0;
#endif
  }

  std::string name_;
  std::optional<std::string> old_;
  bool ok_ = false;
};

}  // namespace testsupport
