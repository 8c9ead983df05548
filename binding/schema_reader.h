// Reading records from Python objects (dataclass instances and mappings) with the exact
// failure texts of the binding, and the schema object that validation, type annotation,
// lineage and query analysis take: the same reader and the same ValueError for all of them.
#pragma once

#include "py_ref.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "semantic/schema_index.h"

namespace trelvane::py {

// The first read failure's text; reading stops at it.
struct ReadError {
  std::string text;
};

ReadError cast_error(PyObject* object, std::string_view expected);
// The pending interpreter exception as "Class: text", cleared.
ReadError interpreter_error();
std::string key_list(std::initializer_list<std::string_view> keys);
bool is_abc_instance(PyObject* object, const char* name);
std::optional<ReadError> read_text(PyObject* object, std::string& out);
std::optional<ReadError> read_flag(PyObject* object, bool& out);
std::optional<ReadError> read_optional_text(PyObject* object, std::optional<std::string>& out);
std::optional<ReadError> read_texts(PyObject* object, std::vector<std::string>& out);

template <class ReadItem>
std::optional<ReadError> read_list(PyObject* object, ReadItem&& read_item) {
  if (PyList_CheckExact(object)) {
    // The size is read again each step and every item held while it is read, as reading may
    // run code that changes the list.
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i) {
      Ref item = Ref::borrow(PyList_GET_ITEM(object, i));
      if (auto error = read_item(item.get())) return error;
    }
    return std::nullopt;
  }
  Ref items;
  if (PyList_Check(object) || PyTuple_Check(object) || is_abc_instance(object, "Sequence")) {
    items = Ref::steal(PySequence_List(object));
  } else if (PyAnySet_Check(object)) {
    items = Ref::steal(PySequence_List(object));
  } else {
    return cast_error(object, "Sequence");
  }
  if (!items) return interpreter_error();
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.get()); ++i)
    if (auto error = read_item(PyList_GET_ITEM(items.get(), i))) return error;
  return std::nullopt;
}

// Reads a record from a dataclass instance or a mapping: `field(index, value)` per key, in
// the object's key order; then the first required key that was not given.
template <class Field>
std::optional<ReadError> read_record(PyObject* object, std::initializer_list<std::string_view> keys,
                                     std::initializer_list<bool> required, Field&& field) {
  std::vector<std::pair<Ref, Ref>> entries;
  // A plain dict never has the attribute; skipping the failed lookup saves an exception per record.
  Ref fields = PyDict_CheckExact(object) ? Ref() : Ref::steal(PyObject_GetAttrString(object, "__dataclass_fields__"));
  if (fields) {
    if (!PyDict_Check(fields.get())) return cast_error(fields.get(), "dict");
    Ref dict = Ref::steal(PyObject_GetAttrString(object, "__dict__"));
    if (!dict) return interpreter_error();
    if (!PyDict_Check(dict.get())) return cast_error(dict.get(), "dict");
    PyObject *key = nullptr, *unused = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(fields.get(), &pos, &key, &unused)) {
      PyObject* value = PyDict_GetItemWithError(dict.get(), key);
      if (!value) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
        return interpreter_error();
      }
      entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
    }
  } else if (PyDict_CheckExact(object)) {
    // Entries are taken (with references) before any is read, as reading a value may run code
    // that changes the dict.
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t pos = 0;
    entries.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(object)));
    while (PyDict_Next(object, &pos, &key, &value)) entries.emplace_back(Ref::borrow(key), Ref::borrow(value));
  } else {
    PyErr_Clear();
    if (!PyDict_Check(object) && !is_abc_instance(object, "Mapping")) return cast_error(object, "Mapping");
    Ref key_list_obj = Ref::steal(PyMapping_Keys(object));
    Ref value_list = Ref::steal(key_list_obj ? PyMapping_Values(object) : nullptr);
    if (!key_list_obj || !value_list) return interpreter_error();
    Py_ssize_t count = PyObject_Length(object);
    if (count < 0) return interpreter_error();
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* k = PySequence_GetItem(key_list_obj.get(), i);
      PyObject* v = k ? PySequence_GetItem(value_list.get(), i) : nullptr;
      if (!k || !v) {
        Py_XDECREF(k);
        return interpreter_error();
      }
      entries.emplace_back(Ref::steal(k), Ref::steal(v));
    }
  }
  std::array<bool, 8> seen{};
  for (auto& [key, value] : entries) {
    if (!PyUnicode_Check(key.get())) return ReadError{"dict keys must have type str"};
    Py_ssize_t length = 0;
    const char* s = PyUnicode_AsUTF8AndSize(key.get(), &length);
    if (!s) return interpreter_error();
    std::string_view name(s, static_cast<std::size_t>(length));
    std::size_t index = 0;
    for (; index < keys.size(); ++index)
      if (keys.begin()[index] == name) break;
    if (index == keys.size()) return ReadError{"unknown field `" + std::string(name) + "`, expected " + key_list(keys)};
    if (seen[index]) return ReadError{"duplicate field `" + std::string(name) + "`"};
    seen[index] = true;
    if (auto error = field(index, value.get())) return error;
  }
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (required.begin()[i] && !seen[i]) return ReadError{"missing field `" + std::string(keys.begin()[i]) + "`"};
  return std::nullopt;
}


// The schema object as a ValidationSchema (kept between calls while the object is unchanged),
// or null with ValueError "Invalid schema object (expected ValidationSchema shape): {}" set.
// Needs the interpreter lock.
std::shared_ptr<const semantic::ValidationSchema> read_schema_argument(PyObject* object);

}  // namespace trelvane::py
