// Trees handed in from Python as dicts. The reader reads the Python objects in place through a
// view of them, so no copy of the whole document is made: a check first walks the objects with
// its own stack (a dict nested as deeply as memory allows is fine, one that contains itself is
// refused) and makes sure every value has an interchange form. Only a document in the older
// shapes, which need rewriting before they read, is copied into a document value first.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "ast/interchange_reader.h"
#include "call_helpers.h"

namespace trelvane::py {
namespace {

using ast::InterchangeValue;
using ast::ValueKind;

// ---- the view of Python objects the reader reads through ----

PyObject* object_at(const void* v) { return static_cast<PyObject*>(const_cast<void*>(v)); }

std::string_view utf8_of(PyObject* text) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);  // checked beforehand, cached in the str
  return utf8 ? std::string_view(utf8, static_cast<std::size_t>(size)) : std::string_view();
}

// Valid for objects that passed the check: every int fits 64 bits, every str has UTF-8 text.
class PythonHolder final : public ast::ValueHolder {
 public:
  ValueKind kind(const void* v) const override {
    PyObject* o = object_at(v);
    if (o == Py_None) return ValueKind::Null;
    if (PyBool_Check(o)) return ValueKind::Boolean;
    if (PyLong_Check(o)) {
      int overflow = 0;
      const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
      return overflow > 0 || n >= 0 ? ValueKind::Unsigned : ValueKind::Signed;
    }
    if (PyFloat_Check(o)) return ValueKind::Float;
    if (PyUnicode_Check(o)) return ValueKind::Text;
    if (PyDict_Check(o)) return ValueKind::Object;
    return ValueKind::Array;
  }
  bool boolean(const void* v) const override { return object_at(v) == Py_True; }
  std::uint64_t unsigned_number(const void* v) const override { return PyLong_AsUnsignedLongLong(object_at(v)); }
  std::int64_t signed_number(const void* v) const override { return PyLong_AsLongLong(object_at(v)); }
  double float_number(const void* v) const override { return PyFloat_AS_DOUBLE(object_at(v)); }
  std::string_view text(const void* v) const override { return utf8_of(object_at(v)); }
  std::size_t size(const void* v) const override {
    PyObject* o = object_at(v);
    return static_cast<std::size_t>(PyDict_Check(o) ? PyDict_GET_SIZE(o) : PySequence_Fast_GET_SIZE(o));
  }
  const void* element(const void* v, std::size_t i) const override {
    return PySequence_Fast_GET_ITEM(object_at(v), static_cast<Py_ssize_t>(i));
  }
  void entries(const void* v, std::vector<Entry>& out) const override {
    Py_ssize_t pos = 0;
    PyObject *key, *item;
    while (PyDict_Next(object_at(v), &pos, &key, &item)) out.push_back({utf8_of(key), item});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  const void* find(const void* v, std::string_view wanted) const override {
    Py_ssize_t pos = 0;
    PyObject *key, *item;
    while (PyDict_Next(object_at(v), &pos, &key, &item))
      if (utf8_of(key) == wanted) return item;
    return nullptr;
  }
};

ast::ValueRef python_value(PyObject* root) {
  static const PythonHolder holder;
  return ast::ValueRef(holder, root);
}

// ---- the check, and the copy into a document value for the older shapes ----

// Walks the objects depth-first with its own stack. Without an output it only checks; with
// one it also builds the document value.
class PythonDocument {
 public:
  // The first fault as its message, or empty.
  std::string check(PyObject* root) {
    walk(root, nullptr);
    return std::move(error_);
  }
  std::expected<InterchangeValue, std::string> convert(PyObject* root) {
    InterchangeValue out;
    if (!walk(root, &out)) return std::unexpected(std::move(error_));
    return out;
  }
  // An empty dict, or an "is_null" entry holding a one-element list, was seen: shapes that an
  // older version of the form wrote and that are rewritten before a second read.
  bool may_hold_older_shapes() const noexcept { return older_shapes_; }

 private:
  // A dict, list or tuple being walked; `next` is the dict position or the list index.
  struct Open {
    PyObject* container;
    InterchangeValue* out;
    Py_ssize_t next = 0;
    bool plain_keys = true;  // every key so far is exactly a str: no two can share a text
  };

  bool walk(PyObject* root, InterchangeValue* out) {
    if (!value(root, out)) return false;
    while (!open_.empty()) {
      if (!step(open_.back())) return false;
    }
    return true;
  }

  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The text of the pending Python error, which is cleared.
  bool fail_with_python_error(const std::string& context) {
    PyObject *type, *val, *tb;
    PyErr_Fetch(&type, &val, &tb);
    PyErr_NormalizeException(&type, &val, &tb);
    Ref t = Ref::steal(type), v = Ref::steal(val), trace = Ref::steal(tb);
    Ref text = Ref::steal(v ? PyObject_Str(v.get()) : nullptr);
    Py_ssize_t size = 0;
    const char* utf8 = text ? PyUnicode_AsUTF8AndSize(text.get(), &size) : nullptr;
    std::string detail = utf8 ? std::string(utf8, static_cast<std::size_t>(size)) : "unknown error";
    PyErr_Clear();
    return fail(context + ": " + detail);
  }

  static std::string type_name(PyObject* o) { return Py_TYPE(o)->tp_name; }

