// The bus's shared state, kept alive by the bus, its backends and every
// handle open on it.  Internal to sim/.
//
// Lock order: a device's own lock may be held while taking the core's lock
// (a device sends input or unplugs itself from its handlers); the core
// never calls into a device while holding its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "sim/device.h"

namespace vq::sim {

class BusHandle;

struct BusCore : std::enable_shared_from_this<BusCore> {
  void Plug(std::shared_ptr<Device> device);
  void Unplug(const std::shared_ptr<Device>& device);
  bool IsPlugged(const Device& device);
  std::vector<std::shared_ptr<Device>> Devices();

  hid::Enumeration Enumerate();
  std::shared_ptr<hid::Device> Open(const std::wstring& path, DWORD access, DWORD* error);
  void DeliverInput(const Device& device, const std::string& collection, const std::vector<BYTE>& report);

  std::uint64_t AddSink(hid::ChangeSink sink);
  void RemoveSink(std::uint64_t id);

  std::mutex m;
  std::vector<std::shared_ptr<Device>> plugged;
  std::vector<std::weak_ptr<BusHandle>> handles;
  std::map<std::uint64_t, hid::ChangeSink> sinks;
  std::uint64_t nextSink = 1;
  std::size_t failAt = SIZE_MAX;
  DWORD failError = ERROR_GEN_FAILURE;
  bool listFails = false;

 private:
  void Notify(const Device& device, hid::NameSpelling spelling, const std::vector<CollectionSpec>& collections,
              hid::InterfaceChange change);
};

// The path of one collection of a device on the bus.
std::wstring CollectionPath(const Device& device, const CollectionSpec& collection);

}  // namespace vq::sim
