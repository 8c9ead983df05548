// Module-level functions, one file per area; module.cpp lists them in the module's order.
#pragma once

#include "py_ref.h"

namespace trelvane::py {

using FastCall = PyObject* (*)(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace trelvane::py
