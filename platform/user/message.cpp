// Queues, sending and posting, retrieval in Windows' order, timers, hooks.
#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/base/clock.h"
#include "platform/base/kernel.h"
#include "platform/base/unicode.h"
#include "platform/display/display.h"
#include "platform/user/inspect.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

// Registry of every thread's queue state, keyed by thread id and guarded by g_lock. The map is
// allocated once and never destroyed, so lookups made during shutdown still find it. Entries are
// shared pointers, so a caller holding the result of ThreadStateOf keeps that state alive after
// the lock is released.
std::map<DWORD, std::shared_ptr<ThreadState>>& Threads() {
  static auto* m = new std::map<DWORD, std::shared_ptr<ThreadState>>;
  return *m;
}
// Every installed hook of every thread, in install order, so the newest hook is at the back.
// Guarded by g_lock.
std::vector<Hook>& Hooks() {
  static auto* v = new std::vector<Hook>;
  return *v;
}
// Next HHOOK value to hand out. It advances by 4 per hook, so each handle is distinct.
ULONG_PTR g_nextHook = 0x7A000;
// Next id for a timer set with no window and id 0. It is post-incremented under g_lock.
UINT_PTR g_nextTimerId = 0x7FFF;

// The queue as a waitable of the base layer: signalled while input or
// messages wait (MsgWaitForMultipleObjects).
class QueueWaitable : public Waitable {
 public:
  explicit QueueWaitable(DWORD thread) : thread_(thread) {}
  // The state is looked up before g_lock is taken, because ThreadStateOf takes g_lock itself. A
  // thread that has never used the queue has no state and never signals.
  bool IsSignaled() override {
    auto ts = ThreadStateOf(thread_);
    if (!ts) return false;
    Lock lock(g_lock);
    return !ts->posted.empty() || !ts->input.empty() || !ts->incoming.empty() || ts->quit;
  }

 private:
  // Only the thread id is stored, not the state, so the waitable keeps no reference to the
  // thread's state.
  DWORD thread_;
};

// Runs once per process, on the first thread that gets a queue. Display input then wakes every
// thread, so whichever thread owns the target window can pump it, and window composition goes to
// ComposeWindowInto.
void InstallInputListener() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetDisplayInputListener([] { WakeAll(); });
    SetWindowComposer(ComposeWindowInto);
  });
}

}  // namespace

// Creates the calling thread's state lazily on its first use of the queue API. g_lock is released
// before InstallInputListener, so listener setup runs without the lock held.
ThreadState& CurrentThreadState() {
  DWORD id = GetCurrentThreadId();
  Lock lock(g_lock);
  auto& p = Threads()[id];
  if (!p) {
    p = std::make_shared<ThreadState>();
    p->id = id;
    lock.unlock();
    InstallInputListener();
  }
  return *p;
}

// Returns null for a thread that has never touched the queue API. Creating states is left to
// CurrentThreadState, for the calling thread only.
std::shared_ptr<ThreadState> ThreadStateOf(DWORD thread) {
  Lock lock(g_lock);
  auto it = Threads().find(thread);
  return it == Threads().end() ? nullptr : it->second;
}

// Wakes both kinds of waiter: condition-variable waits on this thread (WaitForWork, a blocked
// SendMessageW) and base-layer waits, which see the change through QueueWaitable.
void WakeThread(ThreadState& ts) {
  ts.cv.notify_all();
  NotifyWaiters();
}

void WakeAll() {
  Lock lock(g_lock);
  for (auto& [id, ts] : Threads()) ts->cv.notify_all();
  lock.unlock();
  NotifyWaiters();
}