  bool text(PyObject* o, std::string_view& out) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
    if (!utf8) return fail_with_python_error("a str that is not valid UTF-8");
    out = std::string_view(utf8, static_cast<std::size_t>(size));
    return true;
  }

  bool integer(PyObject* o, InterchangeValue* out) {
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (n == -1 && PyErr_Occurred()) return fail_with_python_error("an int that cannot be read");
    if (overflow == 0) {
      if (out) *out = n >= 0 ? InterchangeValue(static_cast<std::uint64_t>(n)) : InterchangeValue(static_cast<std::int64_t>(n));
      return true;
    }
    if (overflow > 0) {
      unsigned long long u = PyLong_AsUnsignedLongLong(o);
      if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
        if (out) *out = static_cast<std::uint64_t>(u);
        return true;
      }
      PyErr_Clear();
    }
    return fail("an int out of the 64-bit range (-2**63 to 2**64-1) cannot be read");
  }

  // Checks a scalar (and converts it in place), or opens a container for later steps.
  bool value(PyObject* o, InterchangeValue* out) {
    if (o == Py_None) {
      if (out) *out = nullptr;
    } else if (PyBool_Check(o)) {
      if (out) *out = o == Py_True;
    } else if (PyLong_Check(o)) {
      return integer(o, out);
    } else if (PyFloat_Check(o)) {
      if (out) *out = PyFloat_AS_DOUBLE(o);
    } else if (PyUnicode_Check(o)) {
      std::string_view s;
      if (!text(o, s)) return false;
      if (out) *out = std::string(s);
    } else if (PyDict_Check(o) || PyList_Check(o) || PyTuple_Check(o)) {
      if (!active_.insert(o).second) return fail("a " + type_name(o) + " that contains itself cannot be read");
      if (PyDict_Check(o)) {
        older_shapes_ = older_shapes_ || PyDict_GET_SIZE(o) == 0;
        if (out) *out = InterchangeValue::object();
      } else if (out) {
        *out = InterchangeValue::array();
        out->get_ref<InterchangeValue::array_t&>().reserve(static_cast<std::size_t>(PySequence_Fast_GET_SIZE(o)));
      }
      open_.push_back({o, out});
    } else {
      return fail("a value of type " + type_name(o) + " cannot be read; expected None, bool, int, float, str, dict, list or tuple");
    }
    return true;
  }

  // Walks the next entry of the innermost open container, or closes it.
  bool step(Open& top) {
    PyObject* container = top.container;
    InterchangeValue* out = top.out;
    if (PyDict_Check(container)) {
      PyObject *key, *item;
      if (!PyDict_Next(container, &top.next, &key, &item)) return close();
      if (!PyUnicode_Check(key)) return fail("a dict key of type " + type_name(key) + " cannot be read; keys are str");
      std::string_view k;
      if (!text(key, k)) return false;
      if (k == "is_null" && PyList_Check(item) && PyList_GET_SIZE(item) == 1) older_shapes_ = true;
      top.plain_keys = top.plain_keys && PyUnicode_CheckExact(key);
      if (!top.plain_keys && duplicate_key(container, key, k)) return fail("duplicate field `" + std::string(k) + "`");
      InterchangeValue* slot = nullptr;
      if (out) slot = &out->get_ref<InterchangeValue::object_t&>()[std::string(k)];
      return value(item, slot);
    }
    if (top.next >= PySequence_Fast_GET_SIZE(container)) return close();
    PyObject* item = PySequence_Fast_GET_ITEM(container, top.next++);
    return value(item, out ? &out->get_ref<InterchangeValue::array_t&>().emplace_back() : nullptr);
  }

  // Distinct str keys share a text only through str subclasses with their own hashing: is an
  // earlier key of the dict spelt like `key`?
  static bool duplicate_key(PyObject* dict, PyObject* key, std::string_view text) {
    Py_ssize_t pos = 0;
    PyObject *other, *item;
    while (PyDict_Next(dict, &pos, &other, &item)) {
      if (other == key) return false;
      if (PyUnicode_Check(other) && utf8_of(other) == text) return true;
    }
    return false;
  }

  bool close() {
    active_.erase(open_.back().container);
    open_.pop_back();
    return true;
  }

  std::vector<Open> open_;
  std::unordered_set<PyObject*> active_;  // the containers being walked: a repeat is a cycle
  std::string error_;
  bool older_shapes_ = false;
};

}  // namespace

std::expected<ast::ExprPtr, std::string> read_expression_from_python(PyObject* value) {
  PythonDocument document;
  if (std::string fault = document.check(value); !fault.empty()) return std::unexpected(std::move(fault));
  auto tree = ast::read_expression(python_value(value));
  if (tree) return std::move(*tree);
  // The rewrite of the older shapes changes nothing when none occurs: the second read would
  // fail as the first did.
  if (!document.may_hold_older_shapes())
    return std::unexpected(tree.error().message + "; original error: " + tree.error().message);
  auto copy = PythonDocument().convert(value);
  if (!copy) return std::unexpected(std::move(copy.error()));
  auto rewritten = without_lock([&] { return ast::expression_from_json(std::move(*copy)); });
  if (!rewritten) return std::unexpected(std::move(rewritten.error().message));
  return std::move(*rewritten);
}

}  // namespace trelvane::py
