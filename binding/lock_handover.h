// Taking the interpreter lock back after core work. A thread that asks for the lock while
// another holds it is put to sleep, and waking it costs more than the few microseconds the
// holders here keep it; with several threads parsing at once those wake-ups, not the work,
// bounded the throughput. So a returning thread waits awake, for a short while, until the
// lock is free, and only one such thread at a time then asks for it.
#pragma once

#include "py_ref.h"

namespace trelvane::py {

// Learns whether this interpreter's lock can be watched without taking it. Called with the
// lock held, when the module is set up.
void check_lock_state() noexcept;

// PyEval_RestoreThread(state), after waiting awake for the lock to come free. Unwinds (not
// noexcept) when the exiting interpreter ends the thread here.
void take_lock_back(PyThreadState* state);

}  // namespace trelvane::py
