#include "platform/gdi/pixel_math.h"

#include <cstring>

namespace vq {
namespace {

// Four pixels in one vector, seen as 32-bit pixels or as pairs of 16-bit
// fields: a pixel's even bytes (blue, red) or odd bytes (green, alpha) in
// the low bytes of its two fields.  The operations are the compiler's
// generic vector operations (SSE2 on x86-64).
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using Fields8 = std::uint16_t __attribute__((vector_size(16)));

constexpr std::size_t kStep = 4;

Pixels4 Load(const std::uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(std::uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// x / 255 in every field, exact for 0 <= x <= 255 * 255.
Fields8 DivideBy255(Fields8 x) { return (x + 1 + (x >> 8)) >> 8; }

// Each field of both halves times its factor, divided by 255; the bytes put
// back together.
Pixels4 Scale(Pixels4 p, Pixels4 evenFactors, Pixels4 oddFactors) {
  const auto even = reinterpret_cast<Fields8>(p & 0x00FF00FFu);
  const auto odd = reinterpret_cast<Fields8>((p >> 8) & 0x00FF00FFu);
  const auto evenScaled = reinterpret_cast<Pixels4>(DivideBy255(even * reinterpret_cast<Fields8>(evenFactors)));
  const auto oddScaled = reinterpret_cast<Pixels4>(DivideBy255(odd * reinterpret_cast<Fields8>(oddFactors)));
  return evenScaled | (oddScaled << 8);
}

}  // namespace

void PremultiplyRow(std::uint32_t* pixels, std::size_t count) {
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const Pixels4 p = Load(pixels + i);
    const Pixels4 alpha = p >> 24;
    // Blue and red times alpha; green times alpha, alpha times 255 (kept).
    Store(pixels + i, Scale(p, alpha | (alpha << 16), alpha | (255u << 16)));
  }
  for (; i < count; ++i) pixels[i] = PremultiplyPixel(pixels[i]);
}

void BlendPremultipliedRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t force) {
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const Pixels4 s = Load(src + i);
    const std::uint32_t allAlpha = s[0] & s[1] & s[2] & s[3];
    const std::uint32_t anyAlpha = s[0] | s[1] | s[2] | s[3];
    if (allAlpha >> 24 == 255) {  // all four opaque: the source
      Store(dst + i, s | force);
      continue;
    }
    if (anyAlpha >> 24 == 0) {  // all four transparent: the destination
      if (force != 0) Store(dst + i, Load(dst + i) | force);
      continue;
    }
    const Pixels4 inverse = 255u - (s >> 24);
    const Pixels4 factors = inverse | (inverse << 16);
    const Pixels4 scaled = Scale(Load(dst + i), factors, factors);
    // s + d * (255 - As) / 255 in 16-bit fields, then at most 255.
    auto even = reinterpret_cast<Fields8>(s & 0x00FF00FFu) + reinterpret_cast<Fields8>(scaled & 0x00FF00FFu);
    auto odd =
        reinterpret_cast<Fields8>((s >> 8) & 0x00FF00FFu) + reinterpret_cast<Fields8>((scaled >> 8) & 0x00FF00FFu);
    even |= (even >> 8) * 255;
    odd |= (odd >> 8) * 255;
    const Pixels4 sum =
        (reinterpret_cast<Pixels4>(even) & 0x00FF00FFu) | ((reinterpret_cast<Pixels4>(odd) & 0x00FF00FFu) << 8);
    // A transparent source pixel leaves the destination as it is, whatever
    // its colour bytes hold.
    const auto clear = reinterpret_cast<Pixels4>((s >> 24) == 0u);
    Store(dst + i, ((sum & ~clear) | (Load(dst + i) & clear)) | force);
  }
  for (; i < count; ++i) dst[i] = BlendPremultipliedOver(dst[i], src[i]) | force;
}

void CopyRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t force) {
  if (force == 0) {
    std::memcpy(dst, src, count * sizeof(std::uint32_t));
    return;
  }
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) Store(dst + i, Load(src + i) | force);
  for (; i < count; ++i) dst[i] = src[i] | force;
}

}  // namespace vq
