/*
 * Creates an uncompressed DIB section with the given bit depth and hands its pixel memory back
 * through bits; a positive height gives the rows bottom-up, as in any Windows DIB.
 */
#include "ui/render/ui_render.h"

namespace norui {

platform::HBITMAP CUIRender::CreateDib32(platform::HDC hdc, int width, int height, void** bits, int bitCount) {
  platform::BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
  info.bmiHeader.biCompression = platform::kBiRgb;
  return platform::CreateDIBSection(hdc, &info, platform::kDibRgbColors, bits, nullptr, 0);
}

}  // namespace norui
