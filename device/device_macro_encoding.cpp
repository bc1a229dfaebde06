// The byte form of device macros: the built-in gun macro images, the
// encoder of one macro from its store items, and the gun stream.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "device/device_macros.h"
#include "platform/base/cstring.h"
#include "profile/key_tables.h"

namespace {

constexpr std::size_t kBlockBytes = kMacroBlockSize;

// ---- Built-in gun macros -------------------------------------------------
// P(d) / R(d): press / release of the left button (usage 0xF0) with delay
// byte d, short key form; M(d, dx, dy): short cursor move with delay byte d.

template <std::size_t N>
class ImageBuilder {
 public:
  constexpr ImageBuilder() { Put({0x00, 0x01}); }  // loop count 1
  constexpr void P(BYTE d) { Put({d, 0xF0}); }
  constexpr void R(BYTE d) { Put({static_cast<BYTE>(0x80 | d), 0xF0}); }
  constexpr void M(BYTE d, int dx, int dy) { Put({d, kCursorMoveMark, static_cast<BYTE>(dx), static_cast<BYTE>(dy)}); }
  constexpr std::array<BYTE, N> Finish() {
    Put({0x00, 0x00});  // end mark
    if (length_ != N) throw "built-in gun macro of the wrong length";
    return bytes_;
  }

