// Trees handed in from Python as dicts: the dict becomes the interchange form's document value,
// which the reader turns into a tree. The conversion walks with its own stack, so a dict nested
// as deeply as memory allows converts, and a dict or list that contains itself is refused.
#include <string>
#include <unordered_set>
#include <vector>

#include "ast/interchange_reader.h"
#include "call_helpers.h"

namespace trelvane::py {
namespace {

using ast::InterchangeValue;

class PythonToDocument {
 public:
  std::expected<InterchangeValue, std::string> run(PyObject* root) {
    InterchangeValue out;
    if (!value(root, out)) return std::unexpected(std::move(error_));
    while (!open_.empty()) {
      if (!step(open_.back())) return std::unexpected(std::move(error_));
    }
    return out;
  }

 private:
  // A dict, list or tuple being filled; `next` is the dict position or the list index.
  struct Open {
    PyObject* container;
    InterchangeValue* out;
    Py_ssize_t next = 0;
  };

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

  bool text(PyObject* o, std::string& out) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
    if (!utf8) return fail_with_python_error("a str that is not valid UTF-8");
    out.assign(utf8, static_cast<std::size_t>(size));
    return true;
  }

  bool integer(PyObject* o, InterchangeValue& out) {
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (n == -1 && PyErr_Occurred()) return fail_with_python_error("an int that cannot be read");
    if (overflow == 0) {
      out = n >= 0 ? InterchangeValue(static_cast<std::uint64_t>(n)) : InterchangeValue(static_cast<std::int64_t>(n));
      return true;
    }
    if (overflow > 0) {
      unsigned long long u = PyLong_AsUnsignedLongLong(o);
      if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
        out = static_cast<std::uint64_t>(u);
        return true;
      }
      PyErr_Clear();
    }
    return fail("an int out of the 64-bit range (-2**63 to 2**64-1) cannot be read");
  }

  // Converts a scalar in place, or opens a container to be filled by later steps.
  bool value(PyObject* o, InterchangeValue& out) {
    if (o == Py_None) {
      out = nullptr;
    } else if (PyBool_Check(o)) {
      out = o == Py_True;
    } else if (PyLong_Check(o)) {
      return integer(o, out);
    } else if (PyFloat_Check(o)) {
      out = PyFloat_AS_DOUBLE(o);
    } else if (PyUnicode_Check(o)) {
      std::string s;
      if (!text(o, s)) return false;
      out = std::move(s);
    } else if (PyDict_Check(o) || PyList_Check(o) || PyTuple_Check(o)) {
      if (!active_.insert(o).second) return fail("a " + type_name(o) + " that contains itself cannot be read");
      out = PyDict_Check(o) ? InterchangeValue::object() : InterchangeValue::array();
      if (!PyDict_Check(o)) out.get_ref<InterchangeValue::array_t&>().reserve(static_cast<std::size_t>(PySequence_Fast_GET_SIZE(o)));
      open_.push_back({o, &out});
    } else {
      return fail("a value of type " + type_name(o) + " cannot be read; expected None, bool, int, float, str, dict, list or tuple");
    }
    return true;
  }

  // Converts the next entry of the innermost open container, or closes it.
  bool step(Open& top) {
    PyObject* container = top.container;
    InterchangeValue* out = top.out;
    if (PyDict_Check(container)) {
      PyObject *key, *item;
      if (!PyDict_Next(container, &top.next, &key, &item)) return close();
      if (!PyUnicode_Check(key)) return fail("a dict key of type " + type_name(key) + " cannot be read; keys are str");
      std::string k;
      if (!text(key, k)) return false;
      auto [slot, fresh] = out->get_ref<InterchangeValue::object_t&>().try_emplace(std::move(k));
      if (!fresh) return fail("duplicate field `" + slot->first + "`");
      return value(item, slot->second);
    }
    if (top.next >= PySequence_Fast_GET_SIZE(container)) return close();
    PyObject* item = PySequence_Fast_GET_ITEM(container, top.next++);
    return value(item, out->get_ref<InterchangeValue::array_t&>().emplace_back());
  }

  bool close() {
    active_.erase(open_.back().container);
    open_.pop_back();
    return true;
  }

  std::vector<Open> open_;
  std::unordered_set<PyObject*> active_;  // the containers being filled: a repeat is a cycle
  std::string error_;
};

}  // namespace

std::expected<ast::ExprPtr, std::string> read_expression_from_python(PyObject* value) {
  auto document = PythonToDocument().run(value);
  if (!document) return std::unexpected(std::move(document.error()));
  auto tree = without_lock([&] { return ast::expression_from_json(std::move(*document)); });
  if (!tree) return std::unexpected(std::move(tree.error().message));
  return std::move(*tree);
}

}  // namespace trelvane::py
