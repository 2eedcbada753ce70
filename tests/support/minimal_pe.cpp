/*
 * Builds a 1024-byte PE image in a zero-filled buffer, writing only the header fields that must
 * differ from zero. Each offset is derived from the one before, so the 32-bit and 64-bit layouts
 * share one path and branch only where their fields differ.
 */
#include "tests/support/minimal_pe.h"

#include <cstring>

namespace testsupport {
namespace {

// Stores the low byte first on any host: 0x8664 at offset 68 becomes 0x64, then 0x86. The caller
// keeps offset + sizeof(T) within the image.
template <typename T>
void Put(std::vector<uint8_t>& image, size_t offset, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) image[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

}  // namespace

std::vector<uint8_t> MinimalPe(bool pe32Plus) {
  constexpr size_t kHeaders = 0x200, kPeOffset = 0x40, kDirectories = 16;
  std::vector<uint8_t> image(kHeaders + 0x200, 0);
  image[0] = 'M';
  image[1] = 'Z';
  Put<uint32_t>(image, 0x3C, kPeOffset);
  std::memcpy(&image[kPeOffset], "PE\0\0", 4);
  const size_t coff = kPeOffset + 4;
  // Gives 240 bytes for PE32+ and 224 for PE32, and also places the section table, which readers
  // look for right after the optional header.
  const size_t optionalSize = (pe32Plus ? 112 : 96) + 8 * kDirectories;
  Put<uint16_t>(image, coff, pe32Plus ? 0x8664 : 0x14C);
  Put<uint16_t>(image, coff + 2, 1);
  Put<uint16_t>(image, coff + 16, optionalSize);
  Put<uint16_t>(image, coff + 18, pe32Plus ? 0x22 : 0x102);
  const size_t opt = coff + 20;
  Put<uint16_t>(image, opt, pe32Plus ? 0x20B : 0x10B);
  Put<uint32_t>(image, opt + 4, 0x200);    // SizeOfCode
  Put<uint32_t>(image, opt + 16, 0x1000);  // AddressOfEntryPoint
  Put<uint32_t>(image, opt + 20, 0x1000);  // BaseOfCode
  // PE32+ has an 8-byte image base at 24; PE32 keeps BaseOfData there, left zero, and a 4-byte
  // base at 28.
  if (pe32Plus) {
    Put<uint64_t>(image, opt + 24, 0x140000000);
  } else {
    Put<uint32_t>(image, opt + 28, 0x400000);
  }
  Put<uint32_t>(image, opt + 32, 0x1000);  // SectionAlignment
  Put<uint32_t>(image, opt + 36, 0x200);   // FileAlignment
  Put<uint16_t>(image, opt + 40, 6);
  Put<uint16_t>(image, opt + 48, 6);
  Put<uint32_t>(image, opt + 56, 0x2000);  // SizeOfImage
  Put<uint32_t>(image, opt + 60, kHeaders);
  Put<uint16_t>(image, opt + 68, 2);       // GUI subsystem
  Put<uint32_t>(image, opt + (pe32Plus ? 108 : 92), kDirectories);
  const size_t section = opt + optionalSize;
  std::memcpy(&image[section], ".text", 5);
  Put<uint32_t>(image, section + 8, 0x10);
  Put<uint32_t>(image, section + 12, 0x1000);
  Put<uint32_t>(image, section + 16, 0x200);
  Put<uint32_t>(image, section + 20, kHeaders);
  Put<uint32_t>(image, section + 36, 0x60000020);
  // A single ret instruction: the entry point 0x1000 maps to this file offset.
  image[kHeaders] = 0xC3;
  return image;
}

}  // namespace testsupport
