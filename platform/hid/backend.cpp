// Backend selection and the interface-change notification thread.
#include "platform/hid/backend.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/hid/hidraw_backend.h"
#include "platform/hid/socket_backend.h"

namespace vq::hid {
namespace {

struct Notice {
  InterfaceChange change;
  std::wstring name;
};

// Lives for the whole process (the notification thread may outlive main).
struct State {
  std::mutex m;
  std::condition_variable cv;
  std::shared_ptr<Backend> backend;
  std::shared_ptr<Backend> watching;  // the backend that has our sink
  std::map<SubscriptionId, std::shared_ptr<ChangeCallback>> subscribers;
  SubscriptionId nextId = 1;
  std::deque<Notice> queue;
  bool delivering = false;
  bool threadStarted = false;
  std::thread::id threadId;
};

State& S() {
  static State* s = new State;
  return *s;
}

void Deliver() {
  State& s = S();
  std::unique_lock lock(s.m);
  s.threadId = std::this_thread::get_id();
  for (;;) {
    s.cv.wait(lock, [&] { return !s.queue.empty(); });
    Notice n = std::move(s.queue.front());
    s.queue.pop_front();
    s.delivering = true;
    std::vector<std::shared_ptr<ChangeCallback>> targets;
    for (auto& [id, cb] : s.subscribers) targets.push_back(cb);
    lock.unlock();
    for (auto& cb : targets) (*cb)(n.change, n.name);
    lock.lock();
    s.delivering = false;
    s.cv.notify_all();
  }
}

void Enqueue(InterfaceChange change, const std::wstring& name) {
  State& s = S();
  std::lock_guard lock(s.m);
  s.queue.push_back({change, name});
  if (!s.threadStarted) {
    s.threadStarted = true;
    std::thread(Deliver).detach();
  }
  s.cv.notify_all();
}

// Starts or stops watching so that exactly the current backend watches
// while there are subscribers.  Called with the lock held; returns what to
// stop and start once the lock is released.
std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> Rewatch(State& s) {
  std::shared_ptr<Backend> want = s.subscribers.empty() ? nullptr : s.backend;
  if (want == s.watching) return {nullptr, nullptr};
  std::shared_ptr<Backend> stop = s.watching;
  s.watching = want;
  return {stop, want};
}

void Apply(std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> change) {
  if (change.first) change.first->StopWatching();
  if (change.second) change.second->StartWatching(Enqueue);
}

}  // namespace

std::shared_ptr<Backend> MakeDefaultBackend() {
  const char* bus = std::getenv("VQ318_SIMBUS");
  if (bus && *bus) return MakeSocketBackend(bus);
  return MakeHidrawBackend();
}

void InstallBackend(std::shared_ptr<Backend> backend) {
  State& s = S();
  std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> change;
  {
    std::lock_guard lock(s.m);
    s.backend = std::move(backend);  // nullptr: the default is made at the next use
    change = Rewatch(s);
  }
  Apply(std::move(change));
}

std::shared_ptr<Backend> CurrentBackend() {
  State& s = S();
  std::shared_ptr<Backend> result;
  std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> change;
  {
    std::lock_guard lock(s.m);
    if (!s.backend) {
      s.backend = MakeDefaultBackend();
      change = Rewatch(s);
    }
    result = s.backend;
  }
  Apply(std::move(change));
  return result;
}

SubscriptionId SubscribeInterfaceChanges(ChangeCallback callback) {
  CurrentBackend();  // resolve the default, so there is something to watch
  State& s = S();
  SubscriptionId id;
  std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> change;
  {
    std::lock_guard lock(s.m);
    id = s.nextId++;
    s.subscribers[id] = std::make_shared<ChangeCallback>(std::move(callback));
    change = Rewatch(s);
  }
  Apply(std::move(change));
  return id;
}

void UnsubscribeInterfaceChanges(SubscriptionId id) {
  State& s = S();
  std::pair<std::shared_ptr<Backend>, std::shared_ptr<Backend>> change;
  {
    std::lock_guard lock(s.m);
    s.subscribers.erase(id);
    change = Rewatch(s);
  }
  Apply(std::move(change));
}

void FlushInterfaceChanges() {
  State& s = S();
  std::unique_lock lock(s.m);
  if (s.threadStarted && s.threadId == std::this_thread::get_id()) return;
  s.cv.wait(lock, [&] { return s.queue.empty() && !s.delivering; });
}

}  // namespace vq::hid
