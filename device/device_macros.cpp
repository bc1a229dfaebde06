// The compiler of the bound macro slots and the senders of the device
// macros, on g_Profile.
#include "device/device_macros.h"

#include <cstring>

#include "device/hid_device.h"
#include "macro_store/macro_store.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"

// Every block of slots 0..9 is zeroed first. A slot whose in-use byte is not 1 is therefore left
// all zero, while its size word keeps its previous value.
void CompileMacrosForDevice() {
  const std::wstring path = AppState().m_strRecordIni.str();
  if (!MacroStoreExists(path)) return;
  vq::IniWriteScope scope;  // every read below sees the file as it is now, looked at once

  for (int s = 0; s < kCompiledMacroSlots; ++s) {
    BYTE* block = g_Profile.m_abyMacroData[s];
    std::memset(block, 0, kMacroBlockSize);
    if (g_Profile.m_abyMacroSlotInUse[s] != 1) continue;

    const bool gunSlot = g_Profile.m_abyMacroSlotIsGun[s] != 0;
    const int index = g_Profile.m_abyMacroSlotIndex[s];
    const std::wstring name = ReadMacroListName(path, gunSlot ? kGunMacroListSection : kMacroListSection, index);

    WORD size;
    // Gun list entries 0, 1 and 2 take the built-in images of 504, 292 and 64 bytes, so the
    // store's loop count and items for those names are never read.
    if (gunSlot && index < kBuiltInGunMacroCount) {
      size = kBuiltInGunMacroSize[index];
      std::memcpy(block, BuiltInGunMacro(index), size);
    } else {
      const std::wstring loopText = ReadMacroStoreValue(path, name, kMacroLoopTimesKey);
      const int itemCount = ReadMacroItemCount(path, name);
      size = EncodeDeviceMacro(loopText, itemCount, gunSlot, MacroStepReader(path, name, itemCount), block);
    }
    OutputDebugStringW(name.c_str());
    g_Profile.m_awMacroSlotSize[s] = size;
  }
}

// Ordinary slots 0..4 go out as device blocks 1..5, each limited to its first 128 bytes. Gun
// stream chunks are numbered from block 6 upward: with the three built-in macros, total = 860 and
// chunkCount = 860/128 + 1 = 7, so blocks 6..12 are sent.
void WriteMacroData() {
  for (int k = 1; k <= kOrdinaryMacroSlots; ++k) {
    const CommandBlock block = {CMD_WRITE_MACRO_BLOCK, static_cast<BYTE>(k), kMacroChunkSize, 0, 0, 0, 0, 0};
    SendBulkData(block, g_Profile.m_abyMacroData[k - 1], kMacroChunkSize);
    Sleep(50);
  }

  // BuildGunStream also rewrites the size words of slots 6..8 to the bytes actually streamed, and
  // SendGunMacroLengths later reads those words.
  const GunStream stream = BuildGunStream(g_Profile, g_byUseFactoryProfile != 0);
  for (std::size_t i = 0; i < stream.chunkCount; ++i) {
    const CommandBlock block = {
        CMD_WRITE_MACRO_BLOCK, static_cast<BYTE>(kFirstGunMacroSlot + i), kMacroChunkSize, 0, 0, 0, 0, 0};
    SendBulkData(block, stream.bytes.data() + i * kMacroChunkSize, kMacroChunkSize);
    Sleep(50);
  }
}

void SendGunMacroLengths() {
  for (int s = kFirstGunMacroSlot; s < kFirstGunMacroSlot + kGunSegmentCount; ++s) {
    // The length is sent in halves: a 504-byte segment is sent as 252, giving c1 = 0xFC and c2 =
    // 0x00.
    const WORD h = static_cast<WORD>(g_Profile.m_awMacroSlotSize[s] / 2);
    const CommandBlock block = {
        CMD_SET_GUN_SEGMENT_LENGTH, LOBYTE(h), HIBYTE(h), 0, 0, static_cast<BYTE>(s - kFirstGunMacroSlot), 0, 0};
    BYTE report[REPORT_BUFFER_SIZE] = {};
    BuildCommandReport(block, report);
    HidD_SetFeature(g_hCommandDevice, report, g_nFeatureLength);
    Sleep(10);
  }
}
