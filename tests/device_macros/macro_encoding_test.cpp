// The byte form of device macros: the encoder, the built-in gun macros and
// the gun stream, without the macro store or the mouse.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "device/device_macros.h"

namespace {

using Bytes = std::vector<BYTE>;
using Items = std::vector<std::wstring>;

struct Encoded {
  WORD size;
  Bytes block;  // the whole block
  Bytes Head() const { return Bytes(block.begin(), block.begin() + size); }
};

// Encodes into a heap block of exactly the block size, so that a write past
// it is caught by the address sanitizer.
Encoded Encode(const std::wstring& loop, int itemCount, bool gun, const MacroItemReader& read) {
  Encoded e{0, Bytes(kMacroBlockSize, 0)};
  e.size = EncodeDeviceMacro(loop, itemCount, gun, read, e.block.data());
  return e;
}

Encoded Encode(const std::wstring& loop, const Items& items, bool gun) {
  return Encode(loop, static_cast<int>(items.size()), gun, [&](int i) -> std::optional<std::wstring> {
    if (i >= 0 && i < static_cast<int>(items.size())) return items[i];
    return std::nullopt;
  });
}

// Loop count 1, the events, the end mark.
Bytes Macro(Bytes events, BYTE loopHi = 0x00, BYTE loopLo = 0x01) {
  events.insert(events.begin(), {loopHi, loopLo});
  events.push_back(0x00);
  events.push_back(0x00);
  return events;
}

struct EncodeCase {
  const char* what;
  std::wstring loop;
  Items items;
  bool gun;
  Bytes expected;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.what; }

class EncodeItems : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeItems, GiveTheDeviceForm) {
  const EncodeCase& c = GetParam();
  const Encoded e = Encode(c.loop, c.items, c.gun);
  EXPECT_EQ(e.Head(), c.expected);
  EXPECT_EQ(e.size, c.expected.size());
  for (std::size_t i = e.size; i < kMacroBlockSize; ++i) ASSERT_EQ(e.block[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeItems,
    testing::Values(
        EncodeCase{"press, delay, release",
                   L"1",
                   {L"A   Dn", L"50 ms", L"A   Up"},
                   false,
                   {0x00, 0x01, 0x19, 0x04, 0x85, 0x04, 0x00, 0x00}},
        EncodeCase{"long key delay", L"1", {L"A   Dn", L"300 ms"}, false, Macro({0x00, 0x04, 0x00, 0x02, 0x00, 0x06})},
        EncodeCase{"longest short key delay", L"1", {L"A   Dn", L"255 ms"}, false, Macro({0x7F, 0x04})},
        EncodeCase{"long release", L"1", {L"A   Up", L"1000 ms"}, false, Macro({0x80, 0x04, 0x00, 0x02, 0x00, 0x14})},
        EncodeCase{"key last in the list", L"1", {L"A   Dn"}, false, Macro({0x05, 0x04})},
        EncodeCase{"delay at or below the minimum",
                   L"1",
                   {L"A   Dn", L"4 ms", L"A   Up", L"-7 ms"},
                   false,
                   Macro({0x05, 0x04, 0x85, 0x04})},
        EncodeCase{"mouse buttons and an unknown name",
                   L"1",
                   {L"L-Button   Dn", L"R-Button   Up", L"M-Button   Dn", L"Button 4   Dn"},
                   false,
                   Macro({0x05, 0xF0, 0x85, 0xF1, 0x05, 0xF2, 0x05, 0x00})},
        EncodeCase{"cursor move", L"1", {L"X: 5", L"Y: -3", L"20 ms"}, true, Macro({0x0A, 0xFA, 0x05, 0xFD})},
        EncodeCase{"X without Y", L"1", {L"X: -1", L"30 ms"}, true, Macro({0x0F, 0xFA, 0xFF, 0x00})},
        EncodeCase{"long cursor delay",
                   L"1",
                   {L"X: 1", L"Y: 2", L"600 ms"},
                   true,
                   Macro({0x00, 0xFA, 0x01, 0x02, 0x00, 0x02, 0x00, 0x0C})},
        EncodeCase{"longest short cursor delay",
                   L"1",
                   {L"X: 1", L"Y: 2", L"511 ms", L"X: 0", L"Y: 0"},
                   true,
                   Macro({0xFF, 0xFA, 0x01, 0x02, 0x01, 0xFA, 0x00, 0x00})},
        EncodeCase{"cursor items in an ordinary slot",
                   L"1",
                   {L"X: 5", L"Y: -3", L"20 ms", L"A   Dn"},
                   false,
                   Macro({0x05, 0x04})},
        EncodeCase{"loop count 0", L"0", {L"A   Dn"}, false, Macro({0x05, 0x04})},
        EncodeCase{"loop count 70000", L"70000", {L"A   Dn"}, false, Macro({0x05, 0x04})},
        EncodeCase{"loop count not a number", L"many", {L"A   Dn"}, false, Macro({0x05, 0x04})},
        EncodeCase{"loop count with leading zeros", L"007", {L"A   Dn"}, false, Macro({0x05, 0x04}, 0x00, 0x07)},
        EncodeCase{"highest loop count", L"65535", {L"A   Dn"}, false, Macro({0x05, 0x04}, 0xFF, 0xFF)},
        EncodeCase{"only delays and other texts", L"3", {L"50 ms", L"hello"}, true, Macro({}, 0x00, 0x03)}),
    [](const testing::TestParamInfo<EncodeCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(EncodeItems, ItemCountZeroClearsTheWholeBlock) {
  const Encoded e = Encode(L"5", 0, false, [](int) { return std::wstring(L"A   Dn"); });
  EXPECT_EQ(e.size, 4);
  EXPECT_EQ(e.block, Bytes(kMacroBlockSize, 0));
}

// A damaged store: the encoder stays inside its block, ends with the end
// mark, and reads no further than the items that exist.
TEST(EncodeItems, StayInsideTheBlock) {
  // Endless long key events (6 bytes each): as many as fit with the end mark.
  const Encoded full = Encode(L"1", INT_MAX, false, [](int i) { return std::wstring(i % 2 ? L"300 ms" : L"A   Dn"); });
  EXPECT_EQ(full.size, 2 + 511 * 6 + 2);
  EXPECT_EQ(full.block[full.size - 2], 0);
  EXPECT_EQ(full.block[full.size - 1], 0);

  // Short events fill the block to its last byte.
  const Encoded brim = Encode(L"1", INT_MAX, false, [](int) { return std::wstring(L"A   Dn"); });
  EXPECT_EQ(brim.size, kMacroBlockSize);
  EXPECT_EQ(brim.block[kMacroBlockSize - 3], 0x04);

  // A long event that no longer fits is left out, and so is everything after it.
  const Encoded tail = Encode(L"1", INT_MAX, true, [](int i) {
    if (i < 1534) return std::wstring(L"A   Dn");  // 1534 short events: 3070 bytes
    return std::wstring(i % 3 == 1 ? L"X: 1" : i % 3 == 2 ? L"Y: 1" : L"900 ms");
  });
  EXPECT_EQ(tail.size, 2 + 1534 * 2 + 2);

  // An absurd item count over a few items reads only up to the first missing key.
  int reads = 0;
  const Encoded few = Encode(L"1", INT_MAX, false, [&](int i) -> std::optional<std::wstring> {
    ++reads;
    if (i < 3) return std::wstring(L"A   Dn");
    return std::nullopt;
  });
  EXPECT_EQ(few.Head(), Macro({0x05, 0x04, 0x05, 0x04, 0x05, 0x04}));
  EXPECT_LT(reads, 10);
}

Bytes Image(int index) {
  const BYTE* p = BuiltInGunMacro(index);
  return Bytes(p, p + kBuiltInGunMacroSize[index]);
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + from, b.begin() + from + count);
}

TEST(BuiltInGunMacro, ImagesByteForByte) {
  EXPECT_EQ(kBuiltInGunMacroSize[0], 504);
  EXPECT_EQ(kBuiltInGunMacroSize[1], 292);
  EXPECT_EQ(kBuiltInGunMacroSize[2], 64);
  for (int k = 0; k < kBuiltInGunMacroCount; ++k) {
    const Bytes image = Image(k);
    EXPECT_EQ(Slice(image, 0, 2), (Bytes{0x00, 0x01})) << k;
    EXPECT_EQ(Slice(image, image.size() - 2, 2), (Bytes{0x00, 0x00})) << k;
  }
  EXPECT_EQ(BuiltInGunMacro(3), nullptr);

  // Gun macro 0: shots of 20 bytes; a = 4, 2, 5 from shots 1, 2, 9; w = 7 for shot 1 only.
  const Bytes g0 = Image(0);
  auto shot0 = [&](int k) { return Slice(g0, 2 + 20 * (k - 1), 20); };
  auto expected0 = [](BYTE a, BYTE w) {
    const BYTE na = static_cast<BYTE>(-a);
    return Bytes{0x07, 0xF0, 0x03, 0xFA, 0x04, na,   0x03, 0xFA, 0xFC, na,
                 0x03, 0xFA, 0x04, 0xFF, 0x85, 0xF0, w,    0xFA, 0xFC, 0xFF};
  };
  EXPECT_EQ(shot0(1), (Bytes{0x07, 0xF0, 0x03, 0xFA, 0x04, 0xFC, 0x03, 0xFA, 0xFC, 0xFC,
                             0x03, 0xFA, 0x04, 0xFF, 0x85, 0xF0, 0x07, 0xFA, 0xFC, 0xFF}));
  EXPECT_EQ(shot0(2), expected0(2, 1));
  EXPECT_EQ(shot0(8), expected0(2, 1));
  EXPECT_EQ(shot0(9), expected0(5, 1));
  EXPECT_EQ(shot0(25), expected0(5, 1));

  // Gun macro 1: shots of 12 bytes, (a, c, e, w) by shot range.
  const Bytes g1 = Image(1);
  auto shot1 = [&](int k) { return Slice(g1, 2 + 12 * (k - 1), 12); };
  auto expected1 = [](BYTE a, BYTE c, BYTE e, BYTE w) {
    return Bytes{0x07, 0xF0, 0x09, 0xFA, 0x00, static_cast<BYTE>(-a), 0x85, 0xF0, w, 0xFA, c, static_cast<BYTE>(-e)};
  };
  EXPECT_EQ(shot1(1), (Bytes{0x07, 0xF0, 0x09, 0xFA, 0x00, 0xF7, 0x85, 0xF0, 0x07, 0xFA, 0x00, 0xFF}));
  EXPECT_EQ(shot1(2), expected1(5, 0, 1, 1));
  EXPECT_EQ(shot1(8), expected1(5, 0, 1, 1));
  EXPECT_EQ(shot1(9), expected1(7, 0, 3, 1));
  EXPECT_EQ(shot1(14), expected1(7, 0, 3, 1));
  EXPECT_EQ(shot1(15), expected1(9, 0, 3, 1));
  EXPECT_EQ(shot1(20), expected1(9, 0, 3, 1));
  EXPECT_EQ(shot1(21), (Bytes{0x07, 0xF0, 0x09, 0xFA, 0x00, 0xF7, 0x85, 0xF0, 0x01, 0xFA, 0x01, 0xFD}));
  EXPECT_EQ(shot1(24), expected1(9, 1, 3, 1));

  EXPECT_EQ(Image(2),
            (Bytes{0x00, 0x01, 0x05, 0xF0, 0x1A, 0xFA, 0x02, 0xF4, 0x1A, 0xFA, 0xFE, 0xF4, 0x1A, 0xFA, 0x02, 0xF6,
                   0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF6, 0x05, 0xF0, 0x1A, 0xFA, 0x02, 0xF2, 0x1A, 0xFA, 0xFE, 0xF2,
                   0x1A, 0xFA, 0x02, 0xF2, 0x17, 0xFA, 0xFE, 0xF2, 0x81, 0xF0, 0x1B, 0xF0, 0x02, 0xFA, 0x02, 0xF1,
                   0x1A, 0xFA, 0xFE, 0xF1, 0x17, 0xFA, 0x02, 0xF1, 0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF1, 0x00, 0x00}));
}

// A record whose twelve macro blocks are each filled with their own slot number.
struct MacroArea {
  std::unique_ptr<ProfileSettings> profile = std::make_unique<ProfileSettings>();
  WORD* sizes = profile->m_awMacroSlotSize;
  MacroArea() {
    for (int s = 0; s < kMacroSlotCount; ++s)
      std::fill_n(profile->m_abyMacroData[s], kMacroBlockSize, static_cast<BYTE>(0xA0 + s));
  }
  GunStream Build(bool factory) { return BuildGunStream(*profile, factory); }
};

TEST(GunStream, FactoryProfileSendsTheBuiltIns) {
  MacroArea area;
  const GunStream stream = area.Build(true);
  EXPECT_EQ(stream.total, 860u);
  EXPECT_EQ(stream.chunkCount, 7u);
  EXPECT_EQ(area.sizes[6], 504);
  EXPECT_EQ(area.sizes[7], 292);
  EXPECT_EQ(area.sizes[8], 64);
  Bytes expected = Image(0);
  for (int k = 1; k < 3; ++k) {
    const Bytes image = Image(k);
    expected.insert(expected.end(), image.begin(), image.end());
  }
  EXPECT_EQ(Bytes(stream.bytes.begin(), stream.bytes.begin() + 860), expected);
  EXPECT_EQ(Bytes(stream.bytes.begin() + 860, stream.bytes.end()), Bytes(kGunStreamBufferSize - 860, 0));
}

TEST(GunStream, CopiesTheSizedPartOfEachBlock) {
  MacroArea area;
  area.sizes[6] = 100;
  area.sizes[7] = 0;
  area.sizes[8] = 156;
  area.sizes[9] = 40;  // not part of the stream
  const GunStream stream = area.Build(false);
  EXPECT_EQ(stream.total, 256u);
  EXPECT_EQ(stream.chunkCount, 3u);  // a multiple of 128: one all-zero chunk at the end
  EXPECT_EQ(stream.bytes[0], 0xA6);
  EXPECT_EQ(stream.bytes[99], 0xA6);
  EXPECT_EQ(stream.bytes[100], 0xA8);
  EXPECT_EQ(stream.bytes[255], 0xA8);
  EXPECT_EQ(Bytes(stream.bytes.begin() + 256, stream.bytes.begin() + 384), Bytes(128, 0));
  EXPECT_EQ(area.sizes[6], 100);
  EXPECT_EQ(area.sizes[8], 156);
  EXPECT_EQ(area.sizes[9], 40);
}

// Size words from a damaged profile file: no read past a block, no write past
// the stream, no chunk past the buffer, and the size words say what was sent.
TEST(GunStream, AbsurdSizeWordsAreCut) {
  MacroArea area;
  area.sizes[6] = 0xFFFF;
  area.sizes[7] = 0xFFFF;
  area.sizes[8] = 0xFFFF;
  GunStream stream = area.Build(false);
  EXPECT_EQ(stream.total, kGunStreamSize);
  EXPECT_EQ(stream.chunkCount, kGunStreamChunkLimit);
  EXPECT_EQ(area.sizes[6], kGunStreamSize);
  EXPECT_EQ(area.sizes[7] + area.sizes[8], 0);

  // 1670 bytes: the fourteenth chunk runs past the stream into zeros.
  area.sizes[6] = 1000;
  area.sizes[7] = 600;
  area.sizes[8] = 70;
  stream = area.Build(false);
  EXPECT_EQ(stream.total, 1670u);
  EXPECT_EQ(stream.chunkCount, 14u);
  EXPECT_EQ(stream.bytes[1669], 0xA8);
  EXPECT_EQ(Bytes(stream.bytes.begin() + 1670, stream.bytes.end()), Bytes(kGunStreamBufferSize - 1670, 0));

  area.sizes[6] = 1000;
  area.sizes[7] = 600;
  area.sizes[8] = 200;
  stream = area.Build(false);
  EXPECT_EQ(stream.total, kGunStreamSize);
  EXPECT_EQ(area.sizes[8], 80);
}

}  // namespace
