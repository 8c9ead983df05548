// diff(sql1, sql2, dialect="generic"): the edit script that turns the first statement into the
// second, as one dict per edit.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "diff/edit_script.h"

namespace trelvane::py {
namespace {

using DiffSignature = FunctionSignature<"diff(sql1, sql2, dialect=\"generic\")">;

// Through Python the dialect only governs parsing: the texts compared are written without one,
// and pairs that stayed as they were are left out.
const diff::DiffOptions kPythonDiffOptions{.text_threshold = 0.6, .match_threshold = 0.6, .dialect = std::nullopt};

// Both statements are parsed in argument order, so when neither parses the caller hears about
// `sql1`. This runs inside `without_lock`, which is why a failure travels back as a value: raising
// it here would touch the interpreter without its lock.
std::expected<std::vector<diff::DiffEdit>, SingleStatementFailure> diff_texts(std::string_view sql1,
                                                                              std::string_view sql2,
                                                                              const Dialect& dialect) {
  auto source = parse_single_statement(sql1, dialect);
  if (!source) return std::unexpected(std::move(source.error()));
  auto target = parse_single_statement(sql2, dialect);
  if (!target) return std::unexpected(std::move(target.error()));
  return diff::diff_statements(std::move(*source), std::move(*target), /*delta_only=*/true, kPythonDiffOptions);
}

// `PyDict_SetItemString` takes its own reference, so the one held by `value` is dropped on return.
// The null test comes first to keep a failed conversion away from the dict call.
bool set_node(PyObject* dict, const char* key, const ast::Expression& node) {
  Ref value = Ref::steal(expression_to_dict(node));
  return value && PyDict_SetItemString(dict, key, value.get()) == 0;
}

// {"edit_type", "expression"} and, for a pair, "source" and "target"; "expression" is the
// target node of a pair.
PyObject* edit_to_dict(const diff::DiffEdit& edit) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return nullptr;
  const std::string_view name = diff::diff_edit_name(edit.kind);
  Ref type = Ref::steal(PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size())));
  if (!type || PyDict_SetItemString(dict.get(), "edit_type", type.get()) != 0) return nullptr;
  // An edit with a source but no target shows its source here. At least one of the two must be
  // set, because the source is dereferenced without a test.
  if (!set_node(dict.get(), "expression", edit.target ? *edit.target : *edit.source)) return nullptr;
  // A one-sided edit keeps two keys and a pair ends with four, its target node being converted
  // twice: once for "expression" and once for "target".
  if (edit.source && edit.target &&
      (!set_node(dict.get(), "source", *edit.source) || !set_node(dict.get(), "target", *edit.target)))
    return nullptr;
  return dict.release();
}

PyObject* edits_to_list(const std::vector<diff::DiffEdit>& edits) {
  // The list starts at full length with null slots. Leaving early is still sound, since `Ref` then
  // frees the list and list deallocation accepts null slots.
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(edits.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    PyObject* dict = edit_to_dict(edits[i]);
    if (!dict) return raise_conversion_error();
    // The macro takes over the reference to `dict`, so there is no decref here.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict);
  }
  return list.release();
}

PyObject* fn_diff(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(DiffSignature::parameters, args, nargs, kwnames);
        std::string_view sql1, sql2, dialect_name = "generic";
        if (!in.bound() || !in.text("sql1", sql1) || !in.text("sql2", sql2) || !in.text("dialect", dialect_name))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        // The lambda captures locals by reference, which holds because the call finishes before
        // this function goes on.
        auto edits = without_lock([&] { return diff_texts(sql1, sql2, *dialect); });
        if (!edits) return raise_single_statement_failure(edits.error());
        // Lives until the return expression has been evaluated, so it spans the whole building of
        // the list.
        PausedCollector paused;
        return edits_to_list(*edits);
      },
      nullptr);
}

}  // namespace

// `constinit` demands a compile-time initial value, so this record is ready before any dynamic
// initialization runs.
constinit const ModuleFunction diff_function{fn_diff, DiffSignature::doc.data()};

}  // namespace trelvane::py
