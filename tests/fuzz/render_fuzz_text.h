#pragma once
// The text the render fuzz targets read from their bytes: bytes below 0x80 are ASCII, which is all
// the tags and pairs need; the others stand for CJK characters or lone surrogates.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string RenderFuzzText(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    text.push_back(b < 0x80 ? char16_t{b} : b < 0xF0 ? static_cast<char16_t>(0x4E00 + b) : static_cast<char16_t>(0xD800 + b));
  }
  return text;
}
