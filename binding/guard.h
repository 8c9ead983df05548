// Every entry point from Python runs its C++ body through `guarded`: a C++ exception is a
// bug or an allocation failure and must reach Python as an exception, never end the process.
#pragma once

#include "py_ref.h"
#include "lock_handover.h"

#include <cxxabi.h>

#include <exception>
#include <new>
#include <stdexcept>

namespace trelvane::py {

inline void raise_current_cpp_exception() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_Format(PyExc_RuntimeError, "internal error: %s", e.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "internal error");
  }
}

// The one unwinding that passes: the interpreter ends a thread that asks for the lock back
// while it exits, and that must reach the thread's start.
template <class F>
auto guarded(F&& body, decltype(body()) on_error) -> decltype(body()) {
  struct Returning {
    ~Returning() { note_call_returned(); }
  } returning;
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    if (!PyErr_Occurred()) raise_current_cpp_exception();
    return on_error;
  }
}

}  // namespace trelvane::py
