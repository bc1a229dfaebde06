// Fuzz target for the macro compiler's input: the texts of one macro section
// (loop count, item count, items) and the slot size words of the gun stream.
//
// Input: byte 0 bit 0 = gun slot; bytes 1..6 = three size words (little
// endian) of slots 6..8; the rest is UTF-8 text, one line per value: the
// loop text, the item count text, then the items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_macros.h"
#include "platform/base/unicode.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const bool gun = data[0] & 1;
  static ProfileSettings profile;  // 65 KB: kept off the stack
  std::memset(profile.m_abyMacroData, 0x5A, sizeof profile.m_abyMacroData);
  WORD* sizes = profile.m_awMacroSlotSize;
  for (int k = 0; k < kGunStreamSlots; ++k)
    sizes[kFirstGunMacroSlot + k] = static_cast<WORD>(data[1 + 2 * k] | (data[2 + 2 * k] << 8));

  const std::wstring text = vq::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 7), size - 7));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  const std::wstring loop = lines[0];
  const std::wstring count = lines.size() > 1 ? lines[1] : L"";
  const std::vector<std::wstring> items(lines.begin() + (lines.size() > 2 ? 2 : lines.size()), lines.end());

  // The block lives on the heap at its exact size: a write past it is caught.
  std::vector<BYTE> block(kMacroBlockSize, 0);
  int itemCount = 0;
  for (wchar_t c : count) {
    if (c < L'0' || c > L'9') break;
    itemCount = itemCount > 100000000 ? itemCount : itemCount * 10 + (c - L'0');
  }
  if (!count.empty() && count[0] == L'-') itemCount = -1;
  const WORD encoded = EncodeDeviceMacro(
      loop, itemCount, gun,
      [&](int i) -> std::optional<std::wstring> {
        if (i >= 0 && static_cast<std::size_t>(i) < items.size()) return items[i];
        return std::nullopt;
      },
      block.data());
  Require(encoded >= 4 && encoded <= kMacroBlockSize);
  Require(block[encoded - 2] == 0 && block[encoded - 1] == 0);
  for (std::size_t i = encoded; i < block.size(); ++i) Require(block[i] == 0);

  const GunStream stream = BuildGunStream(profile, false);
  Require(stream.total <= kGunStreamSize);
  Require(stream.chunkCount == stream.total / kMacroChunkSize + 1);
  Require(stream.chunkCount * kMacroChunkSize <= stream.bytes.size());
  Require(static_cast<std::size_t>(sizes[6]) + sizes[7] + sizes[8] == stream.total);
  for (std::size_t i = stream.total; i < stream.bytes.size(); ++i) Require(stream.bytes[i] == 0);
  return 0;
}
