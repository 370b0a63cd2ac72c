#include "system/stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#if defined(_WIN32)
#include <mutex>

#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace wkscat {

namespace {

// Written by a handler that may run on any thread, so lock-free.
std::atomic<int> gStopRequest{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<void (*)()> gLastCleanup{nullptr};

void RunLastCleanup() {
    if (void (*cleanup)() = gLastCleanup.load()) cleanup();
}

// The first request is the one the batch answers (and its exit status); a later one only
// ends the process.
bool RecordFirst(int signal) {
    int none = 0;
    return gStopRequest.compare_exchange_strong(none, signal);
}

#if defined(_WIN32)
// Windows gives a closing console's handler about 5 seconds before it ends the process; the
// batch gets most of them to remove its temporary files and print its summary.
constexpr DWORD kCloseWaitMs = 4500;

HANDLE gHandled = nullptr; // set once the batch has finished

// A cancel that comes just before the read begins finds nothing to cancel, so it is tried
// again this often, this many times, while the reader is still there.
constexpr DWORD kCancelRetryMs = 10;
constexpr int kCancelTries = 200;

std::mutex gReaderLock; // the handle is closed only under it, so never cancelled once stale
HANDLE gReader = nullptr;

void WakeReader() {
    for (int attempt = 0; attempt < kCancelTries; ++attempt) {
        {
            const std::lock_guard<std::mutex> hold(gReaderLock);
            if (gReader == nullptr) return;
            CancelSynchronousIo(gReader);
        }
        Sleep(kCancelRetryMs);
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    int signal = 0;
    switch (event) {
    case CTRL_C_EVENT: signal = SIGINT; break;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: signal = SIGTERM; break;
    default: return FALSE;
    }
    // FALSE passes a second Ctrl-C or Ctrl-Break to the default handler, which ends the
    // process.
    if (!RequestStop(signal) && event != CTRL_CLOSE_EVENT) {
        RunLastCleanup();
        return FALSE;
    }
    // The process ends as soon as this returns after the console closed.
    if (event == CTRL_CLOSE_EVENT && gHandled != nullptr) {
        WaitForSingleObject(gHandled, kCloseWaitMs);
    }
    return TRUE;
}
#else
// A byte is written here on the first request and never read, so the read end stays
// readable from then on for every thread that waits on it.
int gWake[2] = {-1, -1};

void OnStopSignal(int signal) {
    if (signal == SIGQUIT || !RequestStop(signal)) {
        const int saved = errno;
        RunLastCleanup();
        errno = saved;
        // The signal is blocked while its handler runs, so it ends the process on return.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}
#endif

} // namespace

void CatchStopRequests() {
#if defined(_WIN32)
    gHandled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
#else
    if (gWake[0] < 0 && pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SIGHUP too: a closed terminal or a dropped ssh session stops a batch as Ctrl-C does.
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    // SIGQUIT still ends the process at once (with its core dump), though not before the
    // unfinished outputs are removed.
    sigaction(SIGQUIT, &action, nullptr);
    // An output beyond the file size limit (ulimit -f) fails its write with EFBIG, reported
    // and cleaned up as a full disk is, instead of ending the process with its temporary left.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void SetLastCleanup(void (*cleanup)()) { gLastCleanup.store(cleanup); }

bool RequestStop(int signal) {
    if (!RecordFirst(signal)) return false;
#if defined(_WIN32)
    WakeReader();
#else
    // Only what a signal handler may do.
    const int saved = errno;
    if (gWake[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(gWake[1], "", 1);
    }
    errno = saved;
#endif
    return true;
}

#if defined(_WIN32)
CancellableRead::CancellableRead() {
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    const std::lock_guard<std::mutex> hold(gReaderLock);
    gReader = self;
}

CancellableRead::~CancellableRead() {
    const std::lock_guard<std::mutex> hold(gReaderLock);
    if (gReader != nullptr) CloseHandle(gReader);
    gReader = nullptr;
}
#endif

int StopRequest() { return gStopRequest.load(); }

void StopRequestsHandled() {
#if defined(_WIN32)
    if (gHandled != nullptr) SetEvent(gHandled);
#endif
}

#if !defined(_WIN32)
bool WaitReadable(int fd) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {gWake[0], POLLIN, 0}};
    for (;;) {
        if (StopRequest() != 0) return false;
        // Without a wake pipe (stop requests not caught) poll ignores the negative entry.
        const int ready = poll(waits, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true; // the read that follows gives the error
        if (waits[1].revents != 0 || StopRequest() != 0) return false;
        if (waits[0].revents != 0) return true;
    }
}
#endif

} // namespace wkscat
