// Whether the interpreter lock is taken now, read without taking it. Only CPython 3.11 lays
// the lock out where this file reads it; elsewhere it answers "free", and a thread then waits
// inside the interpreter as before.
#define Py_BUILD_CORE_MODULE 1
#include <Python.h>

#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#include "internal/pycore_runtime.h"

int trelvane_interpreter_lock_taken(void) { return _Py_atomic_load_relaxed(&_PyRuntime.ceval.gil.locked) == 1; }
#else
int trelvane_interpreter_lock_taken(void) { return 0; }
#endif
