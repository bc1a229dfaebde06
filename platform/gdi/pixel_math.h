// Exact integer arithmetic on 32-bit BGRA pixels (0xAARRGGBB), the four
// channels of a pixel at once: each byte is spread into a 16-bit field of
// a 64-bit word, so a product of two bytes fits its field and no field
// carries into the next.  Every result equals the same arithmetic done one
// byte at a time, with integer division truncating.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vq {

namespace pixel_math_detail {
inline constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;  // the low byte of each field
inline constexpr std::uint64_t kOnes = 0x0001000100010001ull;

constexpr std::uint64_t Spread(std::uint32_t p) {
  const std::uint64_t v = p;
  return (v & 0xFF) | ((v & 0xFF00) << 8) | ((v & 0xFF0000) << 16) | ((v & 0xFF000000) << 24);
}
constexpr std::uint32_t Pack(std::uint64_t f) {
  return static_cast<std::uint32_t>((f & 0xFF) | ((f >> 8) & 0xFF00) | ((f >> 16) & 0xFF0000) |
                                    ((f >> 24) & 0xFF000000));
}
// Each field x, 0 <= x <= 255 * 255, becomes x / 255: (x + 1 + (x >> 8)) >> 8
// is exact over that range.
constexpr std::uint64_t DivideFieldsBy255(std::uint64_t x) {
  return ((x + kOnes + ((x >> 8) & kLowBytes)) >> 8) & kLowBytes;
}
}  // namespace pixel_math_detail

// Each byte c of the pixel becomes c * factor / 255 (factor 0..255).
constexpr std::uint32_t ScaleChannels(std::uint32_t pixel, std::uint32_t factor) {
  using namespace pixel_math_detail;
  return Pack(DivideFieldsBy255(Spread(pixel) * factor));
}

// The colour bytes times alpha: c * A / 255 for blue, green and red, A kept.
constexpr std::uint32_t PremultiplyPixel(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 255) return pixel;
  return (ScaleChannels(pixel, alpha) & 0x00FFFFFFu) | (pixel & 0xFF000000u);
}

// A premultiplied source over the destination, each byte
// min(255, s + d * (255 - As) / 255).
constexpr std::uint32_t BlendPremultipliedOver(std::uint32_t dst, std::uint32_t src) {
  using namespace pixel_math_detail;
  const std::uint32_t alpha = src >> 24;
  if (alpha == 0) return dst;
  if (alpha == 255) return src;
  const std::uint64_t sum = Spread(src) + DivideFieldsBy255(Spread(dst) * (255 - alpha));
  const std::uint64_t over = (sum >> 8) & kOnes;  // a field past 255
  return Pack(sum | (over * 0xFF));
}

// The same over rows of pixels, several pixels per step: `pixels[i]` becomes
// PremultiplyPixel(pixels[i]); `dst[i]` becomes
// BlendPremultipliedOver(dst[i], src[i]) | force, or src[i] | force.
void PremultiplyRow(std::uint32_t* pixels, std::size_t count);
void BlendPremultipliedRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t force);
void CopyRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t force);

}  // namespace vq
