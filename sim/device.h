// A device on the simulated bus: its identity, its top-level collections,
// the reports the host sends it (kept in a timed transcript) and the input
// reports it sends.  The mouse (mouse.h) and the boot loader are devices.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/hid/backend.h"

namespace vq::sim {

struct BusCore;

enum class ReportKind { SetFeature, GetFeature, Output, Input };
const char* KindName(ReportKind kind);  // "SetFeature", "GetFeature", "Output", "Input"

// "00 11 06 08" (upper-case hex, single blanks).
std::string HexBytes(const std::vector<BYTE>& bytes);
std::string HexBytes(const BYTE* bytes, std::size_t n);
// Parses "00 11 06 08" or "0011 0608"; false on anything but hex digits and blanks.
bool ParseHexBytes(const std::string& text, std::vector<BYTE>* bytes);

// One report between host and device.  For a SetFeature or an Output the
// bytes the host sent; for a GetFeature the reply the host received; for an
// Input the report as the device sent it.
struct TranscriptEntry {
  std::uint64_t timeMs = 0;  // process clock (virtual in tests)
  std::string collection;    // the collection's name, e.g. "command"
  ReportKind kind = ReportKind::SetFeature;
  std::vector<BYTE> bytes;
  std::string note;  // what was wrong with it, for the device ("bad checksum", ...); empty when fine

  // "120 command SetFeature 00 11 06 08 00 00 00 00 E0"
  std::string ToString() const;
  // {"time":120,"collection":"command","kind":"SetFeature","bytes":"00 11 ...","note":""}
  std::string ToJson() const;
};

// One top-level collection, with Windows-style report lengths.
struct CollectionSpec {
  std::string name;
  int interfaceNumber = 0;  // the USB interface (the "MI_xx" of the path)
  USHORT usagePage = 0;
  USHORT usage = 0;
  USHORT inputReportByteLength = 0;
  USHORT outputReportByteLength = 0;
  USHORT featureReportByteLength = 0;
};

struct Faults {
  bool probeOpenFails = false;      // opening with access 0 fails (ERROR_ACCESS_DENIED)
  bool openFails = false;           // opening for reading or writing fails (ERROR_ACCESS_DENIED)
  bool preparsedDataFails = false;  // HidD_GetPreparsedData fails
  bool capsInvalid = false;         // HidP_GetCaps gives HIDP_STATUS_INVALID_PREPARSED_DATA
  // The host's report with this index, counted from when the faults are set
  // (SetFeature, GetFeature and Output alike, from 0), finds the device
  // unplugged: the device leaves the bus instead of taking it.  -1: never.
  long long unplugAtReport = -1;
};

class Device : public std::enable_shared_from_this<Device> {
 public:
  Device(USHORT vendorId, USHORT productId, USHORT versionNumber);
  virtual ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  USHORT vendorId() const { return vendorId_; }
  USHORT productId() const { return productId_; }
  USHORT versionNumber() const;
  void SetVersionNumber(USHORT version);
  // The instance part of the device's interface paths; fixed for the object.
  const std::wstring& instance() const { return instance_; }

  // The collections in the order the bus lists them.
  virtual std::vector<CollectionSpec> Collections() const = 0;

  // Reports of the host, from the bus.  Each is recorded, then handled.
  // Results are ERROR_SUCCESS or a Windows error for the host.
  DWORD HostSetFeature(const std::string& collection, const BYTE* report, std::size_t length);
  DWORD HostGetFeature(const std::string& collection, BYTE* report, std::size_t length);
  DWORD HostOutput(const std::string& collection, const BYTE* report, std::size_t length);

  // Sends an input report on a collection: recorded, then queued on every
  // handle open for reading on it.  Lost when no handle is open (or the
  // device is not on a bus), as with a real device.
  void SendInput(const std::string& collection, std::vector<BYTE> report);

  std::vector<TranscriptEntry> Transcript() const;
  void ClearTranscript();

  void SetFaults(const Faults& faults);
  Faults GetFaults() const;

  // How the device's names are spelt in change notifications.
  void SetNotificationSpelling(hid::NameSpelling spelling);
  hid::NameSpelling notificationSpelling() const;

  // The device leaves its bus (as if pulled out); nothing when not on one.
  void UnplugSelf();

 protected:
  // Called with the device's lock held (a recursive mutex: handlers may
  // send input or call the device's own methods).  `note` is kept with the
  // report's transcript entry.
  virtual DWORD OnSetFeature(const std::string& collection, const BYTE* report, std::size_t length,
                             std::string* note) = 0;
  virtual DWORD OnGetFeature(const std::string& collection, BYTE* report, std::size_t length, std::string* note) = 0;
  virtual DWORD OnOutput(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) = 0;

  std::recursive_mutex& mutex() const { return m_; }

 private:
  friend struct BusCore;
  bool TakeUnplugFault();  // counts one host report; true when it must find the device gone
  TranscriptEntry& Record(const std::string& collection, ReportKind kind, const BYTE* bytes, std::size_t n);
  using Handler = DWORD (Device::*)(const std::string&, const BYTE*, std::size_t, std::string*);
  DWORD HostReport(ReportKind kind, Handler handler, const std::string& collection, const BYTE* report,
                   std::size_t length);

  const USHORT vendorId_;
  const USHORT productId_;
  const std::wstring instance_;
  mutable std::recursive_mutex m_;
  USHORT versionNumber_;
  std::vector<TranscriptEntry> transcript_;
  Faults faults_;
  long long reportsSinceFaults_ = 0;
  hid::NameSpelling spelling_ = hid::NameSpelling::Upper;
  // The bus the device is on.  busM_ is taken last and held briefly: the
  // bus never calls into a device while it holds its own lock.
  mutable std::mutex busM_;
  std::weak_ptr<BusCore> bus_;
  std::shared_ptr<BusCore> bus() const;
};

// A device that takes every report and answers feature reads with zeros:
// the other HID devices of a machine.
class GenericDevice : public Device {
 public:
  GenericDevice(USHORT vendorId, USHORT productId, std::vector<CollectionSpec> collections);
  std::vector<CollectionSpec> Collections() const override;

 protected:
  DWORD OnSetFeature(const std::string&, const BYTE*, std::size_t, std::string*) override { return ERROR_SUCCESS; }
  DWORD OnGetFeature(const std::string&, BYTE* report, std::size_t length, std::string*) override;
  DWORD OnOutput(const std::string&, const BYTE*, std::size_t, std::string*) override { return ERROR_SUCCESS; }

 private:
  std::vector<CollectionSpec> collections_;
};

}  // namespace vq::sim
