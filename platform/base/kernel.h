// Kernel objects: events, threads, named mutexes, waits, handles, the
// thread's last error.  Handles are never reused within a run.
//
// Timed waits read the process clock (clock.h).  Under a virtual clock a
// wait that is not satisfied in a short real-time grace period moves the
// clock to its deadline and times out, so time-outs cost no real time.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/types.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attrs, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attrs, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID param, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);  // only for a thread not yet started
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// A named mutex exists across processes and vanishes with its owner process,
// even after a crash.  When the name exists already, the call returns a
// handle and sets ERROR_ALREADY_EXISTS.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attrs, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();
void SetLastError(DWORD error);

namespace vq {

// Lets other layers make waitable objects of their own (a pending HID read,
// a message queue): the wait functions accept handles registered here.
class Waitable {
 public:
  virtual ~Waitable() = default;
  virtual bool IsSignaled() = 0;
  virtual void Consume() {}  // called once when a wait returns on it (auto-reset)
  virtual void OnClose() {}
};
HANDLE RegisterWaitable(std::shared_ptr<Waitable> object);
std::shared_ptr<Waitable> LookupWaitable(HANDLE handle);
// Wakes every waiter so that it re-checks IsSignaled (call after a change).
void NotifyWaiters();

}  // namespace vq
