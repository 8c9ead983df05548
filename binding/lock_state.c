// Whether the interpreter lock is taken now, read without taking it. Only CPython 3.11 keeps
// the lock where this file reads it, and the reading is trusted only once it has shown the
// lock taken by the thread that holds it; otherwise the lock always reads as free, and a
// thread then waits inside the interpreter as before. A wrong reading costs time, never
// safety: the lock is always taken through the interpreter.
#define Py_BUILD_CORE_MODULE 1
#include <Python.h>

#if !defined(Py_LIMITED_API) && PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#include "internal/pycore_runtime.h"

static int readable = 0;

void trelvane_check_interpreter_lock_state(void) {
  struct _gil_runtime_state* gil = &_PyRuntime.ceval.gil;
  readable = _Py_atomic_load_relaxed(&gil->locked) == 1 &&
             (PyThreadState*)_Py_atomic_load_relaxed(&gil->last_holder) == PyThreadState_Get();
}

int trelvane_interpreter_lock_taken(void) {
  return readable && _Py_atomic_load_relaxed(&_PyRuntime.ceval.gil.locked) == 1;
}
#else
void trelvane_check_interpreter_lock_state(void) {}
int trelvane_interpreter_lock_taken(void) { return 0; }
#endif
