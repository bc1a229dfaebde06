/*
 * Emulates Windows events, mutexes and threads as Waitable objects in a process-wide handle table.
 * A wait tests and takes its objects under the single wait lock, then sleeps on a
 * generation-counted condition variable. Every change that can satisfy a wait (SetEvent,
 * ReleaseMutex, a thread starting or ending) calls NotifyWaiters after dropping the wait lock.
 * Named events and mutexes are shared within the process through a map of weak pointers, and a
 * named mutex also holds a flock so other processes see the name as taken. Timed waits run on the
 * current clock; under a virtual clock an idle wait advances that clock to the next registered
 * deadline.
 */
#include "platform/base/kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/unicode.h"

namespace {

// Per thread, as Windows keeps it, so one thread's failure never changes another's GetLastError.
thread_local DWORD t_lastError = 0;
// 0 until GetCurrentThreadId numbers the thread or a CreateThread thread sets its own id.
thread_local DWORD t_threadId = 0;
// Ids start at 1000, so 0 never names a thread and Mutex can use it as "no owner".
std::atomic<DWORD> g_nextThreadId{1000};

// The wait lock: guards the state of every built-in object and is held
// while a waiter tests and acquires its objects.
std::mutex& WaitLock() {
  // Created on first use and never freed, so detached threads still running at exit can lock it.
  static auto* m = new std::mutex;
  return *m;
}

// Waiters sleep on one condition variable; every change bumps the
// generation, so a waiter that saw generation g sleeps only while it is g.
struct Wakeup {
  // The generation is read and bumped only under this mutex, which is separate from the wait lock.
  std::mutex mutex;
  std::condition_variable cv;
  std::uint64_t generation = 0;
};

Wakeup& TheWakeup() {
  static auto* w = new Wakeup;
  return *w;
}

std::uint64_t Generation() {
  Wakeup& w = TheWakeup();
  std::lock_guard<std::mutex> lock(w.mutex);
  return w.generation;
}

// Sleeps until the generation differs from seen or the real-time limit
// passes.  True when woken by a change.
bool WaitForChange(std::uint64_t seen, std::optional<std::chrono::steady_clock::time_point> until) {
  Wakeup& w = TheWakeup();
  std::unique_lock<std::mutex> lock(w.mutex);
  // The predicate also absorbs spurious wakeups; a timed wait returns false only when the limit
  // passes with no change.
  auto changed = [&] { return w.generation != seen; };
  if (!until) {
    w.cv.wait(lock, changed);
    return true;
  }
  return w.cv.wait_until(lock, *until, changed);
}

// ------------------------------------------------------------ the objects

class Event : public vq::Waitable {
 public:
  Event(bool manual, bool signaled) : manual_(manual), signaled_(signaled) {}
  bool IsSignaled() override { return signaled_; }
  // An auto-reset event is cleared by the wait it satisfies, so one SetEvent releases one waiter;
  // a manual one stays set.
  void Consume() override {
    if (!manual_) signaled_ = false;
  }
  void Set() { signaled_ = true; }
  void Reset() { signaled_ = false; }

 private:
  const bool manual_;
  bool signaled_;
};

// Holds the name of a mutex for this process: a shared flock on a file in
// the user's runtime directory, released by the kernel when the process
// ends, however it ends.
class NameLock {
 public:
  // Takes the name; exists tells whether another process held it already.
  static std::unique_ptr<NameLock> Acquire(const std::wstring& name, bool& exists);
  // Closing the descriptor drops the shared flock and so gives up the name.
  ~NameLock() { ::close(fd_); }

 private:
  explicit NameLock(int fd) : fd_(fd) {}
  int fd_;
};

// Falls back to /tmp when XDG_RUNTIME_DIR is unset, empty or not writable and searchable.
std::string RuntimeDirectory() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir && ::access(dir, W_OK | X_OK) == 0) return dir;
  return "/tmp";
}