// `start` counts from the newest hook. With hooks [A, B, C], C being newest, start 0 looks at C
// first and start 1 at B. A hook with thread 0 matches any thread; otherwise only its own. The
// hook is copied out, so its procedure runs without g_lock held and can install or remove hooks,
// or call CallNextHookEx. No match returns 0.
LRESULT CallHookChainFrom(size_t start, int type, int code, WPARAM wParam, LPARAM lParam, bool* called) {
  DWORD me = GetCurrentThreadId();
  for (;;) {
    Hook h{};
    {
      Lock lock(g_lock);
      auto& v = Hooks();
      // Hooks run most recent first; `start` counts from the newest.
      size_t n = v.size();
      size_t i = start;
      for (; i < n; ++i) {
        const Hook& c = v[n - 1 - i];
        if (c.type == type && (c.thread == 0 || c.thread == me)) break;
      }
      if (i >= n) return 0;
      h = v[n - 1 - i];
    }
    // *called is only ever set, never cleared, so the caller must initialise it to false.
    if (called) *called = true;
    return h.proc(code, wParam, lParam);
  }
}

LRESULT CallHookChain(int type, int code, WPARAM wParam, LPARAM lParam, bool* called) {
  return CallHookChainFrom(0, type, code, wParam, lParam, called);
}

// WH_CALLWNDPROC hooks see the message before the window procedure does. The hook's result is
// ignored.
LRESULT SendToProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool fromOtherThread) {
  HWND hwnd = w->hwnd;
  CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
  // The hook's wParam tells whether the current thread sent the message.
  CallHookChain(WH_CALLWNDPROC, HC_ACTION, fromOtherThread ? 0 : 1, reinterpret_cast<LPARAM>(&cwp), nullptr);
  // A hook may have replaced the procedure (subclassing on WM_CREATE) or
  // destroyed the window.
  w = Find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

// Same-thread direct call with no cross-thread handling. An unknown handle yields 0.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  return w ? SendToProc(w, msg, wParam, lParam) : 0;
}

namespace {

// Runs the messages other threads sent to this one.
void ServiceIncoming(ThreadState& ts) {
  // Pops one message under g_lock and runs it unlocked, so a handler can itself send to other
  // threads or to this one. inSend is raised meanwhile so InSendMessage reports true. A message
  // whose window is gone is still marked done with result 0, which releases the sender's wait
  // loop.
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      Lock lock(g_lock);
      if (ts.incoming.empty()) return;
      sm = ts.incoming.front();
      ts.incoming.pop_front();
    }
    LRESULT r = 0;
    if (Window* w = Find(sm->hwnd)) {
      ++ts.inSend;
      r = SendToProc(w, sm->msg, sm->wParam, sm->lParam, true);
      --ts.inSend;
    }
    Lock lock(g_lock);
    sm->result = r;
    sm->done = true;
    if (auto sender = ThreadStateOf(sm->sender)) sender->cv.notify_all();
  }
}

// A window filter takes the window's own messages and its descendants'.
bool WindowMatches(HWND hwnd, HWND filter) {
  // A filter of -1 selects only windowless (thread) messages. A null filter selects everything.
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return !filter || hwnd == filter || (hwnd && IsSelfOrDescendant(filter, hwnd));
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (!WindowMatches(m.hwnd, filter)) return false;
  // lo == hi == 0 means no message range was given.
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Returns the first match in FIFO order. Without remove the message stays queued for a later call.
// The caller holds g_lock.
bool TakeFrom(std::deque<MSG>& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!Matches(*it, filter, lo, hi)) continue;
    *out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

// WM_TIMER is never queued; it is made here from the earliest overdue timer of a matching window,
// and lParam carries its TIMERPROC for DispatchMessageW. Removal reschedules from now, not from
// the old due time: elapse 100, due 1000, retrieved at 1250 gives a next due of 1350, so a late
// timer fires once rather than catching up. A peek leaves due unchanged.
bool TakeTimer(ThreadState& ts, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  if (!(lo == 0 && hi == 0) && !(WM_TIMER >= lo && WM_TIMER <= hi)) return false;
  std::uint64_t now = CurrentClock().NowMs();
  Lock lock(g_lock);
  Timer* best = nullptr;
  for (auto& t : ts.timers) {
    if (t.due > now) continue;
    if (!WindowMatches(t.hwnd, filter)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), {}};
  if (remove) best->due = now + best->elapse;
  return true;
}

// UINT64_MAX means no timers, which WaitForWork treats as nothing scheduled.
std::uint64_t NextTimerDue(ThreadState& ts) {
  Lock lock(g_lock);
  std::uint64_t due = UINT64_MAX;
  for (auto& t : ts.timers) due = std::min(due, t.due);
  return due;
}

// WM_TIMER and WM_PAINT keep the time they carry; any other message with time 0 gets the current
// clock. The last time and position feed GetMessageTime and GetMessagePos.
void Stamp(ThreadState& ts, MSG* m) {
  if (m->message != WM_TIMER && m->message != WM_PAINT && m->time == 0)
    m->time = static_cast<DWORD>(CurrentClock().NowMs());
  ts.lastTime = m->time;
  ts.lastPos = m->pt;
}

}  // namespace

