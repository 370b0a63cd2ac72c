/*
 * Turns stop events into a signal number held in one atomic, which the handlers set and
 * StopRequest polls; nothing resets it, and a later request overwrites an earlier one.
 */
#include "stop_signal.h"

#include <atomic>
#include <csignal>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace wkscat {

namespace {

// Written by a handler that may run on any thread, so lock-free.
std::atomic<int> gStopRequest{0};
static_assert(std::atomic<int>::is_always_lock_free);

#if defined(_WIN32)
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        gStopRequest.store(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        gStopRequest.store(SIGTERM);
        return TRUE;
    default:
        // FALSE passes the event on to the next handler, by default the one that ends the process.
        return FALSE;
    }
}
#else
void OnStopSignal(int signal) {
    gStopRequest.store(signal);
}
#endif

} // namespace

void CatchStopRequests() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
#else
    // The flags stay zero, so without SA_RESTART a blocking read fails with EINTR instead of
    // resuming.
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
#endif
}

int StopRequest() {
    return gStopRequest.load();
}

} // namespace wkscat
