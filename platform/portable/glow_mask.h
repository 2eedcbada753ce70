#pragma once
// The halo of glowing text, made the same way on every platform that draws it itself: the glyphs'
// 8-bit coverage spread over the glow radius. For the implementations of platform/glow_text.h.
namespace platform {

// The halo is held to this radius, so that a huge glow size cannot ask for a huge mask.
inline constexpr int kMaxGlowSize = 64;

// Turns the coverage in the mask (rows of `stride` bytes) into the halo of the given size (1 to
// kMaxGlowSize): three box passes each way approach a Gaussian, and the result is strengthened so
// that the halo is clearly visible near the glyphs.
void SpreadGlow(unsigned char* mask, int stride, int width, int height, int glowSize);

}  // namespace platform