// One pass over the queue in Windows' order; false when nothing matched.
bool RetrieveOnce(ThreadState& ts, MSG* out, HWND filter, UINT lo, UINT hi, UINT flags) {
  // Sent messages are run first and never returned. Then, in order: posted, input, quit, paint,
  // timers. For example, a posted message and a due timer together yield the posted one; the timer
  // comes only once everything above it is empty.
  bool remove = (flags & PM_REMOVE) != 0;
  ServiceIncoming(ts);
  {
    Lock lock(g_lock);
    if (TakeFrom(ts.posted, out, filter, lo, hi, remove)) {
      Stamp(ts, out);
      return true;
    }
  }
  for (;;) {
    {
      Lock lock(g_lock);
      if (TakeFrom(ts.input, out, filter, lo, hi, remove)) {
        Stamp(ts, out);
        return true;
      }
    }
    // Raw input becomes window messages only here, one event at a time.
    if (!TakeRawInput(ts)) break;
    // Converting a raw event may run hooks that send or post. Those messages are taken before the
    // next raw event is converted.
    ServiceIncoming(ts);
    Lock lock(g_lock);
    if (TakeFrom(ts.posted, out, filter, lo, hi, remove)) {
      Stamp(ts, out);
      return true;
    }
  }
  {
    Lock lock(g_lock);
    // WM_QUIT comes whatever message range was asked for.
    if (ts.quit) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(ts.quitCode), 0, ts.lastTime, ts.lastPos};
      if (remove) ts.quit = false;
      return true;
    }
  }
  // Paint is offered only when the range includes WM_PAINT. TakePaint receives no remove flag.
  if ((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
    if (TakePaint(ts, out, filter)) return true;
  }
  return TakeTimer(ts, out, filter, lo, hi, remove);
}

// Blocks until something may have arrived: input, messages, a due timer, a
// hover, or a scripted step of the display.
void WaitForWork(ThreadState& ts) {
  // The deadline is the earliest of the timers and the input deadline. recheck bounds every wait,
  // so scripted steps and raw input are polled.
  std::uint64_t due = std::min(NextTimerDue(ts), NextInputDeadline(ts));
  const std::uint64_t recheck = CurrentDisplay().IdleRecheckMs();
  Clock& clock = CurrentClock();
  Lock lock(g_lock);
  auto pending = [&] { return !ts.posted.empty() || !ts.input.empty() || !ts.incoming.empty() || ts.quit; };
  // The check happens under g_lock, and posters call WakeThread while holding it. wait_for
  // releases the lock atomically, so a wake between the check and the wait cannot be missed.
  if (pending()) return;
  if (due == UINT64_MAX) {
    // Nothing scheduled: wait for other threads or new input, re-checking
    // now and then for scripted steps and raw input.
    ts.cv.wait_for(lock, std::chrono::milliseconds(recheck));
    return;
  }
  std::uint64_t now = clock.NowMs();
  if (due <= now) return;
  // Example: the virtual clock reads 1000 and due is 1500. After a 2 ms real wait with nothing
  // pending, SleepMs(500) moves the clock to 1500. The lock is dropped first so other threads can
  // post meanwhile.
  if (clock.IsVirtual()) {
    // Give other threads a moment in real time, then jump to the deadline.
    ts.cv.wait_for(lock, std::chrono::milliseconds(2));
    if (pending()) return;
    lock.unlock();
    std::uint64_t t = clock.NowMs();
    if (due > t) clock.SleepMs(due - t);
    return;
  }
  // With due 300 ms away and recheck 50, this waits at most 50 ms, then the caller re-runs
  // RetrieveOnce.
  ts.cv.wait_for(lock, std::chrono::milliseconds(std::min<std::uint64_t>(due - now, recheck)));
}

