// Writes a tree straight into Python dicts and lists, in declaration order.
#include <string>
#include <unordered_map>
#include <vector>

#include "ast/write_values.h"
#include "call_helpers.h"
#include "expression_object.h"
#include "guard.h"

namespace trelvane::py {
namespace {

class DictSink final : public ast::InterchangeSink {
 public:
  PyObject* take() {
    if (failed_) return nullptr;
    return root_.release();
  }

  void begin_object() override { open(PyDict_New()); }
  void begin_array() override { open(PyList_New(0)); }
  void end_object() override { close(); }
  void end_array() override { close(); }
  void key(std::string_view key) override { key_.assign(key); }
  void null() override { put(Ref::borrow(Py_None)); }
  void boolean(bool v) override { put(Ref::borrow(v ? Py_True : Py_False)); }
  void signed_integer(std::int64_t v) override { put(Ref::steal(PyLong_FromLongLong(v))); }
  void unsigned_integer(std::uint64_t v) override { put(Ref::steal(PyLong_FromUnsignedLongLong(v))); }
  void floating(double v) override { put(Ref::steal(PyFloat_FromDouble(v))); }
  void text(std::string_view v) override {
    put(Ref::steal(PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "surrogatepass")));
  }

 private:
  // Places a value in the open container (or as the root); after a failure every call is a
  // no-op and the pending Python exception is reported by take().
  bool put(Ref v) {
    if (failed_) return false;
    if (!v) return fail();
    if (open_.empty()) {
      root_ = std::move(v);
      return true;
    }
    PyObject* parent = open_.back();
    int rc;
    if (PyList_Check(parent)) {
      rc = PyList_Append(parent, v.get());
    } else {
      PyObject* k = key_object();
      rc = k ? PyDict_SetItem(parent, k, v.get()) : -1;
    }
    return rc == 0 || fail();
  }
  void open(PyObject* container) {
    Ref c = Ref::steal(container);
    PyObject* raw = c.get();
    if (put(std::move(c))) open_.push_back(raw);
  }
  void close() {
    if (!failed_) open_.pop_back();
  }
  // Field names repeat on every node; one str object per distinct name serves them all.
  PyObject* key_object() {
    auto it = keys_.find(key_);
    if (it != keys_.end()) return it->second.get();
    PyObject* raw = PyUnicode_FromStringAndSize(key_.data(), static_cast<Py_ssize_t>(key_.size()));
    if (!raw) return nullptr;
    PyUnicode_InternInPlace(&raw);
    return keys_.emplace(key_, Ref::steal(raw)).first->second.get();
  }
  bool fail() {
    failed_ = true;
    return false;
  }

  Ref root_;
  std::vector<PyObject*> open_;  // borrowed: each is owned by its parent or by root_
  std::string key_;
  std::unordered_map<std::string, Ref> keys_;
  bool failed_ = false;
};

}  // namespace

PyObject* expression_to_dict(const ast::Expression& node) {
  PausedCollector paused;  // the new dicts form no cycles
  DictSink sink;
  ast::write_value(sink, node);
  return sink.take();
}

}  // namespace trelvane::py
