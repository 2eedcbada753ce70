#pragma once
// The skin's zip reader: an archive from a module's resources (read from a private copy in memory)
// or from a file, indexed once when it is opened so that each read seeks straight to its entry.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/resources/res_loader.h"

namespace norui {

class CUIZipLoader : public IUIResLoader {
 public:
  // Entries and resources larger than this, and empty ones, are treated as missing.
  static constexpr size_t kMaxEntrySize = 0x1000000;

  CUIZipLoader() = default;
  ~CUIZipLoader() override;
  CUIZipLoader(const CUIZipLoader&) = delete;
  CUIZipLoader& operator=(const CUIZipLoader&) = delete;

  // Closes any archive opened before.
  bool Open(platform::ModuleHandle module, std::u16string_view name, std::u16string_view type) override;
  // Opens an archive held in memory; the loader keeps the bytes.
  bool OpenMemory(std::vector<uint8_t> archive);
  // Fails unless the entry is read whole and its checksum matches.
  bool ReadEntry(std::vector<uint8_t>& bytes, std::u16string_view name) override;
  void Close() override;

  // Memory the callbacks of the archive read from: the bytes and the current position.
  struct MemoryStream {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
  };

 private:
  struct Entry {
    uint64_t directoryPosition;  // where the entry stands in the archive's central directory
    uint64_t numFile;
    uint64_t size;               // uncompressed
  };

  bool IndexLocked();
  void CloseLocked();

  MemoryStream memory_;
  void* archive_ = nullptr;  // unzFile
  std::unordered_map<std::u16string, Entry> index_;
  std::mutex lock_;
};

}  // namespace norui