// OnIdle returning true means the display did some work, so the queue is checked again before
// blocking.
bool Retrieve(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool wait) {
  ThreadState& ts = CurrentThreadState();
  for (;;) {
    if (RetrieveOnce(ts, out, filter, lo, hi, flags)) return true;
    if (!wait) {
      // A long job pumping between its steps shows each step: what its
      // paints drew goes to the screen now, not when the loop is idle.
      if (ts.id == Ui().uiThread) CurrentDisplay().PresentPending();
      return false;
    }
    if (CurrentDisplay().OnIdle()) continue;
    WaitForWork(ts);
  }
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Copied so a handler that creates or destroys top-level windows does not disturb the
    // iteration.
    std::vector<HWND> tops = Ui().topLevels;
    for (HWND h : tops) SendMessageW(h, msg, wParam, lParam);
    return 0;
  }
  // The shared pointer keeps the window object alive while this thread waits on it.
  auto w = FindShared(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  DWORD me = GetCurrentThreadId();
  if (w->thread == me) return SendToProc(w.get(), msg, wParam, lParam);

  // Another thread's window: queue it there and wait, answering what is
  // sent to this thread meanwhile.
  ThreadState& mine = CurrentThreadState();
  auto target = ThreadStateOf(w->thread);
  if (!target) return 0;
  // Shared between both threads: if the sender stops waiting because the window vanished, the
  // target can still write the result and done.
  auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam, 0, false, me});
  {
    Lock lock(g_lock);
    target->incoming.push_back(sm);
    WakeThread(*target);
  }
  // Servicing incoming messages while waiting lets the target send back to this thread without
  // both blocking. The 20 ms bound re-checks that the window still exists even when no wake
  // arrives.
  for (;;) {
    ServiceIncoming(mine);
    Lock lock(g_lock);
    if (sm->done) return sm->result;
    if (!Find(hwnd)) return 0;  // the window went away before it answered
    if (!mine.incoming.empty()) continue;
    mine.cv.wait_for(lock, std::chrono::milliseconds(20));
  }
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops = Ui().topLevels;
    for (HWND h : tops) PostMessageW(h, msg, wParam, lParam);
    return TRUE;
  }
  DWORD thread;
  if (!hwnd) {
    thread = GetCurrentThreadId();
  } else {
    auto w = FindShared(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    thread = w->thread;
  }
  // Makes sure the caller's own state exists, so a message posted to itself before its first
  // retrieval has a queue. A different thread without state makes the post fail.
  if (thread == GetCurrentThreadId()) CurrentThreadState();
  auto ts = ThreadStateOf(thread);
  if (!ts) return FALSE;
  // The pointer position is captured at post time and becomes the message's pt.
  POINT pt = CurrentDisplay().PointerPosition();
  Lock lock(g_lock);
  ts->posted.push_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(CurrentClock().NowMs()), pt});
  WakeThread(*ts);
  return TRUE;
}

