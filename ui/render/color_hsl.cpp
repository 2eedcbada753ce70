// The hue, saturation and lightness shift of colours that follow the application's colour setting.
// The lowest byte of the colour is taken as red, and the arithmetic is single precision, so that a
// colour shifts to the same bytes on every host.
#include <algorithm>

#include "ui/render/ui_render.h"

namespace norui {
namespace {

struct Hsl {
  float h = 0;
  float s = 0;
  float l = 0;
};

Hsl RgbToHsl(float r, float g, float b) {
  const float m = std::min({r, g, b});
  const float M = std::max({r, g, b});
  Hsl out;
  out.l = (m + M) / 2.0f;
  if (M == m) return out;
  const float f = r == m ? g - b : g == m ? b - r : r - g;
  const float i = r == m ? 3.0f : g == m ? 5.0f : 1.0f;
  out.h = i - f / (M - m);
  if (out.h >= 6.0f) out.h -= 6.0f;
  out.h *= 60.0f;
  out.s = 2.0f * out.l <= 1.0f ? (M - m) / (M + m) : (M - m) / (2.0f - M - m);
  return out;
}

float HueToChannel(float p, float q, float x) {
  if (x < 0.0f) {
    x += 1.0f;
  } else if (x > 1.0f) {
    x -= 1.0f;
  }
  if (6.0f * x < 1.0f) return p + (q - p) * 6.0f * x;
  if (2.0f * x < 1.0f) return q;
  if (3.0f * x < 2.0f) return p + (q - p) * 6.0f * (2.0f / 3.0f - x);
  return p;
}

uint32_t ToByte(float v) { return static_cast<uint32_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

}  // namespace

uint32_t CUIRender::ShiftColorHsl(uint32_t color, uint16_t hue, uint16_t saturation, uint16_t lightness) {
  if (hue == 180 && saturation == 100 && lightness == 100) return color;
  const auto byte = [color](int index) { return static_cast<float>((color >> (8 * index)) & 0xFF) / 255.0f; };
  const Hsl in = RgbToHsl(byte(0), byte(1), byte(2));
  float h = in.h + static_cast<float>(hue - 180);
  if (h <= 0.0f) h += 360.0f;
  const float s = in.s * saturation / 100.0f;
  const float l = in.l * lightness / 100.0f;

  const float t = h / 360.0f;
  const float q = 2.0f * l < 1.0f ? l * (1.0f + s) : l + s - l * s;
  const float p = 2.0f * l - q;
  const float third = 1.0f / 3.0f;
  const uint32_t b0 = ToByte(HueToChannel(p, q, t + third));
  const uint32_t b1 = ToByte(HueToChannel(p, q, t));
  const uint32_t b2 = ToByte(HueToChannel(p, q, t - third));
  return (color & 0xFF000000u) | (b2 << 16) | (b1 << 8) | b0;
}

}  // namespace norui
