/*
 * Decodes image bytes in memory into premultiplied 32-bit bitmaps. DecodeImage has stb_image
 * expand the bytes to RGBA and builds one or two bitmaps from them: a plain one, made from PNG
 * input only and with the mask colour keyed out, and one for scaling without keying. Each form
 * decodes the bytes afresh into its own StbPixels, which frees them at the end of its scope.
 */
#include "ui/resources/image_decoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace norui {
namespace {

bool IsPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool IsGif(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

struct StbPixels {
  stbi_uc* data = nullptr;
  int width = 0;
  int height = 0;
  ~StbPixels() { stbi_image_free(data); }
};

// 8-bit RGBA of whatever format the decoder knows; false when it cannot decode the bytes.
bool DecodeRgba(std::span<const uint8_t> bytes, StbPixels& out) {
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > INT_MAX) return false;
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, which is why the loops here
  // step four bytes per pixel.
  out.data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width, &out.height, &channels, 4);
  return out.data != nullptr;
}

// The bytes 10 20 30 FF (red, green, blue, alpha) give 0xFF102030.
uint32_t Argb(const stbi_uc* rgba) {
  return (static_cast<uint32_t>(rgba[3]) << 24) | (static_cast<uint32_t>(rgba[0]) << 16) |
         (static_cast<uint32_t>(rgba[1]) << 8) | rgba[2];
}

// The plain form: premultiplied, pixels equal to the mask made fully transparent.
std::unique_ptr<platform::Bitmap> MakePlain(const StbPixels& pixels, uint32_t mask, bool& alpha) {
  auto bitmap = platform::Bitmap::Create(pixels.width, pixels.height);
  if (bitmap == nullptr) return nullptr;
  const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
  uint32_t* out = bitmap->pixels();
  for (size_t i = 0; i < count; ++i) {
    const stbi_uc* rgba = pixels.data + i * 4;
    uint32_t value = Argb(rgba);
    if (rgba[3] != 255) {
      value = Premultiply(value);
      alpha = true;
    }
    // The comparison comes after premultiplying, so the mask is matched against all four channels
    // of the stored pixel.
    if (value == mask) {
      value = 0;
      alpha = true;  // a keyed-out pixel is not opaque
    }
    out[i] = value;
  }
  return bitmap;
}

std::unique_ptr<platform::Bitmap> MakeScaled(const StbPixels& pixels) {
  auto bitmap = platform::Bitmap::Create(pixels.width, pixels.height);
  if (bitmap == nullptr) return nullptr;
  const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
  for (size_t i = 0; i < count; ++i) bitmap->pixels()[i] = Premultiply(Argb(pixels.data + i * 4));
  return bitmap;
}

}  // namespace

// With 0x80FF0000, alpha is 128 and red becomes 255 * 128 / 255 = 128, which gives 0x80800000.
uint32_t Premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  const uint32_t r = ((argb >> 16) & 0xFF) * a / 255;
  const uint32_t g = ((argb >> 8) & 0xFF) * a / 255;
  const uint32_t b = (argb & 0xFF) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::unique_ptr<tagImageInfo> DecodeImage(std::span<const uint8_t> bytes, uint32_t mask, int mode) {
  if (bytes.empty()) return nullptr;
  auto image = std::make_unique<tagImageInfo>();
  image->mask = mask;
  if ((mode == kImagePlain || mode == kImageBoth) && IsPng(bytes)) {
    StbPixels pixels;
    if (DecodeRgba(bytes, pixels)) {
      image->dib = MakePlain(pixels, mask, image->alpha);
      if (image->dib != nullptr) {
        image->width = image->dib->width();
        image->height = image->dib->height();
      }
    }
  }
  // The check for a missing dib makes this the fallback as well: a JPEG asked for as kImagePlain
  // still gets a bitmap here.
  if (mode == kImageScaled || mode == kImageBoth || image->dib == nullptr || IsGif(bytes)) {
    StbPixels pixels;
    if (DecodeRgba(bytes, pixels)) image->bitmap = MakeScaled(pixels);
    if (image->bitmap != nullptr) {
      image->width = image->bitmap->width();
      image->height = image->bitmap->height();
    }
  }
  if (image->dib == nullptr && image->bitmap == nullptr) return nullptr;
  return image;
}

}  // namespace norui
