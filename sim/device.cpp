/*
 * Implements the device side of the simulated bus. Each host report first passes TakeUnplugFault;
 * then, under the device's recursive lock, it is recorded in the transcript and handed to the
 * subclass's handler. Input reports are recorded and then passed to the bus core for delivery.
 * Faults set through SetFaults drive a one-shot unplug, and the hex helpers, together with
 * JsonString, format transcript entries.
 */
#include "sim/device.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/base/clock.h"
#include "sim/bus_core.h"
#include "sim/json.h"

namespace vq::sim {

const char* KindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::SetFeature: return "SetFeature";
    case ReportKind::GetFeature: return "GetFeature";
    case ReportKind::Output: return "Output";
    case ReportKind::Input: return "Input";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

std::string HexBytes(const BYTE* bytes, std::size_t n) {
  std::string s;
  // Two hex digits and the terminator fit in four chars.
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) s += ' ';
    s += buf;
  }
  return s;
}
std::string HexBytes(const std::vector<BYTE>& bytes) { return HexBytes(bytes.data(), bytes.size()); }

bool ParseHexBytes(const std::string& text, std::vector<BYTE>* bytes) {
  std::vector<BYTE> out;
  // -1 means no digit is pending; otherwise it holds the first hex digit of a byte.
  int half = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      // A separator ends a pending lone digit as a byte of its own, so "A 0B" gives 0A 0B.
      if (half >= 0) out.push_back(static_cast<BYTE>(half)), half = -1;
      continue;
    }
    // Any other character rejects the whole text and leaves *bytes untouched.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (half < 0) {
      half = v;
    } else {
      out.push_back(static_cast<BYTE>(half * 16 + v));
      half = -1;
    }
  }
  // A trailing odd digit is kept the same way, so "123" gives 12 03; empty text succeeds with no
  // bytes.
  if (half >= 0) out.push_back(static_cast<BYTE>(half));
  *bytes = std::move(out);
  return true;
}

std::string TranscriptEntry::ToString() const {
  std::string s = std::to_string(timeMs) + " " + collection + " " + KindName(kind);
  if (!bytes.empty()) s += " " + HexBytes(bytes);
  if (!note.empty()) s += " (" + note + ")";
  return s;
}

std::string TranscriptEntry::ToJson() const {
  return "{\"time\":" + std::to_string(timeMs) + ",\"collection\":" + JsonString(collection) +
         ",\"kind\":" + JsonString(KindName(kind)) + ",\"bytes\":" + JsonString(HexBytes(bytes)) +
         ",\"note\":" + JsonString(note) + "}";
}

namespace {
std::wstring NextInstance() {
  // Process-wide and atomic, so devices made on different threads still get distinct instance
  // strings.
  static std::atomic<unsigned> next{0x1a2b01};
  wchar_t buf[40];
  std::swprintf(buf, 40, L"7&%x&0&0000", next.fetch_add(0x111));
  return buf;
}
}  // namespace

Device::Device(USHORT vendorId, USHORT productId, USHORT versionNumber)
    : vendorId_(vendorId), productId_(productId), instance_(NextInstance()), versionNumber_(versionNumber) {}

Device::~Device() = default;

USHORT Device::versionNumber() const {
  std::lock_guard lock(m_);
  return versionNumber_;
}
void Device::SetVersionNumber(USHORT version) {
  std::lock_guard lock(m_);
  versionNumber_ = version;
}

std::shared_ptr<BusCore> Device::bus() const {
  std::lock_guard lock(busM_);
  return bus_.lock();
}

bool Device::TakeUnplugFault() {
  std::lock_guard lock(m_);
  if (faults_.unplugAtReport < 0) return false;
  // Compares the count before it is bumped. With unplugAtReport 2, the reports counted 0 and 1
  // pass and the third fires. The field is then set to -1, so the fault fires once.
  if (reportsSinceFaults_++ < faults_.unplugAtReport) return false;
  faults_.unplugAtReport = -1;
  return true;
}

