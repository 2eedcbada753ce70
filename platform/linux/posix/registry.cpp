/*
 * Keeps the per-user registry in one text file and answers each operation from the file as it is
 * at that moment; a key handle holds just root, path and access, no open file. Reads go through
 * LoadCurrent and take no lock, because Save replaces the file by rename. Changes go through
 * Modify, which holds a lock while it loads, edits and saves, so that concurrent writers do not
 * overwrite each other's work. Access bits are checked against the handle when a value is read or
 * changed, not when the key is opened.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/folders.h"
#include "platform/linux/extensions.h"
#include "platform/linux/posix/file_descriptor.h"
#include "platform/linux/posix/registry_document.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::u16string FolderOf(std::u16string_view file) { return std::u16string(file.substr(0, file.rfind(u'/'))); }

// Paths are "\"-separated names; no empty name, no control characters.
bool IsValidPath(std::u16string_view path) {
  if (path.empty()) return true;
  if (path.front() == u'\\' || path.back() == u'\\' || path.find(u"\\\\") != std::u16string_view::npos) return false;
  // Section headers are written unescaped, so a line feed in a path would break its header in two.
  for (char16_t c : path) {
    if (c < 0x20) return false;
  }
  return true;
}

// Line breaks are accepted, unlike in paths, because names are escaped when written.
bool IsValidName(std::u16string_view name) { return name.find(u'\0') == std::u16string_view::npos; }

long Load(const std::string& file, RegistryDocument* doc) {
  const FileDescriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // A store that does not exist yet is an empty registry, not an error; other failures are
    // reported, so that Modify does not save an empty document over a store it could not read.
    if (errno != ENOENT) return kErrorReadFault;
    *doc = RegistryDocument();
    return kErrorSuccess;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kErrorReadFault;
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  *doc = RegistryDocument::Parse(text);
  return kErrorSuccess;
}

// The new text goes to a temporary file that reaches the disk before it replaces the store, so a
// reader or a crash sees either the old file or the new one.
long Save(const std::string& file, const RegistryDocument& doc) {
  const std::string temporary = file + ".tmp";
  {
    // The fixed temporary name relies on the caller holding the lock: two writers at once would
    // truncate each other's text.
    const FileDescriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return kErrorWriteFault;
    const std::string text = doc.Serialize();
    if (!WriteAll(fd.get(), text.data(), text.size()) || fsync(fd.get()) != 0) {
      unlink(temporary.c_str());
      return kErrorWriteFault;
    }
  }
  if (rename(temporary.c_str(), file.c_str()) != 0) {
    unlink(temporary.c_str());
    return kErrorWriteFault;
  }
  return kErrorSuccess;
}

// Read-modify-write under an exclusive lock on a companion file (the store itself is replaced on
// every change, so it cannot carry the lock). `change` answers a result code and whether it
// changed the document.
long Modify(const std::function<long(RegistryDocument&, bool*)>& change) {
  const std::u16string path = RegistryFilePath();
  if (path.empty() || !CreateFolderTree(FolderOf(path))) return kErrorWriteFault;
  const std::string file = Utf16ToUtf8(path);
  const FileDescriptor lock(open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return kErrorWriteFault;
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return kErrorWriteFault;
  }
  RegistryDocument doc;
  // Loaded only after the lock is held; a document read earlier could lack another writer's
  // change, and saving it would undo that change.
  if (const long status = Load(file, &doc); status != kErrorSuccess) return status;
  bool changed = false;
  // A refused or needless change ends here and leaves the store untouched.
  if (const long status = change(doc, &changed); status != kErrorSuccess || !changed) return status;
  return Save(file, doc);
}

long LoadCurrent(RegistryDocument* doc) {
  const std::u16string path = RegistryFilePath();
  if (path.empty()) return kErrorFileNotFound;
  return Load(Utf16ToUtf8(path), doc);
}

}  // namespace

std::u16string RegistryFilePath() {
  const std::u16string config = UserConfigFolder();
  if (config.empty()) return {};
  return config + u"/Lorvane/Vesk/registry.ini";
}

long CreateRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key) {
  if (!IsValidPath(path)) return kErrorInvalidParameter;
  RegistryDocument doc;
  // The first look needs no lock and spares a write for a key that exists. Another process may add
  // the key before Modify gets the lock, so the test is repeated there.
  long status = LoadCurrent(&doc);
  if (status != kErrorSuccess || !doc.KeyExists(path)) {
    status = Modify([&](RegistryDocument& current, bool* changed) {
      *changed = !current.KeyExists(path) && current.AddKey(path);
      return kErrorSuccess;
    });
  }
  if (status == kErrorSuccess) *key = RegistryKeyHandle{root, std::u16string(path), access};
  return status;
}

long OpenRegistryKey(RegistryRoot root, std::u16string_view path, uint32_t access, RegistryKeyHandle* key) {
  if (!IsValidPath(path)) return kErrorInvalidParameter;
  RegistryDocument doc;
  if (const long status = LoadCurrent(&doc); status != kErrorSuccess) return status;
  if (!doc.KeyExists(path)) return kErrorFileNotFound;
  *key = RegistryKeyHandle{root, std::u16string(path), access};
  return kErrorSuccess;
}

long QueryRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, RegistryValue* value) {
  if (!(key.access & kKeyQueryValue)) return kErrorAccessDenied;
  RegistryDocument doc;
  if (const long status = LoadCurrent(&doc); status != kErrorSuccess) return status;
  // The handle may outlive its key: the file can have changed since it was opened.
  if (!doc.KeyExists(key.path)) return kErrorKeyDeleted;
  const RegistryValue* found = doc.FindValue(key.path, name);
  if (!found) return kErrorFileNotFound;
  *value = *found;
  return kErrorSuccess;
}

long SetRegistryValue(const RegistryKeyHandle& key, std::u16string_view name, uint32_t type,
                      std::span<const uint8_t> data) {
  if (!(key.access & kKeySetValue)) return kErrorAccessDenied;
  if (!IsValidName(name)) return kErrorInvalidParameter;
  return Modify([&](RegistryDocument& doc, bool* changed) {
    // KeyExists also accepts a key that exists just as the parent of another; SetValue then gives
    // it a section.
    if (!doc.KeyExists(key.path)) return kErrorKeyDeleted;
    doc.SetValue(key.path, name, RegistryValue{type, std::vector<uint8_t>(data.begin(), data.end())});
    *changed = true;
    return kErrorSuccess;
  });
}

long DeleteRegistryValue(const RegistryKeyHandle& key, std::u16string_view name) {
  if (!(key.access & kKeySetValue)) return kErrorAccessDenied;
  return Modify([&](RegistryDocument& doc, bool* changed) {
    if (!doc.KeyExists(key.path)) return kErrorKeyDeleted;
    *changed = doc.DeleteValue(key.path, name);
    // A missing value leaves changed false, and Modify returns this code without saving.
    return *changed ? kErrorSuccess : kErrorFileNotFound;
  });
}

long FlushRegistryKey(const RegistryKeyHandle& key) {
  RegistryDocument doc;
  if (const long status = LoadCurrent(&doc); status != kErrorSuccess) return status;
  if (!doc.KeyExists(key.path)) return kErrorKeyDeleted;
  // Save has synced the file's content, but the rename is a change to the folder, which needs its
  // own fsync to last through a crash.
  const std::string folderName = Utf16ToUtf8(FolderOf(RegistryFilePath()));
  const FileDescriptor folder(open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || fsync(folder.get()) != 0) return kErrorWriteFault;
  return kErrorSuccess;
}

}  // namespace platform
