// Python values of result dictionaries: texts, optional texts, and setting a key to a new value.
#pragma once

#include <Python.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "py_ref.h"

namespace trelvane::py {

inline PyObject* text(std::string_view s) {
  return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), nullptr);
}

inline PyObject* optional_text(const std::optional<std::string>& value) {
  if (!value) Py_RETURN_NONE;
  return text(*value);
}

// Sets `key` to `value`, which it takes over; false on failure (or a null value).
inline bool put(PyObject* dict, const char* key, PyObject* value) {
  if (!value) return false;
  const int status = PyDict_SetItemString(dict, key, value);
  Py_DECREF(value);
  return status == 0;
}

// A new list of `write(item)` for each item; null when one fails.
template <class T, class Write>
PyObject* list_of(const std::vector<T>& items, Write&& write) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = write(items[i]);
    if (!item) return nullptr;
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

}  // namespace trelvane::py
