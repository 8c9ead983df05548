// Expression.sql(dialect=None, *, pretty=False) and str(expression): the node's SQL text.
// The text is written without the interpreter lock: the tree is immutable and the receiver,
// held by the caller for the whole call, keeps it alive.
#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "expression_object.h"
#include "generator/core/generate_entries.h"
#include "guard.h"
#include "members.h"

namespace trelvane::py {
namespace {

using SqlSignature = FunctionSignature<"sql(dialect=None, *, pretty=False)">;

// Shared by sql() and str(). A null return means the Python exception is already set: by the
// dialect lookup, by the conversion of a generator error, or by the final decode.
PyObject* sql_text(PyObject* self, std::string_view dialect_name, bool pretty) {
  DialectArgument dialect = resolve_dialect_argument(dialect_name);
  if (!dialect) return nullptr;
  const ast::Expression& node = *reinterpret_cast<ExpressionObject*>(self)->node;
  // Taken before the lock is released because it is handed the Python object; the lambda below
  // touches only C++ data.
  const std::optional<std::uint64_t> nodes = tree_nodes_bound(self);
  auto text = without_lock(
      [&] { return pretty ? generate_pretty(*dialect, node, nodes) : generate_with_dialect(*dialect, node, nodes); });
  // The error becomes a Python exception only here, after `without_lock` has returned, because
  // raising needs the lock.
  if (!text) return python_error_for_generate(text.error());
  return PyUnicode_DecodeUTF8(text->data(), static_cast<Py_ssize_t>(text->size()), nullptr);
}

PyObject* method_sql(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(SqlSignature::parameters, args, nargs, kwnames);
        std::optional<std::string_view> dialect;
        bool pretty = false;
        // The checks short-circuit, so no argument is read unless binding succeeded, and the first
        // failure ends the call.
        if (!in.bound() || !in.text("dialect", dialect) || !in.flag("pretty", pretty)) return nullptr;
        // An omitted dialect leaves the optional empty, so `sql()` and `str(node)` both write
        // "generic".
        return sql_text(self, dialect.value_or("generic"), pretty);
      },
      nullptr);
}

PyObject* expression_str(PyObject* self) {
  return guarded([&]() -> PyObject* { return sql_text(self, "generic", false); }, nullptr);
}

}  // namespace

void add_text_members(MemberBuilder& b) {
  // The cast through `void (*)()` lets a four-parameter function sit in a PyCFunction field; the
  // FASTCALL and KEYWORDS flags make the interpreter call it with its real signature.
  b.methods.push_back({"sql", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method_sql)),
                       METH_FASTCALL | METH_KEYWORDS, "sql($self, dialect=None, *, pretty=False)\n--\n\n"});
  b.slots.push_back({Py_tp_str, reinterpret_cast<void*>(expression_str)});
}

}  // namespace trelvane::py
