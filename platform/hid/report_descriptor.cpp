/*
 * Walks a report descriptor's items once, keeping the global state (saved and restored by push and
 * pop) and the local usages since the last main item. Each top-level collection gets its own
 * Building, and every input, output or feature item inside it adds its bits to a total per report
 * type and ID. After the walk, unbalanced or mixed-ID descriptors are refused, and the totals
 * become byte lengths in the Windows style.
 */
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace vq::hid {
namespace {

// Tags are the prefix byte's upper nibble. Bits 2-3 hold the item type: 0 is main, 1 is global, 2
// is local.
enum MainTag : BYTE { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag : BYTE {
  kUsagePage = 0x0,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB
};
enum LocalTag : BYTE { kUsage = 0x0 };
// Bounds push nesting so a descriptor cannot grow the stack without limit.
constexpr std::size_t kMaxStack = 32;
// With the report-ID byte that LengthOf adds, the longest allowed report is 65535 bytes, which
// still fits a USHORT.
constexpr std::uint64_t kMaxReportBytes = 65534;

struct Globals {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

// Bits per report ID (0 = no ID) of one report type.
using ReportBits = std::map<std::uint32_t, std::uint64_t>;

// One top-level collection under construction. Its bits maps are indexed 0 for input, 1 for output
// and 2 for feature.
struct Building {
  TopLevelCollection tlc;
  ReportBits bits[3];  // input, output, feature
};

// Bits are rounded up to bytes per ID, and the longest is taken plus one. For example, ID 1 with
// 20 bits and ID 2 with 64 bits give max(3, 8) + 1 = 9. An empty map gives 0.
USHORT LengthOf(const ReportBits& bits) {
  std::uint64_t longest = 0;
  for (const auto& [id, n] : bits) longest = std::max(longest, (n + 7) / 8);
  return bits.empty() ? 0 : static_cast<USHORT>(longest + 1);
}

}  // namespace

ParsedDescriptor ParseReportDescriptor(const BYTE* data, std::size_t size) {
  ParsedDescriptor result;
  // A refusal drops any collections already built, so a failed parse never yields partial caps.
  auto fail = [&](const std::string& why, std::size_t at) {
    result.ok = false;
    result.error = why + " at byte " + std::to_string(at);
    result.collections.clear();
    return result;
  };

  Globals globals;
  std::vector<Globals> stack;
  std::vector<std::uint32_t> usages;  // local usages since the last main item
  int depth = 0;
  // Set across the whole descriptor, so mixing numbered and unnumbered reports in two different
  // collections is also refused.
  bool sawNumbered = false;
  bool sawUnnumbered = false;
  std::vector<Building> built;

  std::size_t i = 0;
  while (i < size) {
    const std::size_t at = i;
    const BYTE prefix = data[i++];
    // Long item layout is the data size byte, a tag byte, then the data.
    if (prefix == 0xFE) {  // long item: size, tag, data; nothing we use
      if (i + 2 > size) return fail("truncated long item", at);
      const std::size_t n = data[i];
      i += 2;
      if (i + n > size) return fail("truncated long item", at);
      i += n;
      continue;
    }
    static constexpr std::size_t kSizes[4] = {0, 1, 2, 4};
    const std::size_t n = kSizes[prefix & 3];
    const BYTE type = (prefix >> 2) & 3;
    const BYTE tag = prefix >> 4;
    if (i + n > size) return fail("truncated item", at);
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < n; ++k) value |= static_cast<std::uint32_t>(data[i + k]) << (8 * k);
    i += n;

    if (type == 0) {  // main
      switch (tag) {
        case kCollection:
          // Only an outermost collection starts a new Building. Nested ones just change depth, so
          // their reports count toward the enclosing top-level collection.
          if (depth == 0) {
            Building b;
            // A four-byte usage carries its page in the high 16 bits. For example, 0x000C0001
            // gives page 0x000C and usage 0x0001. Otherwise the current Usage Page is used.
            const std::uint32_t usage = usages.empty() ? 0 : usages.front();
            b.tlc.usagePage = static_cast<USHORT>(usage > 0xFFFF ? usage >> 16 : globals.usagePage);
            b.tlc.usage = static_cast<USHORT>(usage & 0xFFFF);
            built.push_back(std::move(b));
          }
          ++depth;
          break;
        case kEndCollection:
          if (depth == 0) return fail("end of collection without collection", at);
          --depth;
          break;
        case kInput:
        case kOutput:
        case kFeature: {
          if (depth == 0) break;  // outside any collection: not part of a device interface
          const int kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
          Building& b = built.back();
          // The map entry starts at 0, and items with the same ID accumulate even when
          // interleaved. For example, ID 3 with size 8, count 2, then size 1, count 8, gives 24
          // bits, which is 3 bytes, so length 4.
          std::uint64_t& bits = b.bits[kind][globals.reportId];
          bits += static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
          if ((bits + 7) / 8 > kMaxReportBytes) return fail("report too long", at);
          if (globals.reportId != 0) {
            sawNumbered = true;
            b.tlc.usesReportIds = true;
            auto& ids = b.tlc.inputReportIds;
            if (kind == 0 && std::find(ids.begin(), ids.end(), static_cast<BYTE>(globals.reportId)) == ids.end())
              ids.push_back(static_cast<BYTE>(globals.reportId));
          } else {
            sawUnnumbered = true;
          }
          break;
        }
        default: break;
      }
      // Local usages end with every main item, including End Collection.
      usages.clear();
    } else if (type == 1) {  // global
      switch (tag) {
        case kUsagePage: globals.usagePage = value & 0xFFFF; break;
        case kReportSize: globals.reportSize = value; break;
        case kReportCount: globals.reportCount = value; break;
        case kReportId:
          // ID 0 is refused, and IDs above 255 do not fit the one-byte report ID.
          if (value == 0 || value > 0xFF) return fail("bad report ID", at);
          globals.reportId = value;
          break;
        case kPush:
          if (stack.size() >= kMaxStack) return fail("push too deep", at);
          stack.push_back(globals);
          break;
        case kPop:
          if (stack.empty()) return fail("pop without push", at);
          globals = stack.back();
          stack.pop_back();
          break;
        default: break;
      }
    } else if (type == 2) {  // local
      // One- or two-byte usages are masked to 16 bits. A four-byte usage is kept whole so the
      // collection code can read its page.
      if (tag == kUsage) usages.push_back(n == 4 ? value : (value & 0xFFFF));
    }
  }
  if (depth != 0) return fail("collection not closed", size);
  if (sawNumbered && sawUnnumbered) return fail("numbered and unnumbered reports mixed", size);

  for (Building& b : built) {
    b.tlc.inputReportByteLength = LengthOf(b.bits[0]);
    b.tlc.outputReportByteLength = LengthOf(b.bits[1]);
    b.tlc.featureReportByteLength = LengthOf(b.bits[2]);
    result.collections.push_back(std::move(b.tlc));
  }
  result.ok = true;
  return result;
}

}  // namespace vq::hid
