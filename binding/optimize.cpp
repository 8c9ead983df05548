// optimize(sql, dialect=None, *, read=None): the statements rewritten by the optimizer and
// written back in their dialect.
#include <string>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "guard.h"
#include "functions.h"
#include "generator/core/generate_entries.h"
#include "optimizer/pipeline.h"
#include "parser/core/parse_entry.h"

namespace trelvane::py {
namespace {

using OptimizeSignature = FunctionSignature<"optimize(sql, dialect=None, *, read=None)">;

// Runs with the interpreter lock released, so it must not touch Python objects; failures travel
// back in the Result. The first error ends the work and discards the text joined so far.
Result<std::string> optimize_text(std::string_view sql, const Dialect& dialect) {
  auto statements = parse_sql_with_guard(dialect, sql, default_guard_options_for(dialect.dialect_type));
  if (!statements) return std::unexpected(statements.error());
  optimizer::OptimizeOptions options;
  options.dialect = dialect.dialect_type;
  std::string joined;
  for (std::size_t i = 0; i < statements->size(); ++i) {
    // Moving the tree out leaves an empty slot but does not change the vector's size, so the loop
    // bound holds.
    ast::ExprPtr optimized =
        optimizer::optimize_expression(std::move((*statements)[i]), options, optimizer::DEFAULT_PASSES);
    auto text = generate_with_dialect(dialect, *optimized);
    if (!text) return std::unexpected(text.error());
    // The separator goes before every statement but the first: two statements give "A;\nB" with
    // nothing trailing, and none gives an empty string.
    if (i) joined += ";\n";
    joined += *text;
  }
  return joined;
}

PyObject* fn_optimize(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(OptimizeSignature::parameters, args, nargs, kwnames);
        std::string_view sql;
        std::optional<std::string_view> dialect_name, read;
        if (!in.bound() || !in.text("sql", sql) || !in.text("dialect", dialect_name) || !in.text("read", read))
          return nullptr;
        // `read` wins over `dialect` when both are given, and the chosen one serves for parsing
        // and writing alike.
        DialectArgument dialect = resolve_dialect_argument(read ? *read : dialect_name ? *dialect_name : "generic");
        if (!dialect) return nullptr;
        // The view in `sql` stays valid without the lock because the caller holds the arguments
        // for the whole call.
        auto text = without_lock([&] { return optimize_text(sql, *dialect); });
        if (!text) return python_error_for_transpile(text.error());
        return PyUnicode_DecodeUTF8(text->data(), static_cast<Py_ssize_t>(text->size()), nullptr);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction optimize_function{fn_optimize, OptimizeSignature::doc.data()};

}  // namespace trelvane::py
