// Device macros: the byte form (DeviceMacro) in which the mouse plays
// macros from its own memory, the compiler that turns the macros bound to
// the macro slots of g_Profile into it, and the senders of the five
// ordinary macro blocks, the gun stream and the gun segment lengths.
//
// DeviceMacro, inside one 3074-byte block: loop count (2 bytes, high byte
// first), the events one after another, then two zero bytes (end mark);
// every byte after the end mark is zero.  Events:
//   key, short          [flag | delay/2] [usage]
//   key, long           [flag | delay%50] [usage] 00 02 [hi delay/50] [lo delay/50]
//   cursor move, short  [delay/2] FA [dx] [dy]
//   cursor move, long   [delay%50] FA [dx] [dy] 00 02 [hi delay/50] [lo delay/50]
// flag is 0x00 for a press, 0x80 for a release; delays are milliseconds.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/types.h"
#include "profile/profile_settings.h"

inline constexpr std::size_t kGunStreamSize = 1680;
inline constexpr std::size_t kMacroChunkSize = 128;  // bytes per macro block command
// The gun stream buffer holds every chunk the stream can need: a stream of
// at most 1680 bytes takes at most 1680/128 + 1 = 14 chunks.
inline constexpr std::size_t kGunStreamChunkLimit = kGunStreamSize / kMacroChunkSize + 1;
inline constexpr std::size_t kGunStreamBufferSize = kGunStreamChunkLimit * kMacroChunkSize;

inline constexpr int kCompiledMacroSlots = 10;  // slots 0..9
inline constexpr int kOrdinaryMacroSlots = 5;   // slots 0..4, device macros 1..5
inline constexpr int kFirstGunMacroSlot = 6;    // slots 6..9, gun segments 0..3
inline constexpr int kGunStreamSlots = 3;       // slots 6..8 make the gun stream
inline constexpr int kGunSegmentCount = 4;

inline constexpr BYTE kCursorMoveMark = 0xFA;
inline constexpr BYTE kLongDelayMark = 0x02;  // after a 0x00: the long-delay extension

// BuiltInGunMacro: three fixed images for gun macros 0, 1 and 2 of the list
// section "GunMacroName", of 504, 292 and 64 bytes.
inline constexpr int kBuiltInGunMacroCount = 3;
inline constexpr WORD kBuiltInGunMacroSize[kBuiltInGunMacroCount] = {504, 292, 64};
const BYTE* BuiltInGunMacro(int index);

// The items of one macro as the compiler reads them: the text of key
// "Item%d" for an index (the empty text for a key missing in the middle of
// the list), nullopt where the list ends.
using MacroItemReader = std::function<std::optional<std::wstring>(int index)>;

// Encodes one macro of the store into block (kMacroBlockSize bytes, zero on
// entry): loop count from loopText (outside 1..65535 it counts as
// 1), n = itemCount items from readItem ("X:" items only in a gun slot).
// Returns the encoded length (4 for a macro without events).
//
// Bounded: encoding stops before an event that would not fit in the block
// together with its end mark, and where readItem ends the list.
WORD EncodeDeviceMacro(const std::wstring& loopText, int itemCount, bool gunSlot, const MacroItemReader& readItem,
                       BYTE* block);

// The gun stream as WriteMacroData sends it.
struct GunStream {
  std::array<BYTE, kGunStreamBufferSize> bytes{};  // zero past the stream
  std::size_t total = 0;                           // bytes of the stream
  std::size_t chunkCount = 0;                      // total/128 + 1
};

// Builds the gun stream from the macro blocks and slot size words of a
// record: with factoryProfile
// the three built-in gun macros, whose sizes go into slots 6, 7 and 8;
// otherwise size[6] bytes of block 6, size[7] of block 7, size[8] of block 8.
//
// Bounded: a slot gives at most one block and the stream at most 1680
// bytes; a size word that asks for more is cut to what the stream carries.
GunStream BuildGunStream(ProfileSettings& profile, bool factoryProfile);

// Compiles the macros bound to slots 0..9 of g_Profile from the macro store
// at CMouseConfigurationApp::m_strRecordIni; nothing at all when the file
// does not exist.
void CompileMacrosForDevice();

// Sends the five ordinary macro blocks (128 bytes each) and the gun stream.
void WriteMacroData();

// Sends the lengths of the four gun segments (slots 6..9).
void SendGunMacroLengths();
