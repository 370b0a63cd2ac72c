// The interpreter as a reading thread meets it: the GIL let go while a sheet is read and taken
// back where the interpreter may end the thread, and Python's signal handlers run on the one
// thread that runs them.
#pragma once

#include <Python.h>

#include <cxxabi.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace wkspy {

// Calls work with the GIL let go and takes it back, returning or throwing what work did.
//
// During finalisation the interpreter ends a daemon thread that takes the GIL back, with
// pthread_exit, which unwinds the thread's stack as an exception would. pybind11's
// gil_scoped_release takes the GIL back in its destructor, where that unwinding ends the
// process in std::terminate; here it is taken back in plain code, so the unwinding leaves
// this frame and pybind11's, as pybind11 lets it, and the thread ends as the interpreter
// means it to. Whoever calls this holds no Python object on its own frame for the unwinding
// to let go without the GIL.
template <typename Work> auto WithoutGil(Work&& work) -> decltype(work()) {
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        WithoutGil([&] {
            work();
            return true;
        });
    } else {
        PyThreadState* const state = PyEval_SaveThread();
        std::exception_ptr failure;
        std::optional<Result> result;
        try {
            result.emplace(work());
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        PyEval_RestoreThread(state);
        if (failure) std::rethrow_exception(failure);
        return std::move(*result);
    }
}

// Notes the calling thread as the one Python runs signal handlers on: the module's import
// (threading's main thread is told apart there) and a forked child (whose forking thread is
// its main thread from then on) call this with the GIL held.
void NoteMainThread(unsigned long ident);

// Whether the calling thread is the one Python runs signal handlers on; the GIL need not be
// held. Only that thread takes the GIL back in the middle of a reading to run them: another
// one has no handler to run, and during finalisation the interpreter would end it there.
bool HandlesSignals();

// With the GIL held, every so many steps of a long loop: runs the signal handlers due, and
// throws the exception one raised (KeyboardInterrupt for Ctrl-C).
void CheckSignals(size_t step);

} // namespace wkspy
