// Expression.args, .arg(name) and .text(key): the node's fields read by name.
#include <optional>
#include <string>

#include "args.h"
#include "core/node_accessors.h"
#include "errors.h"
#include "expression_object.h"
#include "field_reader.h"
#include "guard.h"
#include "members.h"
#include "number_text.h"

namespace trelvane::py {
namespace {

using ArgSignature = FunctionSignature<"arg(name)">;
using TextSignature = FunctionSignature<"text(key)">;

// A null error handler means strict decoding: bytes that are not valid UTF-8 give an empty Ref
// with the exception set. The caller hands the reference on with release().
Ref text_object(std::string_view text) {
  return Ref::steal(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

PyObject* get_args(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        const FieldReader reader(self);
        if (!reader.ok()) return raise_conversion_error();
        Ref dict = Ref::steal(PyDict_New());
        if (!dict) return nullptr;
        // PyDict_SetItemString takes a reference of its own, so the reader's hold on each value is
        // unaffected. On failure `dict` drops the half-filled dict.
        for (const auto& [key, value] : reader.fields())
          if (PyDict_SetItemString(dict.get(), key.c_str(), value.get()) < 0) return raise_conversion_error();
        return dict.release();
      },
      nullptr);
}

PyObject* method_arg(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(ArgSignature::parameters, args, nargs, kwnames);
        std::string_view name;
        if (!in.bound() || !in.text("name", name)) return nullptr;
        const FieldReader reader(self);
        if (!reader.ok()) return raise_conversion_error();
        PyObject* value = reader.find(name);
        // The new reference is taken while `reader` is still alive. An absent field comes back as
        // None, so the caller cannot tell it from a field whose value is None.
        return Py_NewRef(value ? value : Py_None);
      },
      nullptr);
}

// The text view of a field value: a node's name, a record's "name" text, a flag or number as
// written, a text itself; anything else (None, lists) the empty text.
std::optional<std::string> text_of(PyObject* v) {
  if (is_expression(v)) return std::string(node_name_text(*reinterpret_cast<ExpressionObject*>(v)->node));
  // is_expression also answers false when the `Expression` class could not be built, and then an
  // exception is set; going on would hide it.
  if (PyErr_Occurred()) return std::nullopt;
  // This must come before the PyLong_Check below: bool is a subclass of int, so True would
  // otherwise come out as "True" instead of "true".
  if (PyBool_Check(v)) return v == Py_True ? "true" : "false";
  if (PyFloat_Check(v)) return shortest_float_text(PyFloat_AS_DOUBLE(v));
  Ref text;
  if (PyLong_Check(v)) {
    text = Ref::steal(PyObject_Str(v));
  } else if (PyUnicode_Check(v)) {
    text = Ref::borrow(v);
  } else if (PyDict_Check(v)) {
    PyObject* name = PyDict_GetItemString(v, "name");
    if (name && PyUnicode_Check(name)) text = Ref::borrow(name);
  }
  // `text` is empty for two reasons: PyObject_Str failed, which leaves an exception set, or the
  // value has no text form, which gives "".
  if (!text) return PyErr_Occurred() ? std::nullopt : std::optional<std::string>(std::string());
  Py_ssize_t size = 0;
  // The buffer belongs to the str object, so it is copied out before `text` lets go. A str with
  // lone surrogates has no UTF-8 form and fails here.
  const char* utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (!utf8) return std::nullopt;
  return std::string(utf8, static_cast<std::size_t>(size));
}

PyObject* method_text(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(TextSignature::parameters, args, nargs, kwnames);
        std::string_view key;
        if (!in.bound() || !in.text("key", key)) return nullptr;
        const FieldReader reader(self);
        if (!reader.ok()) return raise_conversion_error();
        PyObject* value = reader.find(key);
        // A missing field is the empty text, not an error; nullopt is kept for the case where an
        // exception is set.
        std::optional<std::string> text = value ? text_of(value) : std::string();
        if (!text) return raise_conversion_error();
        return text_object(*text).release();
      },
      nullptr);
}

}  // namespace

void add_field_members(MemberBuilder& b) {
  b.getters.push_back({"args", get_args, nullptr, "Returns the node's fields by name.", nullptr});
  // The interpreter picks the calling convention from the flags, so they must match the function's
  // real parameters. The step through void (*)() keeps compilers from warning about the mismatched
  // function type.
  b.methods.push_back({"arg", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_arg)),
                       METH_FASTCALL | METH_KEYWORDS, "arg($self, name)\n--\n\n"});
  b.methods.push_back({"text", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_text)),
                       METH_FASTCALL | METH_KEYWORDS, "text($self, key)\n--\n\nGet text for a given arg key."});
}

}  // namespace trelvane::py