 private:
  constexpr void Put(std::initializer_list<BYTE> bytes) {
    for (BYTE b : bytes) bytes_[length_++] = b;
  }
  std::array<BYTE, N> bytes_{};
  std::size_t length_ = 0;
};

// 25 shots: P(7), M(3, +4, -a), M(3, -4, -a), M(3, +4, -1), R(5), M(w, -4, -1).
constexpr std::array<BYTE, 504> MakeBuiltInGunMacro0() {
  ImageBuilder<504> image;
  for (int shot = 1; shot <= 25; ++shot) {
    const int a = shot == 1 ? 4 : shot <= 8 ? 2 : 5;
    const BYTE w = shot == 1 ? 7 : 1;
    image.P(7);
    image.M(3, +4, -a);
    image.M(3, -4, -a);
    image.M(3, +4, -1);
    image.R(5);
    image.M(w, -4, -1);
  }
  return image.Finish();
}

// 24 shots: P(7), M(9, 0, -a), R(5), M(w, c, -e).
constexpr std::array<BYTE, 292> MakeBuiltInGunMacro1() {
  struct Range {
    int lastShot, a, c, e, w;
  };
  constexpr Range kRanges[] = {{1, 9, 0, 1, 7}, {8, 5, 0, 1, 1}, {14, 7, 0, 3, 1}, {20, 9, 0, 3, 1}, {24, 9, 1, 3, 1}};
  ImageBuilder<292> image;
  for (int shot = 1; shot <= 24; ++shot) {
    const Range* r = kRanges;
    while (shot > r->lastShot) ++r;
    image.P(7);
    image.M(9, 0, -r->a);
    image.R(5);
    image.M(static_cast<BYTE>(r->w), r->c, -r->e);
  }
  return image.Finish();
}

constexpr std::array<BYTE, 504> kBuiltInGunMacro0 = MakeBuiltInGunMacro0();
constexpr std::array<BYTE, 292> kBuiltInGunMacro1 = MakeBuiltInGunMacro1();
constexpr std::array<BYTE, 64> kBuiltInGunMacro2 = {0x00, 0x01,  // loop count
                                                    0x05, 0xF0, 0x1A, 0xFA, 0x02, 0xF4, 0x1A, 0xFA, 0xFE, 0xF4,  //
                                                    0x1A, 0xFA, 0x02, 0xF6, 0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF6,  //
                                                    0x05, 0xF0, 0x1A, 0xFA, 0x02, 0xF2, 0x1A, 0xFA, 0xFE, 0xF2,  //
                                                    0x1A, 0xFA, 0x02, 0xF2, 0x17, 0xFA, 0xFE, 0xF2, 0x81, 0xF0,  //
                                                    0x1B, 0xF0, 0x02, 0xFA, 0x02, 0xF1, 0x1A, 0xFA, 0xFE, 0xF1,  //
                                                    0x17, 0xFA, 0x02, 0xF1, 0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF1,  //
                                                    0x00, 0x00};  // end mark

// ---- Encoder -------------------------------------------------------------

bool Contains(const std::wstring& text, std::wstring_view part) { return text.find(part) != std::wstring::npos; }

// Every occurrence of part removed, left to right.
std::wstring RemoveAll(std::wstring text, std::wstring_view part) {
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

// The events of one macro, written after the loop count; refuses an event
// that would leave no room for the end mark.
class EventWriter {
 public:
  explicit EventWriter(BYTE* block) : block_(block) {}

  bool Put(std::initializer_list<BYTE> event) {
    if (length_ + event.size() + 2 > kBlockBytes) return false;
    for (BYTE b : event) block_[length_++] = b;
    return true;
  }
  // Loop count, events and end mark.
  WORD EncodedLength() const { return static_cast<WORD>(length_ + 2); }

 private:
  BYTE* block_;
  std::size_t length_ = 2;  // after the loop count
};

int DelayOf(const std::wstring& delayItem, const wchar_t* fallback, int minimum) {
  const int delay = _wtoi(RemoveAll(Contains(delayItem, L"ms") ? delayItem : fallback, L" ms").c_str());
  return delay <= minimum ? minimum : delay;
}

bool PutKey(EventWriter& out, bool release, BYTE usage, int delay) {
  const BYTE flag = release ? 0x80 : 0x00;
  if (delay < 256) return out.Put({static_cast<BYTE>(flag | (delay / 2)), usage});
  const int units = delay / 50;
  return out.Put({static_cast<BYTE>(flag | (delay % 50)), usage, 0x00, kLongDelayMark, HIBYTE(units), LOBYTE(units)});
}

bool PutCursorMove(EventWriter& out, BYTE dx, BYTE dy, int delay) {
  if (delay < 512) return out.Put({static_cast<BYTE>(delay / 2), kCursorMoveMark, dx, dy});
  const int units = delay / 50;
  return out.Put(
      {static_cast<BYTE>(delay % 50), kCursorMoveMark, dx, dy, 0x00, kLongDelayMark, HIBYTE(units), LOBYTE(units)});
}

}  // namespace

const BYTE* BuiltInGunMacro(int index) {
  switch (index) {
    case 0: return kBuiltInGunMacro0.data();
    case 1: return kBuiltInGunMacro1.data();
    case 2: return kBuiltInGunMacro2.data();
    default: return nullptr;
  }
}

WORD EncodeDeviceMacro(const std::wstring& loopText, int itemCount, bool gunSlot, const MacroItemReader& readItem,
                       BYTE* block) {
  int loop = _wtoi(loopText.c_str());
  if (loop < 1 || loop > 65535) loop = 1;
  block[0] = HIBYTE(loop);
  block[1] = LOBYTE(loop);

  EventWriter out(block);
  if (itemCount == 0) {
    std::memset(block, 0, kMacroChunkSize);  // the loop count too
    return out.EncodedLength();
  }
  // The items after item i, which may lie past the count (they read as the
  // empty text when their key is missing).
  auto itemAt = [&](long long index) {
    if (index > INT_MAX) return std::wstring();
    return readItem(static_cast<int>(index)).value_or(std::wstring());
  };

  for (long long i = 0; i < itemCount; ++i) {
    const std::optional<std::wstring> item = readItem(static_cast<int>(i));
    if (!item) break;  // the end of the list: the rest would all read as empty
    const std::wstring& t = *item;
    bool fits = true;
    if (Contains(t, L"   Dn") || Contains(t, L"   Up")) {
      const bool release = !Contains(t, L"   Dn");
      const BYTE usage = KeyNameToUsage(RemoveAll(t, release ? L"   Up" : L"   Dn"));
      fits = PutKey(out, release, usage, DelayOf(itemAt(i + 1), L"10 ms", 10));
    } else if (gunSlot && Contains(t, L"X:")) {
      const BYTE dx = static_cast<BYTE>(_wtoi(RemoveAll(t, L"X: ").c_str()));
      BYTE dy = 0;
      long long delayIndex = i + 1;
      const std::wstring u = itemAt(i + 1);
      if (Contains(u, L"Y:")) {
        dy = static_cast<BYTE>(_wtoi(RemoveAll(u, L"Y: ").c_str()));
        ++i;  // the Y item is consumed
        delayIndex = i + 1;
      }
      fits = PutCursorMove(out, dx, dy, DelayOf(itemAt(delayIndex), L"2 ms", 2));
    }
    if (!fits) break;  // the block is full: no event after this one either
  }
  return out.EncodedLength();
}

GunStream BuildGunStream(ProfileSettings& profile, bool factoryProfile) {
  GunStream stream;
  for (int k = 0; k < kGunStreamSlots; ++k) {
    const int slot = kFirstGunMacroSlot + k;
    WORD& size = profile.m_awMacroSlotSize[slot];
    const BYTE* source = profile.m_abyMacroData[slot];
    if (factoryProfile) {
      source = BuiltInGunMacro(k);
      size = kBuiltInGunMacroSize[k];
    }
    const std::size_t take = std::min({std::size_t{size}, kBlockBytes, kGunStreamSize - stream.total});
    std::memcpy(stream.bytes.data() + stream.total, source, take);
    stream.total += take;
    size = static_cast<WORD>(take);  // what the stream really carries
  }
  stream.chunkCount = stream.total / kMacroChunkSize + 1;
  return stream;
}