TranscriptEntry& Device::Record(const std::string& collection, ReportKind kind, const BYTE* bytes, std::size_t n) {
  // Expects m_ to be held by the caller; the returned reference points into transcript_ and is
  // good only until the next entry is added.
  TranscriptEntry e;
  e.timeMs = vq::CurrentClock().NowMs();
  e.collection = collection;
  e.kind = kind;
  e.bytes.assign(bytes, bytes + n);
  transcript_.push_back(std::move(e));
  return transcript_.back();
}

DWORD Device::HostSetFeature(const std::string& collection, const BYTE* report, std::size_t length) {
  return HostReport(ReportKind::SetFeature, &Device::OnSetFeature, collection, report, length);
}

DWORD Device::HostGetFeature(const std::string& collection, BYTE* report, std::size_t length) {
  // The fault check and UnplugSelf run before m_ is taken, so the device leaves the bus outside
  // its own lock; nothing is recorded for the lost report.
  if (TakeUnplugFault()) {
    UnplugSelf();
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  std::lock_guard lock(m_);
  std::string note;
  const DWORD result = OnGetFeature(collection, report, length, &note);
  // Recorded after the handler, because the entry is to hold the reply the handler wrote into
  // report.
  Record(collection, ReportKind::GetFeature, report, length).note = note;
  return result;
}

DWORD Device::HostOutput(const std::string& collection, const BYTE* report, std::size_t length) {
  return HostReport(ReportKind::Output, &Device::OnOutput, collection, report, length);
}

// A report from the host to the device: recorded before the model sees it,
// so the transcript keeps the order even when the model answers with more.
DWORD Device::HostReport(ReportKind kind, Handler handler, const std::string& collection, const BYTE* report,
                         std::size_t length) {
  if (TakeUnplugFault()) {
    UnplugSelf();
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  std::lock_guard lock(m_);
  // The entry is reached again by index rather than by the reference Record returns: a handler
  // that sends input appends entries and may move the vector.
  const std::size_t index = transcript_.size();
  Record(collection, kind, report, length);
  std::string note;
  const DWORD result = (this->*handler)(collection, report, length, &note);
  transcript_[index].note = note;
  return result;
}

void Device::SendInput(const std::string& collection, std::vector<BYTE> report) {
  {
    std::lock_guard lock(m_);
    Record(collection, ReportKind::Input, report.data(), report.size());
  }
  // The bus is looked up after m_ is released, and the report is dropped when the device is on no
  // bus.
  if (auto core = bus()) core->DeliverInput(*this, collection, report);
}

std::vector<TranscriptEntry> Device::Transcript() const {
  std::lock_guard lock(m_);
  return transcript_;
}

void Device::ClearTranscript() {
  std::lock_guard lock(m_);
  transcript_.clear();
}

void Device::SetFaults(const Faults& faults) {
  std::lock_guard lock(m_);
  faults_ = faults;
  // The unplug-at count restarts with every SetFaults.
  reportsSinceFaults_ = 0;
}

Faults Device::GetFaults() const {
  std::lock_guard lock(m_);
  return faults_;
}

void Device::SetNotificationSpelling(hid::NameSpelling spelling) {
  std::lock_guard lock(m_);
  spelling_ = spelling;
}

hid::NameSpelling Device::notificationSpelling() const {
  std::lock_guard lock(m_);
  return spelling_;
}

void Device::UnplugSelf() {
  if (auto core = bus()) core->Unplug(shared_from_this());
}

GenericDevice::GenericDevice(USHORT vendorId, USHORT productId, std::vector<CollectionSpec> collections)
    : Device(vendorId, productId, 0x0100), collections_(std::move(collections)) {}

std::vector<CollectionSpec> GenericDevice::Collections() const { return collections_; }

DWORD GenericDevice::OnGetFeature(const std::string&, BYTE* report, std::size_t length, std::string*) {
  // Byte 0 is left as the host passed it; only the rest is zeroed.
  if (length > 1) std::memset(report + 1, 0, length - 1);
  return ERROR_SUCCESS;
}

}  // namespace vq::sim
