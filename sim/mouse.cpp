/*
 * Models the mouse's normal firmware on the simulated bus and keeps what the host wrote in a
 * MouseState. A feature report on the command collection is offered to the extensions first, then
 * checked for length, report ID and checksum, then handed to Execute. Execute either changes the
 * state, queues the one reply that the next feature read returns, or opens a bulk transfer. Later
 * output reports fill that transfer, and Commit stores it once enough 32-byte blocks have arrived.
 * Each problem found is recorded through ReportProtocolError, both in the error list and in the
 * report's note.
 */
#include "sim/mouse.h"

#include <cstring>

#include "sim/json.h"

namespace vq::sim {

// Chosen so that c0..c7 sum to 0xFF modulo 256; for c0 = 0x80 and c1..c6 zero, the sum is 0x80 and
// the checksum 0x7F.
BYTE BlockChecksum(const Block& block) {
  unsigned sum = 0;
  for (int i = 0; i < 7; ++i) sum += block[i];
  return static_cast<BYTE>(0xFF - (sum & 0xFF));
}

// ---- State -------------------------------------------------------------------------

std::vector<BYTE> MouseState::GunStream() const {
  std::vector<BYTE> stream;
  // Only consecutive blocks count, so with blocks 6, 7 and 9 stored the stream is the 256 bytes of
  // 6 and 7 and block 9 is left out.
  for (int k = 6;; ++k) {
    auto it = macroBlocks.find(k);
    if (it == macroBlocks.end()) break;
    stream.insert(stream.end(), it->second.begin(), it->second.end());
  }
  return stream;
}

// The stored value is a word count, so a word of 0x0040 gives 128 bytes; an out-of-range or
// never-written segment gives -1.
int MouseState::GunSegmentLength(int segment) const {
  if (segment < 0 || segment > 3 || !gunSegmentWords[segment]) return -1;
  return *gunSegmentWords[segment] * 2;
}

// Each matrix is 16 entries of 4 bytes; bad indices or an unset matrix give four zero bytes rather
// than an error.
std::array<BYTE, 4> MouseState::KeyEntry(int matrix, int position) const {
  std::array<BYTE, 4> e{};
  if (matrix < 0 || matrix > 3 || position < 0 || position > 15 || !keyMatrices[matrix]) return e;
  std::memcpy(e.data(), keyMatrices[matrix]->data() + 4 * position, 4);
  return e;
}

// Bit 7 is the on/off flag and is masked off first. Codes 0..49 step by 100 (0 is 100 DPI, 49 is
// 5000), 0x59..0x5D step by 200 from 5200 up to 6000, and any other code gives 0.
int MouseState::StageDpi(BYTE stageByte) {
  const int code = stageByte & 0x7F;
  if (code < 50) return (code + 1) * 100;
  if (code >= 0x59 && code <= 0x5D) return 5200 + (code - 0x59) * 200;
  return 0;
}

namespace {

// Prints an unset optional as JSON null and a set one as a quoted hex string.
template <std::size_t N>
std::string Hex(const std::optional<std::array<BYTE, N>>& a) {
  return a ? JsonString(HexBytes(a->data(), N)) : "null";
}

}  // namespace

std::string MouseState::ToJson() const {
  std::string s = "{";
  s += "\"reportInterval\":" + (reportInterval ? std::to_string(*reportInterval) : "null");
  s += ",\"sensitivity\":" +
       (sensitivity ? "[" + std::to_string((*sensitivity)[0]) + "," + std::to_string((*sensitivity)[1]) + "]" : "null");
  s += ",\"dpiTable\":" + Hex(dpiTable);
  s += ",\"colours\":" + Hex(colours);
  s += ",\"keyMatrices\":[";
  for (int m = 0; m < 4; ++m) s += (m ? "," : "") + Hex(keyMatrices[m]);
  s += "],\"macroBlocks\":{";
  bool first = true;
  // The std::map iterates keys in ascending order, so macro blocks appear sorted by block number.
  for (const auto& [k, block] : macroBlocks) {
    s += (first ? "\"" : ",\"") + std::to_string(k) + "\":" + JsonString(HexBytes(block.data(), block.size()));
    first = false;
  }
  s += "},\"gunStream\":" + JsonString(HexBytes(GunStream()));
  s += ",\"gunSegmentLengths\":[";
  for (int g = 0; g < 4; ++g) {
    const int n = GunSegmentLength(g);
    s += (g ? "," : "") + (n < 0 ? std::string("null") : std::to_string(n));
  }
  s += "],\"lighting\":";
  s += lighting ? "{\"mode\":" + std::to_string(lighting->mode) + ",\"level\":" + std::to_string(lighting->level) +
                      ",\"flags\":" + std::to_string(lighting->flags) + "}"
                : "null";
  s += ",\"preMacroCount\":" + std::to_string(preMacroCount);
  s += ",\"factoryResetCount\":" + std::to_string(factoryResetCount);
  return s + "}";
}

// ---- Mouse -------------------------------------------------------------------------

Mouse::Mouse(const MouseOptions& options) : Device(kVendorId, kProductId, options.versionNumber), options_(options) {}

std::vector<CollectionSpec> Mouse::Collections() const {
  CollectionSpec command{kCommand, 1, 0xFF00, 0xFF00, 0, kOutputLength, kFeatureLength};
  CollectionSpec event{kEvent, 0, 0xFF01, 0xFF01, kEventInputLength, 0, 0};
  // The lock guards options_, because SetEventCollectionFirst may change the order from another
  // thread.
  std::lock_guard lock(mutex());
  if (options_.eventCollectionFirst) return {event, command};
  return {command, event};
}

void Mouse::SetEventCollectionFirst(bool first) {
  std::lock_guard lock(mutex());
  options_.eventCollectionFirst = first;
}

MouseState Mouse::State() const {
  std::lock_guard lock(mutex());
  return state_;
}

// Dropping bulk_ and reply_ as well means a half-received bulk transfer or an unread query reply
// does not leak into what follows the reset.
void Mouse::ResetState() {
  std::lock_guard lock(mutex());
  state_ = MouseState{};
  bulk_.reset();
  reply_.reset();
}

std::vector<std::string> Mouse::ProtocolErrors() const {
  std::lock_guard lock(mutex());
  return errors_;
}

void Mouse::ClearProtocolErrors() {
  std::lock_guard lock(mutex());
  errors_.clear();
}

void Mouse::SetFirmwareVersion(BYTE major, BYTE minor) {
  std::lock_guard lock(mutex());
  options_.firmwareVersion[0] = major;
  options_.firmwareVersion[1] = minor;
}

void Mouse::SetActiveProfile(BYTE profile) {
  std::lock_guard lock(mutex());
  options_.activeProfile = profile;
}

void Mouse::SetFunctionOptions(BYTE a, BYTE b, BYTE c) {
  std::lock_guard lock(mutex());
  options_.functionOptions[0] = a;
  options_.functionOptions[1] = b;
  options_.functionOptions[2] = c;
}

void Mouse::InjectEvent(BYTE type, BYTE value) {
  std::vector<BYTE> report(kEventInputLength, 0);
  report[0] = 0x06;
  report[1] = 0x07;
  report[2] = type;
  report[3] = value;
  SendInput(kEvent, std::move(report));
}

void Mouse::InjectInput(std::vector<BYTE> report) { SendInput(kEvent, std::move(report)); }

void Mouse::AddExtension(std::shared_ptr<MouseExtension> extension) {
  std::lock_guard lock(mutex());
  extensions_.push_back(std::move(extension));
}

void Mouse::SetReply(const Block& reply) {
  std::lock_guard lock(mutex());
  reply_ = reply;
}

void Mouse::ReportProtocolError(const std::string& what, std::string* note) {
  std::lock_guard lock(mutex());
  errors_.push_back(what);
  // Appends to an existing note with "; " so several problems in one report all show; a null note
  // is skipped.
  if (note) *note += (note->empty() ? "" : "; ") + what;
}

DWORD Mouse::OnSetFeature(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) {
  if (collection != kCommand) {
    ReportProtocolError("feature report on the " + collection + " collection", note);
    return ERROR_INVALID_FUNCTION;
  }
  // A pending bulk transfer is abandoned when any feature report arrives. Its collected data is
  // discarded, and later output reports then count as having no bulk header.
  if (bulk_) {
    ReportProtocolError("feature report before the bulk data was complete", note);
    bulk_.reset();
  }
  // Extensions run before the length, report ID and checksum checks, so they can take reports that
  // the model would reject.
  for (const auto& ext : extensions_)
    if (ext->OnSetFeature(*this, report, length, note)) return ERROR_SUCCESS;
  if (length != kFeatureLength) {
    ReportProtocolError("feature report of " + std::to_string(length) + " bytes", note);
    return ERROR_INVALID_PARAMETER;
  }
  if (report[0] != 0) {
    ReportProtocolError("feature report with report ID " + std::to_string(report[0]), note);
    return ERROR_INVALID_PARAMETER;
  }
  Block block;
  std::memcpy(block.data(), report + 1, 8);
  if (block[7] != BlockChecksum(block)) {
    ReportProtocolError("bad checksum", note);
    // A bad checksum still returns success: the host sees its write accepted while nothing is
    // carried out.
    return ERROR_SUCCESS;  // the device takes the report and ignores it
  }
  Execute(block, note);
  return ERROR_SUCCESS;
}

void Mouse::Execute(const Block& c, std::string* note) {
  // Builds a reply from the given leading bytes, zeroes the rest and sets c7 to the checksum,
  // replacing any reply not yet read.
  auto reply = [&](std::initializer_list<BYTE> bytes) {
    Block r{};
    std::size_t i = 0;
    for (BYTE b : bytes) r[i++] = b;
    r[7] = BlockChecksum(r);
    reply_ = r;
  };
  auto bulk = [&](bool shapeOk) {
    if (!shapeOk)
      ReportProtocolError("bulk header with c1 " + std::to_string(c[1]) + ", c2 " + std::to_string(c[2]), note);
    Bulk b;
    b.command = shapeOk ? c[0] : 0;  // a bad header still takes its blocks, but stores nothing
    b.target = c[1];
    b.count = c[2];
    // Rounds up to whole 32-byte output reports: c2 = 24 needs 1, and c2 = 128 needs 4. A count of
    // 0 opens no transfer.
    b.blocks = (b.count + 31) / 32;
    if (b.blocks == 0) return;
    bulk_ = b;
  };
  // The command bytes are spelled here, not taken from the program's table
  // (device/hid_device.h): the simulated mouse is an independent check of
  // what the program sends, so a wrong byte in that table shows as a
  // protocol error here.
  switch (c[0]) {
    case 0x01:
      if (c[1] != 1 && c[1] != 2 && c[1] != 4 && c[1] != 8)
        ReportProtocolError("report interval " + std::to_string(c[1]), note);
      // An unexpected interval is reported but still stored.
      state_.reportInterval = c[1];
      break;
    case 0x02: ++state_.preMacroCount; break;
    case 0x04:
      if (c[5] > 3) {
        ReportProtocolError("gun segment " + std::to_string(c[5]), note);
        break;
      }
      // The segment index c5 is checked first, so an invalid index changes no state.
      state_.gunSegmentWords[c[5]] = static_cast<USHORT>(c[1] | (c[2] << 8));
      break;
    case 0x0B:
      if (c[1] == 0x02)
        ++state_.factoryResetCount;
      else
        ReportProtocolError("factory reset with c1 " + std::to_string(c[1]), note);
      break;
    case 0x0D: state_.lighting = Lighting{c[1], c[2], c[3]}; break;
    case 0x0E: state_.sensitivity = std::array<BYTE, 2>{c[1], c[2]}; break;
    case 0x10: bulk(c[1] == 1 && c[2] == 24); break;
    case 0x11: bulk(c[1] == 6 && c[2] == 8); break;
    case 0x12: bulk(c[1] >= 1 && c[1] <= 4 && c[2] == 64); break;
    case 0x13: bulk(c[1] >= 1 && c[2] == 128); break;
    case 0x80: reply({0x80, options_.firmwareVersion[0], options_.firmwareVersion[1]}); break;
    case 0x82: reply({0x82, options_.activeProfile}); break;
    case 0x83:
      reply({0x83, options_.functionOptions[0], options_.functionOptions[1], options_.functionOptions[2]});
      break;
    default:
      if (c[0] & 0x80) {
        ReportProtocolError("unknown query " + HexBytes(c.data(), 1), note);
        // An unknown query still gets an all-zero reply with its checksum, so the following read
        // does not come back empty. An unknown command queues nothing.
        reply({});
      } else {
        ReportProtocolError("unknown command " + HexBytes(c.data(), 1), note);
      }
  }
}

DWORD Mouse::OnGetFeature(const std::string& collection, BYTE* report, std::size_t length, std::string* note) {
  if (collection != kCommand) {
    ReportProtocolError("feature read on the " + collection + " collection", note);
    return ERROR_INVALID_FUNCTION;
  }
  for (const auto& ext : extensions_)
    if (ext->OnGetFeature(*this, report, length, note)) return ERROR_SUCCESS;
  if (length != kFeatureLength) {
    ReportProtocolError("feature read of " + std::to_string(length) + " bytes", note);
    return ERROR_INVALID_PARAMETER;
  }
  // Byte 0 is the report ID. A pending reply is handed out once and then cleared, and a read with
  // nothing pending returns zeros.
  report[0] = 0;
  if (reply_) {
    std::memcpy(report + 1, reply_->data(), 8);
    reply_.reset();
  } else {
    std::memset(report + 1, 0, 8);
    *note = "no reply pending";
  }
  return ERROR_SUCCESS;
}

DWORD Mouse::OnOutput(const std::string& collection, const BYTE* report, std::size_t length, std::string* note) {
  if (collection != kCommand) {
    ReportProtocolError("output report on the " + collection + " collection", note);
    return ERROR_INVALID_FUNCTION;
  }
  // The report ID is read only after the length test has passed, which keeps a zero-length report
  // from being indexed.
  if (length != kOutputLength || report[0] != 0) {
    ReportProtocolError("output report of " + std::to_string(length) + " bytes, report ID " + std::to_string(report[0]),
                        note);
    return ERROR_INVALID_PARAMETER;
  }
  if (!bulk_) {
    ReportProtocolError("output report without a bulk header", note);
    return ERROR_SUCCESS;
  }
  // Bytes 1..32 are appended. The transfer completes when the data reaches blocks × 32 bytes, and
  // it is moved out and cleared before Commit, so Commit sees a finished transfer.
  bulk_->data.insert(bulk_->data.end(), report + 1, report + 33);
  if (bulk_->data.size() < bulk_->blocks * 32) return ERROR_SUCCESS;
  Bulk done = std::move(*bulk_);
  bulk_.reset();
  Commit(done, note);
  return ERROR_SUCCESS;
}

void Mouse::Commit(const Bulk& bulk, std::string* note) {
  // Bytes beyond c2 in the last block must be zero. Nonzero padding is reported once, but the data
  // is still stored.
  for (std::size_t i = bulk.count; i < bulk.data.size(); ++i) {
    if (bulk.data[i] != 0) {
      ReportProtocolError("bulk padding not zero", note);
      break;
    }
  }
  const BYTE* d = bulk.data.data();
  // A header with the wrong shape was given command 0 and falls to the default case, so it stores
  // nothing. For 0x12 and 0x13 a valid shape guarantees target ≥ 1, which makes target − 1 a valid
  // matrix index.
  switch (bulk.command) {
    case 0x10: {
      std::array<BYTE, 24> a;
      std::memcpy(a.data(), d, 24);
      state_.colours = a;
      break;
    }
    case 0x11: {
      std::array<BYTE, 8> a;
      std::memcpy(a.data(), d, 8);
      state_.dpiTable = a;
      break;
    }
    case 0x12: {
      std::array<BYTE, 64> a;
      std::memcpy(a.data(), d, 64);
      state_.keyMatrices[bulk.target - 1] = a;
      break;
    }
    case 0x13: {
      std::array<BYTE, 128> a;
      std::memcpy(a.data(), d, 128);
      state_.macroBlocks[bulk.target] = a;
      break;
    }
    default: break;
  }
}

}  // namespace vq::sim
