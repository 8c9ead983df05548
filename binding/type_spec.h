// Builds heap types from specs: the one place that knows how the module's classes are made.
#pragma once

#include "py_ref.h"

#include <string>
#include <vector>

namespace trelvane::py {

struct HeapTypeSpec {
  const char* full_name;  // "trelvane_sql.Name"; must outlive the type
  int basic_size;
  unsigned flags;         // Py_TPFLAGS_DEFAULT is added
  PyObject* base;         // null: object
  std::vector<PyType_Slot> slots;  // without the terminating slot
};

// A new class object or null with an exception set.
inline PyObject* make_heap_type(HeapTypeSpec spec) {
  spec.slots.push_back({0, nullptr});
  PyType_Spec ts{spec.full_name, spec.basic_size, 0, Py_TPFLAGS_DEFAULT | spec.flags, spec.slots.data()};
  if (spec.base == nullptr) return PyType_FromSpec(&ts);
  Ref bases = Ref::steal(PyTuple_Pack(1, spec.base));
  if (!bases) return nullptr;
  return PyType_FromSpecWithBases(&ts, bases.get());
}

}  // namespace trelvane::py
