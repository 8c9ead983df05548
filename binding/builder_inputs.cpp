/*
 * Converts Python values into builder inputs, runs plans made of them and turns the resulting tree
 * or error back into Python terms. Callers convert their arguments first; run_chain_method then
 * refuses copy=False, obtains the receiver as the plan's root and hands over to run_plan, which
 * picks the dialect. receiver_input and run_plan share the per-thread node count of
 * BuilderCallScope, so both belong inside a builder_call.
 */
#include "builder_inputs.h"

#include <cmath>
#include <string>

#include "core/compound_builders.h"
#include "errors.h"
#include "expression_object.h"
#include "builder/interpreter.h"
#include "call_helpers.h"

namespace trelvane::py {
namespace {

using builder::BuilderInput;
using builder::make_input;

// Returns an empty input on each path, so number_input can return the result directly. A metaclass
// can make `__name__` something other than a str, which the `%U` format below cannot take.
std::optional<BuilderInput> unsupported(PyObject* value) {
  Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__"));
  if (!name) return std::nullopt;
  if (!PyUnicode_Check(name.get())) {
    PyErr_SetString(PyExc_TypeError, "type name is not a str");
    return std::nullopt;
  }
  PyErr_Format(PyExc_TypeError, "unsupported builder expression input: %U", name.get());
  return std::nullopt;
}

// A larger int keeps every digit: as a float it would be another number.
std::optional<BuilderInput> big_integer_input(PyObject* value) {
  // Calling int's own repr keeps an int subclass with its own `__repr__` from changing the digits.
  Ref digits = Ref::steal(PyLong_Type.tp_repr(value));
  if (!digits) return std::nullopt;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(digits.get(), &size);
  if (!data) return std::nullopt;
  return make_input(builder::input::Value{builder::BigInteger{std::string(data, static_cast<std::size_t>(size))}});
}

// An int (within 64 bits, or its digits), else a float (anything with __float__).
std::optional<BuilderInput> number_input(PyObject* value) {
  long long n = PyLong_AsLongLong(value);
  // -1 is both a real value and the error mark, so the pending exception decides. 2**63 overflows
  // and goes on as its digits; 1.5 raises TypeError here and goes on to the float attempt.
  if (n != -1 || !PyErr_Occurred()) return make_input(builder::input::Value{static_cast<std::int64_t>(n)});
  if (PyLong_Check(value) && PyErr_ExceptionMatches(PyExc_OverflowError)) {
    PyErr_Clear();
    return big_integer_input(value);
  }
  // The int attempt's exception has to go first: with it still set, a float of -1.0 would pass for
  // a failed conversion below.
  PyErr_Clear();
  double d = PyFloat_CheckExact(value) ? PyFloat_AS_DOUBLE(value) : PyFloat_AsDouble(value);
  if (d != -1.0 || !PyErr_Occurred()) return make_input(builder::input::Value{d});
  PyErr_Clear();
  return unsupported(value);
}

std::optional<std::string> utf8(PyObject* text) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  if (!data) return std::nullopt;
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<BuilderInput> builder_input_from_python(PyObject* value, TextMode mode) {
  if (is_expression(value))
    return make_input(builder::input::Expression{copy_node(*reinterpret_cast<ExpressionObject*>(value)->node)});
  // is_expression can fail as well as say no; its exception must not be covered by a later
  // conversion.
  if (PyErr_Occurred()) return std::nullopt;
  if (value == Py_None) return make_input(builder::input::Value{builder::NullValue{}});
  // bool is a subclass of int, so this test must come before number_input, which would turn True
  // into 1.
  if (PyBool_Check(value)) return make_input(builder::input::Value{value == Py_True});
  if (!PyUnicode_Check(value)) return number_input(value);
  auto text = utf8(value);
  if (!text) return std::nullopt;
  if (mode == TextMode::Sql) return make_input(builder::input::Sql{std::move(*text)});
  return make_input(builder::input::Value{std::move(*text)});
}

bool builder_inputs_from_args(std::span<PyObject* const> values, TextMode mode, builder::InputList& out) {
  out.reserve(out.size() + values.size());
  for (PyObject* value : values) {
    auto input = builder_input_from_python(value, mode);
    if (!input) return false;
    out.push_back(std::move(*input));
  }
  return true;
}

bool builder_inputs_from_tuple(PyObject* tuple, TextMode mode, builder::InputList& out) {
  if (!tuple) return true;
  return builder_inputs_from_args(std::span<PyObject* const>(&PyTuple_GET_ITEM(tuple, 0), PyTuple_GET_SIZE(tuple)),
                                  mode, out);
}

bool assignments_from_dict(PyObject* dict, builder::Assignments& out) {
  const Py_ssize_t size = PyDict_Size(dict);
  // The list's pairs hold their own references, so keys and values stay alive even when a
  // conversion removes them from the dict.
  Ref items = Ref::steal(PyDict_Items(dict));
  if (!items) return false;
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.get()); ++i) {
    PyObject* pair = PyList_GET_ITEM(items.get(), i);
    PyObject* key = PyTuple_GET_ITEM(pair, 0);
    if (!PyUnicode_Check(key)) {
      raise_wrong_type(key, "str");
      return false;
    }
    auto column = utf8(key);
    if (!column) return false;
    auto value = builder_input_from_python(PyTuple_GET_ITEM(pair, 1), TextMode::Literal);
    if (!value) return false;
    // Checked after each conversion: with two items, a first value whose `__float__` adds a third
    // gives 3 against 2 and stops here.
    if (PyDict_Size(dict) != size) {
      PyErr_SetString(PyExc_RuntimeError, "dictionary changed size during iteration");
      return false;
    }
    out.push_back({std::move(*column), builder::box(std::move(*value))});
  }
  return true;
}

