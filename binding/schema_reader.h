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

using RecordEntries = std::vector<std::pair<Ref, Ref>>;

// The (key, value) entries of a dataclass instance or a mapping, in the object's key order.
std::optional<ReadError> record_entries(PyObject* object, RecordEntries& entries);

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

// The fields of one record as its entries are met: each key matched to its field, then the
// first required key that was not given.
class RecordFields {
 public:
  RecordFields(std::initializer_list<std::string_view> keys, std::initializer_list<bool> required)
      : keys_(keys), required_(required) {}

  template <class Field>
  std::optional<ReadError> take(PyObject* key, PyObject* value, Field& field) {
    if (!PyUnicode_Check(key)) return ReadError{"dict keys must have type str"};
    Py_ssize_t length = 0;
    const char* s = PyUnicode_AsUTF8AndSize(key, &length);
    if (!s) return interpreter_error();
    std::string_view name(s, static_cast<std::size_t>(length));
    std::size_t index = 0;
    for (; index < keys_.size(); ++index)
      if (keys_.begin()[index] == name) break;
    if (index == keys_.size()) return ReadError{"unknown field `" + std::string(name) + "`, expected " + key_list(keys_)};
    if (seen_[index]) return ReadError{"duplicate field `" + std::string(name) + "`"};
    seen_[index] = true;
    return field(index, value);
  }
  std::optional<ReadError> missing() const;

 private:
  std::initializer_list<std::string_view> keys_;
  std::initializer_list<bool> required_;
  std::array<bool, 8> seen_{};
};

// How a record's entries are met. Reading may run Python code (a custom mapping, a __bool__)
// that changes the mapping, so its entries are taken before any is read; `Direct` walks a
// plain dict in place, for objects the caller knows to run no code while they are read.
enum class RecordWalk : bool { Taken, Direct };

// Reads a record from a dataclass instance or a mapping: `field(index, value)` per key, in
// the object's key order; then the first required key that was not given.
template <class Field>
std::optional<ReadError> read_record(PyObject* object, std::initializer_list<std::string_view> keys,
                                     std::initializer_list<bool> required, Field&& field,
                                     RecordWalk walk = RecordWalk::Taken) {
  RecordFields fields(keys, required);
  if (walk == RecordWalk::Direct && PyDict_CheckExact(object)) {
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t pos = 0;
    while (PyDict_Next(object, &pos, &key, &value))
      if (auto error = fields.take(key, value, field)) return error;
    return fields.missing();
  }
  RecordEntries entries;
  if (auto error = record_entries(object, entries)) return error;
  for (auto& [key, value] : entries)
    if (auto error = fields.take(key.get(), value.get(), field)) return error;
  return fields.missing();
}

// The schema object as a ValidationSchema (kept between calls while the object is unchanged),
// or null with ValueError "Invalid schema object (expected ValidationSchema shape): {}" set.
// Needs the interpreter lock.
std::shared_ptr<const semantic::ValidationSchema> read_schema_argument(PyObject* object);
// The same with the read failure's text in `failure` instead of an exception.
std::shared_ptr<const semantic::ValidationSchema> read_kept_schema(PyObject* object, std::string& failure);

}  // namespace trelvane::py
