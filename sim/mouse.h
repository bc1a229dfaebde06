// The simulated VQ318 mouse (04D9:A165) running its normal firmware.
//
// Two collections in separate USB interfaces:
//   "command"  usage page/usage 0xFF00, feature reports of 9 bytes (report
//              ID 0 and an 8-byte command block), output reports of 33 bytes
//              (report ID 0 and a 32-byte data block);
//   "event"    usage page/usage 0xFF01, input reports of 8 bytes with report ID 6.
// Their order in the listing is configurable (event first by default).
//
// The model checks every report (length, report ID, checksum, bulk data
// shape) and keeps what was wrong as a protocol error and as the note of the
// report's transcript entry; a block with a bad checksum is not carried out.
// Bulk headers (0x10..0x13) take the next ceil(c2/32) output reports as
// their data.  Queries (bit 7 of c0) set the reply of the next feature read.
// What the mouse holds afterwards is in State().
//
// Extensions (the updater's commands, for one) see every feature report of
// the command collection before the model does and may take it.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/device.h"

namespace vq::sim {

// The command block of a feature report: c0 (command), c1..c6, c7 (checksum).
using Block = std::array<BYTE, 8>;
// 0xFF minus the sum of c0..c6, modulo 256.
BYTE BlockChecksum(const Block& block);

struct Lighting {
  BYTE mode = 0;   // c1
  BYTE level = 0;  // c2
  BYTE flags = 0;  // c3
};

// What the mouse holds.  Unset (nullopt, absent) until written.
struct MouseState {
  std::optional<BYTE> reportInterval;                              // 0x01 c1: 1, 2, 4 or 8 ms
  std::optional<std::array<BYTE, 2>> sensitivity;                  // 0x0E c1, c2 (step x 20)
  std::optional<std::array<BYTE, 8>> dpiTable;                     // 0x11 data: six stage bytes, two zeros
  std::optional<std::array<BYTE, 24>> colours;                     // 0x10 data: seven RGB triples, three zeros
  std::array<std::optional<std::array<BYTE, 64>>, 4> keyMatrices;  // 0x12, c1 = matrix + 1
  std::map<int, std::array<BYTE, 128>> macroBlocks;                // 0x13 by block number: 1..5 macros, 6.. gun stream
  std::array<std::optional<USHORT>, 4> gunSegmentWords;            // 0x04 by c5: c1 | c2 << 8 (half the byte length)
  std::optional<Lighting> lighting;                                // 0x0D
  int preMacroCount = 0;                                           // 0x02 received
  int factoryResetCount = 0;                                       // 0x0B 02 received

  // The gun stream: blocks 6, 7, ... up to the first missing one.
  std::vector<BYTE> GunStream() const;
  // Segment length in bytes (twice the word), or -1 when unset.
  int GunSegmentLength(int segment) const;
  // Entry p (0..15) of matrix m (0..3), or zeros when the matrix is unset.
  std::array<BYTE, 4> KeyEntry(int matrix, int position) const;
  // A DPI stage byte: its resolution in DPI (0 for an unknown code) and whether it is on.
  static int StageDpi(BYTE stageByte);
  static bool StageOn(BYTE stageByte) { return (stageByte & 0x80) == 0; }

  std::string ToJson() const;
};

struct MouseOptions {
  bool eventCollectionFirst = true;
  BYTE firmwareVersion[2] = {0x01, 0x00};  // reply c1, c2 of 0x80
  BYTE activeProfile = 0;                  // reply c1 of 0x82
  BYTE functionOptions[3] = {0, 0, 0};     // reply c1..c3 of 0x83
  USHORT versionNumber = 0x0100;           // HIDD_ATTRIBUTES.VersionNumber
};

class Mouse;

// Sees the command collection's feature reports before the model.
class MouseExtension {
 public:
  virtual ~MouseExtension() = default;
  // True when the extension took the report (the model then ignores it).
  virtual bool OnSetFeature(Mouse& mouse, const BYTE* report, std::size_t length, std::string* note) = 0;
  // True when the extension filled the reply.
  virtual bool OnGetFeature(Mouse& mouse, BYTE* report, std::size_t length, std::string* note) = 0;
};

class Mouse : public Device {
 public:
  static constexpr USHORT kVendorId = 0x04D9;
  static constexpr USHORT kProductId = 0xA165;
  static constexpr const char* kCommand = "command";
  static constexpr const char* kEvent = "event";
  static constexpr USHORT kFeatureLength = 9;
  static constexpr USHORT kOutputLength = 33;
  static constexpr USHORT kEventInputLength = 8;

  explicit Mouse(const MouseOptions& options = {});

  std::vector<CollectionSpec> Collections() const override;
  // Takes effect from the next listing (plug the mouse again to be sure
  // nothing cached the old order).
  void SetEventCollectionFirst(bool first);

  MouseState State() const;
  void ResetState();
  std::vector<std::string> ProtocolErrors() const;
  void ClearProtocolErrors();

  void SetFirmwareVersion(BYTE major, BYTE minor);
  void SetActiveProfile(BYTE profile);
  void SetFunctionOptions(BYTE a, BYTE b, BYTE c);

  // 06 07 type value, padded with zeros to the event report length.
  void InjectEvent(BYTE type, BYTE value);
  // Any bytes, as they are (malformed reports included).
  void InjectInput(std::vector<BYTE> report);

  void AddExtension(std::shared_ptr<MouseExtension> extension);
  // For extensions: the next feature read's bytes 1..8 (c7 as given).
  void SetReply(const Block& reply);
  void ReportProtocolError(const std::string& what, std::string* note);

 protected:
  DWORD OnSetFeature(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) override;
  DWORD OnGetFeature(const std::string& collection, BYTE* report, std::size_t length, std::string* note) override;
  DWORD OnOutput(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) override;

 private:
  struct Bulk {
    BYTE command = 0;
    BYTE target = 0;        // c1
    std::size_t count = 0;  // c2
    std::size_t blocks = 0;
    std::vector<BYTE> data;
  };
  void Execute(const Block& block, std::string* note);
  void Commit(const Bulk& bulk, std::string* note);

  MouseOptions options_;
  MouseState state_;
  std::vector<std::string> errors_;
  std::optional<Block> reply_;
  std::optional<Bulk> bulk_;
  std::vector<std::shared_ptr<MouseExtension>> extensions_;
};

}  // namespace vq::sim