bool read_dialect_and_copy(ArgumentReader& r, std::optional<std::string_view>& dialect, bool& copy) {
  return r.text("dialect", dialect) && r.flag("copy", copy);
}

bool read_builder_options(ArgumentReader& r, std::optional<std::string_view>& dialect) {
  bool copy = true;
  return read_dialect_and_copy(r, dialect, copy) && check_copy(copy);
}

bool check_copy(bool copy) {
  if (copy) return true;
  PyErr_SetString(PyExc_NotImplementedError,
                  "copy=False is not supported; Trelvane builder expressions are immutable");
  return false;
}

PyObject* run_plan(builder::BuilderPlan plan, std::optional<std::string_view> dialect) {
  // Built-in dialects are shared, so a run copies no configuration; the core resolves the rest.
  const std::string_view name = dialect.value_or("generic");
  const Dialect* builtin = find_builtin_dialect(name);
  auto tree = builtin ? builder::run_builder_plan(*builtin, plan) : builder::run_builder_with_dialect_name(plan, name);
  if (!tree) return python_error_for_parse(tree.error());
  // The count is read after the run, so that nodes built while the plan ran are in it.
  return bounded_tree_to_python(std::move(*tree), BuilderCallScope::nodes_built_since_start());
}

PyObject* run_builder(BuilderInput root, std::optional<std::string_view> dialect) {
  return run_plan(builder::BuilderPlan{std::move(root), {}}, dialect);
}

BuilderInput receiver_input(PyObject* self) {
  std::uint64_t nodes = 0;
  if (ast::ExprPtr tree = take_sole_tree(self, nodes)) {
    // The taken tree was built before this call's count began. With 40 nodes taken and 5 built
    // now, the bound must be 45, not 5.
    BuilderCallScope::adopt(nodes);
    return make_input(builder::input::Expression{std::move(tree)});
  }
  return make_input(builder::input::Expression{copy_node(*reinterpret_cast<ExpressionObject*>(self)->node)});
}

PyObject* run_chain_method(PyObject* self, builder::BuilderStep step, std::optional<std::string_view> dialect,
                           bool copy) {
  // Must come before receiver_input, which may take the tree out of `self`; a refused call has to
  // leave the receiver whole.
  if (!check_copy(copy)) return nullptr;
  builder::BuilderPlan plan{receiver_input(self), {}};
  plan.steps.push_back(std::move(step));
  return run_plan(std::move(plan), dialect);
}

}  // namespace trelvane::py