// Fails for a thread that has no queue state yet. The message has no window and a zero pt.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto ts = ThreadStateOf(threadId);
  if (!ts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lock(g_lock);
  ts->posted.push_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(CurrentClock().NowMs()), {}});
  WakeThread(*ts);
  return TRUE;
}

// A flag rather than a queued message: repeated calls leave one pending quit carrying the latest
// exit code.
void PostQuitMessage(int exitCode) {
  ThreadState& ts = CurrentThreadState();
  Lock lock(g_lock);
  ts.quit = true;
  ts.quitCode = exitCode;
  WakeThread(ts);
}

// wait is true, so Retrieve returns only with a message. FALSE is returned only for WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m{};
  Retrieve(&m, hwnd, filterMin, filterMax, PM_REMOVE, true);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}

// Of removeFlags, only the PM_REMOVE bit is examined.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  MSG m{};
  if (!Retrieve(&m, hwnd, filterMin, filterMax, removeFlags, false)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

// Peeks without removing, but still runs sent messages and converts raw input along the way. A due
// timer also ends the wait.
BOOL WaitMessage() {
  ThreadState& ts = CurrentThreadState();
  MSG m;
  while (!RetrieveOnce(ts, &m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (CurrentDisplay().OnIdle()) continue;
    WaitForWork(ts);
  }
  return TRUE;
}

// Characters are posted, so they arrive on a later retrieval, after the key-down has been
// dispatched.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // A key of the display's input: the text the user's layout gave it, in
  // UTF-16 units (a character beyond U+FFFF as its surrogate pair).
  if (std::wstring text; KeyTextOf(*msg, &text)) {
    const std::u16string units = WideToUtf16(text);
    // One message per UTF-16 unit: U+1F600 posts 0xD83D, then 0xDE00. Empty text returns FALSE.
    for (char16_t unit : units) PostMessageW(msg->hwnd, charMsg, unit, msg->lParam);
    return units.empty() ? FALSE : TRUE;
  }
  // Otherwise (a posted key, a backend without layouts) the US layout's.
  UINT vk = static_cast<UINT>(msg->wParam);
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  wchar_t ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    // shift != caps selects upper case. Otherwise 'A' (65) + 32 gives 'a' (97). Ctrl overrides
    // both: Ctrl+C gives 3.
    ch = static_cast<wchar_t>((shift != caps) ? vk : vk + 32);
    if (ctrl) ch = static_cast<wchar_t>(vk - 'A' + 1);
  } else if (vk >= '0' && vk <= '9') {
    static const wchar_t shifted[] = L")!@#$%^&*(";
    // Shifted digit row in US layout: '2' gives '@'.
    ch = shift ? shifted[vk - '0'] : static_cast<wchar_t>(vk);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    ch = static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
  } else {
    struct Map {
      UINT vk;
      wchar_t plain, shifted;
    };
    static const Map table[] = {
        {VK_SPACE, L' ', L' '},     {VK_RETURN, L'\r', L'\r'},   {VK_TAB, L'\t', L'\t'},    {VK_BACK, 8, 8},
        {VK_ESCAPE, 27, 27},        {VK_OEM_1, L';', L':'},      {VK_OEM_PLUS, L'=', L'+'}, {VK_OEM_COMMA, L',', L'<'},
        {VK_OEM_MINUS, L'-', L'_'}, {VK_OEM_PERIOD, L'.', L'>'}, {VK_OEM_2, L'/', L'?'},    {VK_OEM_3, L'`', L'~'},
        {VK_OEM_4, L'[', L'{'},     {VK_OEM_5, L'\\', L'|'},     {VK_OEM_6, L']', L'}'},    {VK_OEM_7, L'\'', L'"'},
        {VK_MULTIPLY, L'*', L'*'},  {VK_ADD, L'+', L'+'},        {VK_SUBTRACT, L'-', L'-'}, {VK_DECIMAL, L'.', L'.'},
        {VK_DIVIDE, L'/', L'/'},
    };
    for (const Map& m : table)
      if (m.vk == vk) ch = shift ? m.shifted : m.plain;
  }
  // Keys not mapped above, such as arrows and function keys, produce no character.
  if (!ch) return FALSE;
  PostMessageW(msg->hwnd, charMsg, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback goes to that callback instead of the window procedure, receiving the
  // current time.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(CurrentClock().NowMs()));
    return 0;
  }
  Window* w = Find(msg->hwnd);
  // Windows owned by other threads are not dispatched to; the result is 0.
  if (!w || w->thread != GetCurrentThreadId() || !w->proc) return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// inSend is above zero only while ServiceIncoming is running a message sent from another thread.
BOOL InSendMessage() { return CurrentThreadState().inSend > 0; }

// The high word repeats the low word. Example: flags QS_POSTMESSAGE|QS_INPUT with only posted
// messages gives QS_POSTMESSAGE | (QS_POSTMESSAGE << 16). Timers and paint are not reported.
DWORD GetQueueStatus(UINT flags) {
  ThreadState& ts = CurrentThreadState();
  Lock lock(g_lock);
  DWORD s = 0;
  if (!ts.posted.empty()) s |= QS_POSTMESSAGE;
  if (!ts.input.empty()) s |= QS_INPUT;
  if (!ts.incoming.empty()) s |= QS_SENDMESSAGE;
  return (s & flags) | ((s & flags) << 16);
}

DWORD GetMessageTime() { return CurrentThreadState().lastTime; }

// x goes in the low word and y in the high word, each cut to 16 bits.
DWORD GetMessagePos() {
  POINT p = CurrentThreadState().lastPos;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  ThreadState& ts = CurrentThreadState();
  // The queue handle is registered once per thread and reused by later waits.
  if (!ts.queueHandle) ts.queueHandle = vq::RegisterWaitable(std::make_shared<QueueWaitable>(ts.id));
  std::vector<HANDLE> all(handles, handles + count);
  // Any nonzero mask adds the queue as object index count; individual QS_ bits are not told apart.
  if (wakeMask) {
    // Raw input counts as queued input once it is turned into messages.
    MSG m;
    // Raw input becomes messages only during retrieval, so QueueWaitable alone would not see it.
    // Hence this peek first.
    if (RetrieveOnce(ts, &m, nullptr, 0, 0, PM_NOREMOVE)) {
      // A handle that is signalled already wins over queued messages, as the
      // queue counts as the last object of the wait: a message left queued
      // (PM_NOREMOVE) must not hide a thread that has ended.
      if (count && !waitAll) {
        const DWORD r = WaitForMultipleObjects(count, handles, FALSE, 0);
        if (r < WAIT_OBJECT_0 + count) return r;
      }
      return WAIT_OBJECT_0 + count;
    }
    all.push_back(ts.queueHandle);
  }
  return WaitForMultipleObjects(static_cast<DWORD>(all.size()), all.data(), waitAll, milliseconds);
}

// The timer belongs to the thread that owns its window. elapse is clamped, so 0 becomes 10 ms. A
// windowless timer with id 0 gets a fresh id. A matching (hwnd, id) pair is updated and restarted
// from now rather than duplicated.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    thread = w->thread;
  }
  auto ts = thread == GetCurrentThreadId() ? nullptr : ThreadStateOf(thread);
  ThreadState& t = ts ? *ts : CurrentThreadState();
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  std::uint64_t due = CurrentClock().NowMs() + elapse;
  Lock lock(g_lock);
  if (!hwnd && id == 0) id = g_nextTimerId++;
  for (auto& x : t.timers) {
    if (x.hwnd == hwnd && x.id == id) {
      x.elapse = elapse;
      x.proc = proc;
      x.due = due;
      WakeThread(t);
      // An existing window timer returns 1. A windowless one returns its id.
      return hwnd ? 1 : id;
    }
  }
  t.timers.push_back(Timer{hwnd, id, elapse, proc, due});
  WakeThread(t);
  // A new window timer returns its id, or 1 when id is 0.
  return hwnd ? (id ? id : 1) : id;
}

