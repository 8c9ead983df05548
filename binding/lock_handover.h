// Giving the interpreter lock up around core work and taking it back. A thread that finds it
// taken sleeps in the interpreter until woken, and waking costs more than most holds: a call
// holds the lock for a few microseconds of its own, or tens to build a large result. So a
// thread about to take the lock back waits first for another of this module's threads to give
// it up, and takes it then, when taking it does not sleep: two waiters at a time wait awake,
// for as long as the holder is inside its call, the others asleep on a wake-up of the module's
// own, so that the lock passes to a running thread and only one thread at a time queues in the
// interpreter.
#pragma once

#include "py_ref.h"

namespace trelvane::py {

PyThreadState* give_lock_up() noexcept;
// Not noexcept: a thread the exiting interpreter ends here unwinds through it.
void take_lock_back(PyThreadState* state);
// Tells the others that this thread's call has returned to Python code, which holds the lock
// for an unknown time: they then wait for it only briefly.
void note_call_returned() noexcept;
// Makes the interpreter's end wait for the calls still working without the lock (daemon
// threads), so that none reads a table the process's exit has destroyed.
void wait_at_exit_for_unlocked_calls();

}  // namespace trelvane::py
