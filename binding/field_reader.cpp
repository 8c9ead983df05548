/*
 * Collects a node's fields by acting as the sink that the tree writer drives: begin and end calls
 * push and pop a stack of open containers, and each finished value is put into the container on
 * top. The stack's depth tells the payload's record, which becomes the field list, from deeper
 * records, which become dicts. Nodes below the receiver are wrapped rather than descended into.
 * The first failure sets a flag that turns the later container and put calls into no-ops while the
 * writer runs to its end.
 */
#include "field_reader.h"

#include <algorithm>

#include "ast/write_values.h"
#include "expression_object.h"

namespace trelvane::py {

FieldReader::FieldReader(PyObject* owner) : owner_(owner) {
  ast::write_value(*this, *reinterpret_cast<ExpressionObject*>(owner)->node);
}

// The binary search relies on the sort done in `end_object`. The pointer is borrowed from
// `fields_`, so it is good only as long as the reader unless the caller takes a reference.
PyObject* FieldReader::find(std::string_view key) const {
  auto it = std::lower_bound(fields_.begin(), fields_.end(), key,
                             [](const Field& f, std::string_view k) { return f.first < k; });
  return it != fields_.end() && it->first == key ? it->second.get() : nullptr;
}

// Returning true tells the writer that the node has been dealt with, so its subtree is not
// written. That still holds after a failure, which keeps the rest of the walk short.
bool FieldReader::take_node(const ast::Expression& node) {
  if (!started_) {  // the receiver itself is written
    started_ = true;
    return false;
  }
  if (!failed_) put(Ref::steal(node_in_tree(owner_, node)));
  return true;
}

void FieldReader::begin_object() {
  if (!failed_) open_.push_back({Ref(), {}, key_});
}

void FieldReader::end_object() {
  if (failed_) return;
  std::vector<Field> entries = std::move(open_.back().entries);
  // The key was saved when the record opened, since `key_` has since been overwritten by the
  // record's own keys. Both it and the entries must be moved out before the pop destroys them.
  const std::string key = std::move(open_.back().key);
  open_.pop_back();
  std::sort(entries.begin(), entries.end(), [](const Field& a, const Field& b) { return a.first < b.first; });
  // Depth is counted after the pop. For a node written as {"column": {"name": ...}}, closing the
  // inner record leaves 1 and fills `fields_`; closing the outer leaves 0 and its entries are
  // discarded. A record inside a field leaves 2 or more and goes on to become a dict.
  if (open_.size() <= 1) {  // the payload (or the node's own object, which holds nothing else)
    if (open_.size() == 1) fields_ = std::move(entries);
    return;
  }
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return static_cast<void>(fail());
  for (const Field& entry : entries) {
    Ref name = Ref::steal(PyUnicode_FromStringAndSize(entry.first.data(), static_cast<Py_ssize_t>(entry.first.size())));
    if (!name || PyDict_SetItem(dict.get(), name.get(), entry.second.get()) < 0) return static_cast<void>(fail());
  }
  put(std::move(dict), key);
}

void FieldReader::begin_array() {
  if (failed_) return;
  Ref list = Ref::steal(PyList_New(0));
  if (!list) return static_cast<void>(fail());
  open_.push_back({std::move(list), {}, key_});
}

void FieldReader::end_array() {
  if (failed_) return;
  Ref list = std::move(open_.back().list);
  const std::string key = std::move(open_.back().key);
  open_.pop_back();
  put(std::move(list), key);
}

void FieldReader::text(std::string_view v) {
  put(Ref::steal(PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "surrogatepass")));
}

void FieldReader::put(Ref value, const std::string& key) {
  if (failed_) return;
  if (!value) return static_cast<void>(fail());
  if (open_.empty()) return;  // the node's own object, of which only the payload matters
  Open& top = open_.back();
  // A null list marks an open record. PyList_Append takes a reference of its own, so `value` still
  // releases the one it holds.
  if (!top.list) {
    top.entries.emplace_back(key, std::move(value));
  } else if (PyList_Append(top.list.get(), value.get()) < 0) {
    fail();
  }
}

}  // namespace trelvane::py
