// The binding side of the statement builder that the builder functions, the chain methods and
// the operators share: Python values as builder inputs, and the runs of plans. Each returns an
// empty value (or false, or null) with the Python exception set on failure.
#pragma once

#include "py_ref.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "args.h"
#include "ast/expression.h"
#include "builder/plan.h"
#include "guard.h"

namespace trelvane::py {

// Whether a str is SQL to be parsed or a string literal.
enum class TextMode : bool { Literal, Sql };

// A node object (deep-copied), None, a bool, an int (its exact digits), a float, or a str
// by the mode; anything else is TypeError "unsupported builder expression input: {}".
std::optional<builder::BuilderInput> builder_input_from_python(PyObject* value, TextMode mode);
bool builder_inputs_from_args(std::span<PyObject* const> values, TextMode mode, builder::InputList& out);
// The items of a tuple, in order.
bool builder_inputs_from_tuple(PyObject* tuple, TextMode mode, builder::InputList& out);
// The dict's items in order, keys str, values as literals. The items are taken first: a value's
// conversion may run Python code that changes the dict, which then raises RuntimeError
// "dictionary changed size during iteration".
bool assignments_from_dict(PyObject* dict, builder::Assignments& out);

// NotImplementedError "copy=False is not supported; ..." when `copy` is false.
bool check_copy(bool copy);

// Runs a plan under the dialect name (absent: "generic") and returns its tree as a new node
// object; a core error is raised by its kind.
PyObject* run_plan(builder::BuilderPlan plan, std::optional<std::string_view> dialect);
PyObject* run_builder(builder::BuilderInput root, std::optional<std::string_view> dialect);
// The common body of every chain method: a one-step plan over a deep copy of the receiver.
PyObject* run_chain_method(PyObject* self, builder::BuilderStep step, std::optional<std::string_view> dialect,
                           bool copy);
// The receiver as a builder input: a deep copy of its tree, or the tree itself when no one else
// can see the receiver (a temporary in a chain), whose nodes then count as built by this call.
builder::BuilderInput receiver_input(PyObject* self);

// The `dialect` and `copy` parameters that end most builder signatures, in that order.
bool read_dialect_and_copy(ArgumentReader& r, std::optional<std::string_view>& dialect, bool& copy);
// The same for a module function, which refuses `copy=False` before it converts any input.
bool read_builder_options(ArgumentReader& r, std::optional<std::string_view>& dialect);

// Counts the nodes built on this thread since the builder entry running now began. Every node
// of a builder result is built during its call (the inputs are deep copies), so the count bounds
// the result's size, and writing the result needs no walk to know it is within the limits. A
// call nested in another (Python code a conversion runs) restores the outer start at its end.
class BuilderCallScope {
 public:
  BuilderCallScope() noexcept : outer_start_(start_), outer_adopted_(adopted_) {
    start_ = ast::nodes_built;
    adopted_ = 0;
  }
  ~BuilderCallScope() {
    start_ = outer_start_;
    adopted_ = outer_adopted_;
  }
  BuilderCallScope(const BuilderCallScope&) = delete;
  BuilderCallScope& operator=(const BuilderCallScope&) = delete;

  // Outside every entry: all the nodes this thread built.
  static std::uint64_t nodes_built_since_start() noexcept { return ast::nodes_built - start_ + adopted_; }
  // A tree taken whole into the result (not copied) counts with its bound.
  static void adopt(std::uint64_t nodes) noexcept { adopted_ += nodes; }

 private:
  static inline thread_local std::uint64_t start_ [[gnu::tls_model("initial-exec")]] = 0;
  static inline thread_local std::uint64_t adopted_ [[gnu::tls_model("initial-exec")]] = 0;
  std::uint64_t outer_start_;
  std::uint64_t outer_adopted_;
};

// The body of a builder entry point, through `guarded`.
template <class F>
PyObject* builder_call(F&& body) {
  const BuilderCallScope scope;
  return guarded(std::forward<F>(body), static_cast<PyObject*>(nullptr));
}

// A fast-call method of `Expression`, its docstring from its signature.
using FastMethod = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
template <class Signature>
PyMethodDef method_entry(const char* name, FastMethod method) {
  return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method)), METH_FASTCALL | METH_KEYWORDS,
          Signature::doc.data()};
}

}  // namespace trelvane::py
