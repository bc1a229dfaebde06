// A HID report-descriptor parser, enough to give Windows-style caps per
// top-level collection: usage page, usage, and the longest input, output
// and feature report, each counted with its report-ID byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vq::hid {

struct TopLevelCollection {
  USHORT usagePage = 0;
  USHORT usage = 0;
  // Windows-style lengths: data bytes of the longest report of the type + 1
  // (the report-ID byte, present even without IDs); 0 when there is none.
  USHORT inputReportByteLength = 0;
  USHORT outputReportByteLength = 0;
  USHORT featureReportByteLength = 0;
  // Report IDs of the collection's input reports, in first-seen order; an
  // empty list when its reports carry no ID.
  std::vector<BYTE> inputReportIds;
  bool usesReportIds = false;
};

struct ParsedDescriptor {
  bool ok = false;
  std::string error;  // why it was refused, when !ok
  std::vector<TopLevelCollection> collections;
};

// Refuses (ok = false) a truncated item, unbalanced collections or
// push/pop, report ID 0, a report longer than 65534 bytes, and a mix of
// numbered and unnumbered reports.
ParsedDescriptor ParseReportDescriptor(const BYTE* data, std::size_t size);
inline ParsedDescriptor ParseReportDescriptor(const std::vector<BYTE>& bytes) {
  return ParseReportDescriptor(bytes.data(), bytes.size());
}

}  // namespace vq::hid
