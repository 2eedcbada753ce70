/*
 * Builds test input on disk and in memory: a self-deleting folder, PNG images and zip archives,
 * plus helpers for whole files and the current folder. The two encoders append fields to byte
 * vectors and leave compression and checksums to zlib; PNG numbers go out high byte first, zip
 * numbers low byte first. They return bytes, which a test can pass to the folder's Write. Setup
 * failures that are checked here abort the process rather than fail one test.
 */
#include "fixture_files.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace uitest {

TempFolder::TempFolder() {
  const std::u16string made = platform::CreateTemporaryFolder(u"ui-test-");
  // An empty name means that no folder was made. Going on would leave path_ empty, and relative
  // names would then be written into the current folder.
  if (made.empty()) std::abort();
  path_ = platform::ToFsPath(made);
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do; a file still in use just stays behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempFolder::root() const { return platform::Utf8ToUtf16(path_.string() + "/"); }

void TempFolder::Write(const std::string& relative, const std::string& content) const {
  Write(relative, Bytes(content));
}

void TempFolder::Write(const std::string& relative, const std::vector<uint8_t>& content) const {
  const std::filesystem::path file = path_ / relative;
  // An output stream does not create folders, so this must come first; folders that already exist
  // are no error.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

namespace {

// Highest byte first, as PNG wants it: 0x00000102 becomes 00 00 01 02.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // Taken after the length field because the checksum covers type and data but not the length,
  // while the length counts the data alone.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

// argb must hold at least width * height pixels; the index is not checked.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlacing
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Each row starts with its own filter byte, so raw holds height * (1 + 4 * width) bytes: 9 for
    // an image of 2 by 1.
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      // Alpha moves from the top byte to the end: 0x80FF0000 is stored as FF 00 00 80.
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                             static_cast<uint8_t>(p >> 24)});
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  // size goes in as the buffer's capacity, the worst case from compressBound, and comes back as
  // the length used, to which packed is then cut.
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

// The archive is written here rather than with minizip's writer, which the Windows build has not:
// local headers, the central directory and its end record, with raw deflate from zlib.
std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries, bool stored) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> directory;
  // Lowest byte first, so the signature 0x04034b50 comes out as 50 4B 03 04, which begins with
  // "PK".
  const auto put = [](std::vector<uint8_t>& to, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  for (const ZipEntry& entry : entries) {
    std::vector<uint8_t> data = entry.data;
    if (!stored) {
      z_stream stream{};
      // The negative window size asks for raw deflate; zip entries carry no zlib header or
      // trailer.
      if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
      }
      data.resize(deflateBound(&stream, static_cast<uLong>(entry.data.size())));
      stream.next_in = const_cast<Bytef*>(entry.data.data());
      stream.avail_in = static_cast<uInt>(entry.data.size());
      stream.next_out = data.data();
      stream.avail_out = static_cast<uInt>(data.size());
      // deflateBound made the output large enough for a single call, so any result but
      // Z_STREAM_END is a real failure.
      if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
      data.resize(stream.total_out);
      deflateEnd(&stream);
    }
    // Checksum and uncompressed size describe the original bytes, also when the entry is deflated.
    const auto crc = static_cast<uint32_t>(crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size())));
    // Taken before the local header is appended, because the directory entry must point at that
    // header.
    const auto offset = static_cast<uint32_t>(out.size());
    // The fields that a local header and a directory entry share, from the version needed on.
    std::vector<uint8_t> common;
    put(common, 20, 2);                       // version needed: 2.0
    put(common, 0, 2);                        // flags
    put(common, stored ? 0 : Z_DEFLATED, 2);  // method
    put(common, 0, 2);                        // time
    // The day fills the low five bits, the month the next four, and the years since 1980 the rest.
    // A fixed date keeps the output independent of the clock.
    put(common, (1 << 5) | 1, 2);             // date: 1980-01-01
    put(common, crc, 4);
    put(common, static_cast<uint32_t>(data.size()), 4);
    put(common, static_cast<uint32_t>(entry.data.size()), 4);
    put(common, static_cast<uint32_t>(entry.name.size()), 2);
    put(common, 0, 2);  // extra field
    put(out, 0x04034b50, 4);
    out.insert(out.end(), common.begin(), common.end());
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    out.insert(out.end(), data.begin(), data.end());
    put(directory, 0x02014b50, 4);
    put(directory, 20, 2);  // made by
    directory.insert(directory.end(), common.begin(), common.end());
    put(directory, 0, 2);  // comment
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, 0, 4);  // external attributes
    put(directory, offset, 4);
    directory.insert(directory.end(), entry.name.begin(), entry.name.end());
  }
  // Must be read before the directory is appended, or it would point past it.
  const auto directoryOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put(out, 0x06054b50, 4);
  put(out, 0, 2);  // this disk
  put(out, 0, 2);  // the directory's disk
  // The entry count appears twice: for this disk and for the whole archive. Both fields have 16
  // bits.
  put(out, static_cast<uint32_t>(entries.size()), 2);
  put(out, static_cast<uint32_t>(entries.size()), 2);
  put(out, static_cast<uint32_t>(directory.size()), 4);
  put(out, directoryOffset, 4);
  put(out, 0, 2);  // comment
  return out;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A file that cannot be opened yields an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The old folder is saved before the change. The current folder belongs to the whole process, so
// nested objects must end in reverse order, as locals do.
CurrentFolder::CurrentFolder(const std::filesystem::path& path) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

CurrentFolder::~CurrentFolder() { std::filesystem::current_path(previous_); }

}  // namespace uitest
