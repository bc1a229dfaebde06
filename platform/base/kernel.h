// Kernel objects: events, threads, named mutexes, waits, handles, the
// thread's last error.  Handles are never reused within a run.
//
// Timed waits read the process clock (clock.h, which states the virtual
// clock's rule): under the real clock a wait blocks until it is satisfied
// or its time-out passes; under a virtual clock a wait that stays idle for
// the clock's short real-time grace moves the clock to the earliest pending
// deadline, so time-outs cost no real time.  A wait with a time-out of 0
// only tests the objects.  A signal from another thread wakes a waiter at
// once (condition variables, no polling).
//
// Mutexes: the owner may acquire again (counted); ReleaseMutex by another
// thread fails with ERROR_NOT_OWNER.  A mutex whose owner thread ends stays
// owned (there is no abandoned state).  A named mutex exists across the
// processes of the user: while any process holds a handle to it, a
// CreateMutexW of that name anywhere returns ERROR_ALREADY_EXISTS; it
// vanishes with its last holder, also when that process is killed.  Its
// name lives in the user's runtime folder (XDG_RUNTIME_DIR, or /tmp when
// that is unset), so processes given another runtime folder (tests) meet
// other names.
// Ownership itself is per process.  Named events are shared within the
// process only.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/types.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

#define CREATE_SUSPENDED 0x00000004u
// Thread priorities (AfxBeginThread, SetThreadPriority); every thread of
// the layer runs at the normal one.
#define THREAD_PRIORITY_NORMAL 0
#define STILL_ACTIVE 259u
#define MAXIMUM_WAIT_OBJECTS 64u
#define ERROR_NOT_OWNER 288u

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attrs, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Wait-any returns WAIT_OBJECT_0 + the lowest index that is signalled;
// wait-all acquires every object at once.  More than MAXIMUM_WAIT_OBJECTS
// handles, none, or an unknown handle give WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// The thread starts when created, or with CREATE_SUSPENDED on the
// ResumeThread that brings its suspend count to 0.  Closing the handle
// does not stop the thread.  Its handle is signalled when it has returned.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attrs, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);   // the previous suspend count, or (DWORD)-1
DWORD SuspendThread(HANDLE thread);  // only for a thread not yet started, else (DWORD)-1
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// A named mutex exists across processes and vanishes with its owner process,
// even after a crash.  When the name exists already, the call returns a
// handle and sets ERROR_ALREADY_EXISTS (initialOwner is then ignored);
// otherwise it sets ERROR_SUCCESS.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attrs, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();  // per thread
void SetLastError(DWORD error);

namespace vq {

// Lets other layers make waitable objects of their own (a pending HID read,
// a message queue): the wait functions accept handles registered here, and
// CloseHandle closes them (OnClose, then the handle is gone).
//
// IsSignaled and Consume are called with the wait lock of the layer held:
// they must be quick, must not call back into this header, and may take a
// lock of their own only if nobody holding that lock calls SetEvent,
// ResetEvent, ReleaseMutex or a wait function.  NotifyWaiters itself may be
// called from anywhere, with any lock held.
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

// ---- global memory (the clipboard's blocks) --------------------------------
// Blocks of a fixed size; GlobalLock gives their address (a block does not
// move), GlobalFree releases them.  A freed or unknown handle gives NULL/0.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
SIZE_T GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // NULL on success