// Both hwnd and id must match. An unknown pair fails.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    auto w = FindShared(hwnd);
    if (!w) return FALSE;
    thread = w->thread;
  }
  auto ts = ThreadStateOf(thread);
  if (!ts) return FALSE;
  Lock lock(g_lock);
  auto& t = ts->timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  // A WM_TIMER not yet retrieved is dropped with it (none is ever queued).
  return TRUE;
}

namespace {
// The display holds a keyboard grab while any low-level keyboard hook exists.
void TellDisplayOfKeyboardHooks() {
  // Recounting all hooks, rather than keeping a count, lets install and removal both report the
  // current state. The display call is made without g_lock held.
  bool any = false;
  {
    Lock lock(g_lock);
    for (const Hook& h : Hooks()) any |= h.type == WH_KEYBOARD_LL;
  }
  CurrentDisplay().KeyboardHookChanged(any);
}
}  // namespace

namespace {
// Hook types refused with an error code (vq::FailHooksForTesting).
std::vector<std::pair<int, DWORD>>& HookFaults() {
  static std::vector<std::pair<int, DWORD>> faults;
  return faults;
}
}  // namespace

void vq::FailHooksForTesting(int idHook, DWORD error) {
  Lock lock(g_lock);
  auto& faults = HookFaults();
  // idHook 0 clears every fault. An error of 0 removes only that type's fault.
  if (idHook == 0) {
    faults.clear();
    return;
  }
  std::erase_if(faults, [idHook](const auto& f) { return f.first == idHook; });
  if (error != 0) faults.emplace_back(idHook, error);
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  // Only these three hook types are accepted; any other type, or a null procedure, fails.
  if (!proc || (idHook != WH_CALLWNDPROC && idHook != WH_CBT && idHook != WH_KEYBOARD_LL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    Lock lock(g_lock);
    for (const auto& [type, error] : HookFaults()) {
      if (type != idHook) continue;
      lock.unlock();
      SetLastError(error);
      return nullptr;
    }
  }
  if (idHook == WH_KEYBOARD_LL)
    threadId = 0;  // global; called on the thread that retrieves the input
  else if (threadId == 0)
    threadId = GetCurrentThreadId();
  // Ensures the installing thread has queue state.
  CurrentThreadState();
  Lock lock(g_lock);
  HHOOK h = reinterpret_cast<HHOOK>(g_nextHook);
  g_nextHook += 4;
  Hooks().push_back(Hook{h, idHook, proc, threadId});
  lock.unlock();
  if (idHook == WH_KEYBOARD_LL) TellDisplayOfKeyboardHooks();
  return h;
}

// A hook procedure already running is unaffected by its removal, since CallHookChainFrom runs a
// copy.
BOOL UnhookWindowsHookEx(HHOOK hook) {
  Lock lock(g_lock);
  auto& v = Hooks();
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == v.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool keyboard = it->type == WH_KEYBOARD_LL;
  v.erase(it);
  lock.unlock();
  if (keyboard) TellDisplayOfKeyboardHooks();
  return TRUE;
}

// Finds the hook's position counted from the newest and continues with the next older hook of the
// same type. With [A, B, C], a call from C (position 0) continues at 1, which is B. The thread
// filter is applied again. An unknown handle returns 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  size_t next;
  int type;
  {
    Lock lock(g_lock);
    auto& v = Hooks();
    size_t n = v.size();
    size_t i = 0;
    for (; i < n; ++i)
      if (v[n - 1 - i].handle == hook) break;
    if (i >= n) return 0;
    type = v[n - 1 - i].type;
    next = i + 1;
  }
  return CallHookChainFrom(next, type, code, wParam, lParam, nullptr);
}
