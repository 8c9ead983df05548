// Python values of result dictionaries: texts, optional texts, texts of enumeration values,
// fixed keys, and setting a key to a new value.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <type_traits>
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

// The text of an enumeration value, made once per value and then shared: every row of a result
// repeats the few texts of its enumerations. `TextOf` gives the text of a value.
template <auto TextOf, class Enum>
PyObject* enum_text(Enum value) {
  static_assert(sizeof(std::underlying_type_t<Enum>) == 1);
  static std::array<PyObject*, 256> made{};  // by value, kept for the process; the lock guards it
  PyObject*& slot = made[static_cast<unsigned char>(value)];
  if (!slot) slot = text(TextOf(value));
  Py_XINCREF(slot);
  return slot;
}

// A key text as a template argument.
template <std::size_t N>
struct KeyText {
  char chars[N]{};
  consteval KeyText(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

// A fixed key of result dicts: `"name"_key`. Each is interned on first use and kept for the
// process, so writing it needs neither a new string nor its hash again; null, with the
// exception set, when it could not be made.
struct Key {
  PyObject* object = nullptr;
};

template <KeyText Text>
Key operator""_key() {
  static PyObject* interned = nullptr;  // the interpreter lock guards it
  if (!interned) interned = PyUnicode_InternFromString(Text.chars);
  return {interned};
}

// A dict with room for `entries` keys, so that filling it never grows it.
inline PyObject* presized_dict(std::size_t entries) {
#if PY_VERSION_HEX < 0x030D0000
  return _PyDict_NewPresized(static_cast<Py_ssize_t>(entries));
#else
  (void)entries;
  return PyDict_New();
#endif
}

// Sets `key` to `value`, which it takes over; false on failure (or a null value).
inline bool put(PyObject* dict, Key key, PyObject* value) {
  if (!value) return false;
  const int status = key.object ? PyDict_SetItem(dict, key.object, value) : -1;
  Py_DECREF(value);
  return status == 0;
}
// The same for a key known only at run time.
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
