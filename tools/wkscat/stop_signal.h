// Stopping a batch from outside: SIGINT and SIGTERM on POSIX, Ctrl-C and Ctrl-Break or the
// console closing on Windows.
#pragma once

namespace wkscat {

// From here on a stop request is recorded instead of ending the process, so that the batch
// can remove what it has not finished and say so.
void CatchStopRequests();

// The signal that asked the batch to stop (SIGINT 2, SIGTERM 15), 0 while none has.
int StopRequest();

} // namespace wkscat
