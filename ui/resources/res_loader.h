#pragma once
// Where a skin's files come from when they are not files on disk: a loader reads the entries of an
// archive held by a module's resources or by a file.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/module.h"

namespace norui {

class IUIResLoader {
 public:
  virtual ~IUIResLoader() = default;
  // With a type, name is a resource of that type in the module; without one, a file path.
  virtual bool Open(platform::ModuleHandle module, std::u16string_view name, std::u16string_view type) = 0;
  // The whole entry; entry names compare without regard to case.
  virtual bool ReadEntry(std::vector<uint8_t>& bytes, std::u16string_view name) = 0;
  virtual void Close() = 0;
};

}  // namespace norui