// A file name for an object name: letters, digits and "._-" as they are,
// everything else as %XX of its UTF-8 bytes; long names end in a hash.
std::string FileNameFor(const std::wstring& name) {
  // A space becomes "%20", so "a b" gives "vq318-<uid>-a%20b". Names over 180 characters keep 160
  // plus a hash of the whole encoding, and the uid prefix keeps users apart.
  std::string out;
  for (unsigned char c : vq::WideToUtf8(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() > 180) out = out.substr(0, 160) + "~" + std::to_string(std::hash<std::string>()(out));
  return "vq318-" + std::to_string(::getuid()) + "-" + out;
}

std::unique_ptr<NameLock> NameLock::Acquire(const std::wstring& name, bool& exists) {
  exists = false;
  const std::string base = RuntimeDirectory() + "/" + FileNameFor(name);
  // The guard serialises the test-and-take of the name between processes.
  const int guard = ::open((base + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (guard < 0) return nullptr;
  // Retries when a signal interrupts the blocking lock.
  while (::flock(guard, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::unique_ptr<NameLock> result;
  const int fd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // The exclusive try fails only if another process holds a shared lock, which marks the name as
    // taken. If it succeeds, the next flock turns it into a shared lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) exists = true;  // another process holds it (shared)
    // Nobody takes it exclusively outside the guard, so this cannot block.
    if (::flock(fd, LOCK_SH) == 0) {
      result.reset(new NameLock(fd));
    } else {
      ::close(fd);
    }
  }
  ::close(guard);
  // Null when either file cannot be opened or the shared lock fails; closing the guard above let
  // other processes test the name.
  return result;
}

class Mutex : public vq::Waitable {
 public:
  explicit Mutex(std::unique_ptr<NameLock> name = nullptr) : name_(std::move(name)) {}
  // Free, or already owned by the caller, so the owner can take it again recursively.
  bool IsSignaled() override { return count_ == 0 || owner_ == GetCurrentThreadId(); }
  // Each acquisition adds one, so a thread that waited twice must release twice.
  void Consume() override {
    owner_ = GetCurrentThreadId();
    ++count_;
  }
  bool Release() {
    // Fails for a mutex that is free or owned by another thread; the last release clears the
    // owner.
    if (count_ == 0 || owner_ != GetCurrentThreadId()) return false;
    if (--count_ == 0) owner_ = 0;
    return true;
  }

 private:
  // Keeps the cross-process hold on the name for as long as the mutex object lives.
  std::unique_ptr<NameLock> name_;
  DWORD owner_ = 0;
  unsigned count_ = 0;
};

// Shared by the Thread object and the running thread's closure, so it outlives a closed handle;
// its fields are read and written under the wait lock.
struct ThreadState {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  DWORD id = 0;
  DWORD suspendCount = 0;
  bool started = false;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
};

class Thread : public vq::Waitable {
 public:
  explicit Thread(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}
  // A thread handle becomes signaled when its start routine has returned.
  bool IsSignaled() override { return state_->finished; }
  ThreadState& state() { return *state_; }
  // Starts the thread; call with the wait lock held.
  void Start() {
    state_->started = true;
    // The closure holds its own reference to the state, and t_threadId makes GetCurrentThreadId
    // inside the thread return the id CreateThread reported.
    std::thread([s = state_] {
      t_threadId = s->id;
      vq::NotifyWaiters();  // a starting thread is activity for the virtual clock
      const DWORD code = s->start(s->param);
      {
        std::lock_guard<std::mutex> lock(WaitLock());
        // Exit code and finished are set together under the wait lock, so a waiter never sees
        // finished with a stale code.
        s->exitCode = code;
        s->finished = true;
      }
      vq::NotifyWaiters();
    }).detach();
  }

 private:
  std::shared_ptr<ThreadState> state_;
};

// ------------------------------------------------------------ handle table

struct Handles {
  // Guards only the table and the name map; it is never held while waiting.
  std::mutex mutex;
  std::uintptr_t next = 0x10000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<vq::Waitable>> table;
  // Weak, so a name lasts only while a handle or waiter holds its object; an expired entry reads
  // as null and is replaced.
  std::map<std::wstring, std::weak_ptr<vq::Waitable>> named;  // events and mutexes
};

Handles& TheHandles() {
  static auto* h = new Handles;
  return *h;
}

HANDLE Insert(std::shared_ptr<vq::Waitable> object) {
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> lock(h.mutex);
  const std::uintptr_t value = h.next;
  // Values only grow, by 4 per insert, so a closed handle's value is not handed out again by this
  // counter.
  h.next += 4;
  h.table.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

// The object of a handle; with remove, the handle is gone afterwards.
std::shared_ptr<vq::Waitable> Find(HANDLE handle, bool remove) {
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> lock(h.mutex);
  auto it = h.table.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == h.table.end()) return nullptr;
  std::shared_ptr<vq::Waitable> object = it->second;
  if (remove) h.table.erase(it);
  return object;
}

template <typename T>
std::shared_ptr<T> Lookup(HANDLE handle) {
  // Unknown handles and handles of another kind both fail here, so SetEvent on a mutex handle
  // reports ERROR_INVALID_HANDLE.
  auto object = std::dynamic_pointer_cast<T>(vq::LookupWaitable(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// A named object of this process, or one made by create (which may fail).
template <typename T>
HANDLE CreateNamed(LPCWSTR name, const std::function<std::shared_ptr<T>(bool& existed)>& create) {
  // Unnamed objects skip the name map and always get a new object.
  if (!name || !*name) {
    bool existed = false;
    auto object = create(existed);
    if (!object) return nullptr;
    SetLastError(ERROR_SUCCESS);
    return Insert(object);
  }
  Handles& h = TheHandles();
  std::shared_ptr<vq::Waitable> object;
  bool existed = false;
  {
    // Held across create so two threads of one process cannot both make it.
    static std::mutex creating;
    std::lock_guard<std::mutex> guard(creating);
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      auto it = h.named.find(name);
      if (it != h.named.end()) object = it->second.lock();
    }
    if (object) {
      if (!std::dynamic_pointer_cast<T>(object)) {  // the name belongs to another kind of object
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      // Another handle to the same object, reported as ERROR_ALREADY_EXISTS.
      existed = true;
    } else {
      object = create(existed);
      // create has set the last error itself.
      if (!object) return nullptr;
      std::lock_guard<std::mutex> lock(h.mutex);
      h.named[name] = object;
    }
  }
  HANDLE handle = Insert(object);
  // existed is also true when create found the name held by another process, even though the
  // object here is new.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Tests the objects and takes what a satisfied wait takes.  Call with the
// wait lock held.
std::optional<DWORD> TryAcquire(const std::vector<std::shared_ptr<vq::Waitable>>& objects, bool waitAll) {
  // All or nothing: nothing is consumed unless every object is signaled at once.
  if (waitAll) {
    for (auto& o : objects)
      if (!o->IsSignaled()) return std::nullopt;
    for (auto& o : objects) o->Consume();
    return WAIT_OBJECT_0;
  }
  // With several ready, the lowest index wins: the second handle gives WAIT_OBJECT_0 + 1.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignaled()) {
      objects[i]->Consume();
      return static_cast<DWORD>(WAIT_OBJECT_0 + i);
    }
  }
  return std::nullopt;
}

// Registers a virtual deadline for the life of a wait.
class DeadlineRegistration {
 public:
  // Adds the deadline for the life of the wait and removes it on every return path.
  DeadlineRegistration(vq::VirtualClock* clock, std::uint64_t at) : clock_(clock), at_(at) {
    if (clock_) clock_->AddDeadline(at_);
  }
  ~DeadlineRegistration() {
    if (clock_) clock_->RemoveDeadline(at_);
  }

 private:
  vq::VirtualClock* clock_;
  std::uint64_t at_;
};

DWORD Wait(const HANDLE* handles, DWORD count, bool waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<vq::Waitable>> objects;
  // Every handle is resolved before waiting, and the shared pointers keep the objects alive if a
  // handle is closed mid-wait.
  for (DWORD i = 0; i < count; ++i) {
    auto o = vq::LookupWaitable(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(o));
  }
  vq::Clock& clock = vq::CurrentClock();
  vq::VirtualClock* virtualClock = clock.IsVirtual() ? dynamic_cast<vq::VirtualClock*>(&clock) : nullptr;
  const bool timed = milliseconds != INFINITE;
  const std::uint64_t deadline = clock.NowMs() + milliseconds;
  // Infinite and zero timeouts register no deadline; a zero timeout tests once and then times out.
  DeadlineRegistration registration(timed && milliseconds > 0 ? virtualClock : nullptr, deadline);
  using std::chrono::steady_clock;
  for (;;) {
    // Read before testing, so a change between the test and the sleep moves the generation past
    // seen and the sleep returns at once.
    const std::uint64_t seen = Generation();
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      if (auto result = TryAcquire(objects, waitAll)) return *result;
    }
    if (!timed) {
      WaitForChange(seen, std::nullopt);
      continue;
    }
    const std::uint64_t now = clock.NowMs();
    if (now >= deadline) return WAIT_TIMEOUT;
    if (virtualClock) {
      const auto grace = std::chrono::milliseconds(virtualClock->IdleGraceMs());
      // If nothing happens within the idle grace, the virtual clock jumps to the next deadline,
      // and the loop then finds its own deadline reached.
      if (!WaitForChange(seen, steady_clock::now() + grace)) virtualClock->AdvanceToNextDeadline();
    } else {
      // Sleeps the real time left, or until some change.
      WaitForChange(seen, steady_clock::now() + std::chrono::milliseconds(deadline - now));
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ events

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  // Only manualReset and initialState shape the event; the name only decides sharing.
  return CreateNamed<Event>(name, [&](bool&) { return std::make_shared<Event>(manualReset, initialState); });
}

BOOL SetEvent(HANDLE handle) {
  auto event = Lookup<Event>(handle);
  if (!event) return FALSE;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    event->Set();
  }
  // Notifies after the wait lock is released, because waiters take that lock to test their
  // objects.
  vq::NotifyWaiters();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = Lookup<Event>(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> lock(WaitLock());
  // No notify is needed: a reset cannot satisfy any wait.
  event->Reset();
  return TRUE;
}

// ------------------------------------------------------------------- waits

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return Wait(&handle, 1, false, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return Wait(handles, count, waitAll != FALSE, milliseconds);
}

// ----------------------------------------------------------------- threads

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->start = start;
  state->param = param;
  state->id = g_nextThreadId++;
  // CREATE_SUSPENDED starts the count at 1, and the thread starts only when ResumeThread brings it
  // to 0.
  state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  auto thread = std::make_shared<Thread>(state);
  HANDLE handle = Insert(thread);
  if (threadId) *threadId = state->id;
  if (state->suspendCount == 0) {
    // Start sets started, which ResumeThread and SuspendThread read under this lock.
    std::lock_guard<std::mutex> lock(WaitLock());
    thread->Start();
  }
  return handle;
}

DWORD ResumeThread(HANDLE handle) {
  auto thread = Lookup<Thread>(handle);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(WaitLock());
  ThreadState& s = thread->state();
  const DWORD previous = s.suspendCount;
  // Returns the count before the call. Created suspended and suspended once more, a thread needs
  // two resumes; resuming a running thread returns 0 and changes nothing.
  if (s.suspendCount > 0 && --s.suspendCount == 0 && !s.started) thread->Start();
  return previous;
}

DWORD SuspendThread(HANDLE handle) {
  auto thread = Lookup<Thread>(handle);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(WaitLock());
  ThreadState& s = thread->state();
  // Only a thread that has not started can be suspended; a running one fails with
  // ERROR_NOT_SUPPORTED.
  if (s.started) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return static_cast<DWORD>(-1);
  }
  return s.suspendCount++;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = Lookup<Thread>(handle);
  if (!thread || !exitCode) return FALSE;
  std::lock_guard<std::mutex> lock(WaitLock());
  *exitCode = thread->state().exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  // Threads not made by CreateThread, such as the main thread, get an id on their first call.
  if (t_threadId == 0) t_threadId = g_nextThreadId++;
  return t_threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// ----------------------------------------------------------------- mutexes

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  // Set only when this call ran create and no other process held the name, so only a brand-new
  // mutex honours initialOwner.
  bool created = false;
  HANDLE handle = CreateNamed<Mutex>(name, [&](bool& existed) -> std::shared_ptr<Mutex> {
    std::unique_ptr<NameLock> lock;
    if (name && *name) {
      lock = NameLock::Acquire(name, existed);
      if (!lock) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
    }
    created = !existed;
    return std::make_shared<Mutex>(std::move(lock));
  });
  if (handle && created && initialOwner) {
    // The last error from CreateNamed is saved and restored around taking ownership, so the caller
    // still sees it.
    const DWORD error = GetLastError();
    std::lock_guard<std::mutex> lock(WaitLock());
    Lookup<Mutex>(handle)->Consume();
    SetLastError(error);
  }
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = Lookup<Mutex>(handle);
  if (!mutex) return FALSE;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // Fails with ERROR_NOT_OWNER for a mutex that is free or owned by another thread.
    if (!mutex->Release()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
  }
  vq::NotifyWaiters();
  return TRUE;
}

// ----------------------------------------------------------------- handles

BOOL CloseHandle(HANDLE handle) {
  // The handle leaves the table before OnClose, so it cannot be used from then on.
  std::shared_ptr<vq::Waitable> object = Find(handle, true);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->OnClose();
  return TRUE;  // the object goes when its last handle and its last waiter let go
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

namespace vq {

// Puts a Waitable defined elsewhere in the same handle table, so the wait functions and
// CloseHandle accept it; null gives a null handle.
HANDLE RegisterWaitable(std::shared_ptr<Waitable> object) {
  if (!object) return nullptr;
  return Insert(std::move(object));
}

std::shared_ptr<Waitable> LookupWaitable(HANDLE handle) { return Find(handle, false); }

void NotifyWaiters() {
  Wakeup& w = TheWakeup();
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    // Bumped under the wakeup mutex so a waiter cannot test the generation and miss this change
    // before it sleeps; the notify then follows outside the lock.
    ++w.generation;
  }
  w.cv.notify_all();
}

}  // namespace vq
