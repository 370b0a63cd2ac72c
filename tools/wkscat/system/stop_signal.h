// Stopping a batch from outside: SIGHUP, SIGINT and SIGTERM on POSIX, Ctrl-C and Ctrl-Break or the
// console closing on Windows.
#pragma once

namespace wkscat {

// From here on a stop request is recorded instead of ending the process, so that the batch
// can remove what it has not finished and say so. A second request ends the process at
// once, as the first would have without this: the user has asked twice.
void CatchStopRequests();

// Called on a request that ends the process at once (a second one, or SIGQUIT), just before
// it ends: what the batch has not finished must not outlive it. Called from a signal
// handler on POSIX, so it does only what a handler may.
void SetLastCleanup(void (*cleanup)());

// The signal that first asked the batch to stop (SIGHUP 1, SIGINT 2, SIGTERM 15), 0 while none has.
int StopRequest();

// Called once the batch has cleaned up and printed its summary. Windows ends a process
// whose console closes as soon as the handler returns, so the handler waits for this.
void StopRequestsHandled();

// Records a stop request as the handlers do, waking every wait below; false when one was
// recorded before (the handlers then end the process).
bool RequestStop(int signal);

#if defined(_WIN32)
// While one lives, the calling thread is in a read that a stop request cancels
// (CancelSynchronousIo): a read of a pipe would not hear the request otherwise. One thread
// at a time.
class CancellableRead {
  public:
    CancellableRead();
    ~CancellableRead();
    CancellableRead(const CancellableRead&) = delete;
    CancellableRead& operator=(const CancellableRead&) = delete;
};
#else
// Waits until descriptor fd has something to read (or its end, or an error) and returns
// true; false as soon as a stop request comes instead. A thread blocked in a read of a pipe
// would not hear the request otherwise.
bool WaitReadable(int fd);
#endif

} // namespace wkscat
