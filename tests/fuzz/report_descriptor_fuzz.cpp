// Fuzz target for the HID report-descriptor parser (the descriptors the
// hidraw backend reads from sysfs and the bus daemon reports).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hid/report_descriptor.h"
#include "tests/fuzz/fuzz_support.h"

using vq::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size: a read past it is caught.
  const std::vector<BYTE> bytes(data, data + size);
  const vq::hid::ParsedDescriptor parsed = vq::hid::ParseReportDescriptor(bytes.data(), bytes.size());
  if (!parsed.ok) {
    Require(!parsed.error.empty(), "a refusal says why");
    return 0;
  }
  for (const vq::hid::TopLevelCollection& c : parsed.collections) {
    for (BYTE id : c.inputReportIds) Require(id != 0, "report ID 0 is refused");
    if (!c.inputReportIds.empty()) Require(c.usesReportIds, "numbered input reports use report IDs");
  }
  return 0;
}
