#include "python_thread.h"

#include <atomic>

#include <pybind11/pybind11.h>

namespace wkspy {

namespace {

std::atomic<unsigned long> mainThread{0};

// A step of a loop made with the GIL held costs some tens of nanoseconds; the handlers are
// looked for well within a millisecond.
constexpr size_t kStepsBetweenChecks = 4096;

} // namespace

void NoteMainThread(unsigned long ident) { mainThread.store(ident, std::memory_order_relaxed); }

bool HandlesSignals() {
    return PyThread_get_thread_ident() == mainThread.load(std::memory_order_relaxed);
}

void CheckSignals(size_t step) {
    if (step % kStepsBetweenChecks == 0 && PyErr_CheckSignals() != 0) {
        throw pybind11::error_already_set();
    }
}

} // namespace wkspy
