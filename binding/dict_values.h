// Python values of result dictionaries: texts, optional texts, and setting a key to a new value.
#pragma once

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace trelvane::py
