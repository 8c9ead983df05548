// The fields of one node as Python values, read one level deep: every node below the receiver,
// wherever it sits in a field's value, becomes a node object that shares the receiver's tree,
// so reading the fields costs the same however large the subtree below is. Records become
// dicts with their keys in byte order, lists and tuples become lists.
#pragma once

#include "py_ref.h"

#include <string>
#include <utility>
#include <vector>

#include "ast/interchange_sink.h"

namespace trelvane::py {

class FieldReader final : public ast::InterchangeSink {
 public:
  using Field = std::pair<std::string, Ref>;

  // Reads the fields of the node object `owner`; on failure `ok()` is false and the Python
  // exception is set.
  explicit FieldReader(PyObject* owner);

  bool ok() const noexcept { return !failed_; }
  // The fields in byte order of their keys; none when the payload is no record.
  const std::vector<Field>& fields() const noexcept { return fields_; }
  // The value of one field, or null when the node has no such field.
  PyObject* find(std::string_view key) const;

  bool take_node(const ast::Expression& node) override;
  void begin_object() override;
  void key(std::string_view key) override { key_.assign(key); }
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void null() override { put(Ref::borrow(Py_None)); }
  void boolean(bool v) override { put(Ref::borrow(v ? Py_True : Py_False)); }
  void signed_integer(std::int64_t v) override { put(Ref::steal(PyLong_FromLongLong(v))); }
  void unsigned_integer(std::uint64_t v) override { put(Ref::steal(PyLong_FromUnsignedLongLong(v))); }
  void floating(double v) override { put(Ref::steal(PyFloat_FromDouble(v))); }
  void text(std::string_view v) override;

 private:
  // An open record (entries sorted when it closes) or list, and the key it fills.
  struct Open {
    Ref list;
    std::vector<Field> entries;
    std::string key;
  };

  void put(Ref value) { put(std::move(value), key_); }
  void put(Ref value, const std::string& key);
  bool fail() {
    failed_ = true;
    return false;
  }

  PyObject* owner_;
  std::vector<Open> open_;  // the node's one-key object, its payload, then a field's value
  std::vector<Field> fields_;
  std::string key_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace trelvane::py
