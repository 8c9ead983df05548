// generate(ast, dialect="generic", *, pretty=False) and format_sql(sql, dialect="generic", ...).
#include <string>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "functions.h"
#include "generator/core/generate_entries.h"
#include "guard.h"

namespace trelvane::py {
namespace {

using GenerateSignature = FunctionSignature<"generate(ast, dialect=\"generic\", *, pretty=False)">;
using FormatSignature = FunctionSignature<
    "format_sql(sql, dialect=\"generic\", *, max_input_bytes=None, max_tokens=None, max_ast_nodes=None, "
    "max_set_op_chain=None)">;

// No texts give an empty list, not None.
PyObject* texts_to_list(const std::vector<std::string>& texts) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(texts.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    PyObject* s = PyUnicode_DecodeUTF8(texts[i].data(), static_cast<Py_ssize_t>(texts[i].size()), nullptr);
    // The list frees itself through `Ref` here, along with the strings already placed; list
    // deallocation accepts the slots that are still null.
    if (!s) return nullptr;
    // The macro steals the reference to `s`, so there is no decref, and it may only fill slots of
    // a new list that have not been set yet.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), s);
  }
  return list.release();
}

// Separators go only between statements: "a" and "b" give "a;\nb" with no trailing semicolon, one
// text comes back unchanged, and none give the empty string.
std::string join_statements(const std::vector<std::string>& texts) {
  std::size_t size = 0;
  // Two bytes per text cover the separator. Texts of 10, 20 and 30 bytes reserve 66 and use 64, so
  // the appends below never reallocate.
  for (const std::string& text : texts) size += text.size() + 2;
  std::string joined;
  joined.reserve(size);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += ";\n";
    joined += texts[i];
  }
  return joined;
}

// Works in three phases: arguments and trees are read with the lock held, SQL is written without
// it, and the result list is built once it is back. One failing tree fails the whole call, and the
// texts already written are discarded.
PyObject* fn_generate(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(GenerateSignature::parameters, args, nargs, kwnames);
        PyObject* ast = nullptr;
        std::string_view dialect_name = "generic";
        bool pretty = false;
        if (!in.bound() || !in.object("ast", ast) || !in.text("dialect", dialect_name) || !in.flag("pretty", pretty))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        // Reads Python objects, so it has to finish before the lock is released; from here on the
        // loop needs only the C++ trees.
        std::optional<std::vector<SharedTree>> trees = decode_ast_argument(ast);
        if (!trees) return nullptr;
        auto texts = without_lock([&]() -> Result<std::vector<std::string>> {
          std::vector<std::string> out;
          out.reserve(trees->size());
          // Taken by reference so that the assignment at the end of the body resets the vector's
          // own pointer, not a copy.
          for (SharedTree& tree : *trees) {
            auto text = pretty ? generate_pretty(*dialect, *tree) : generate_with_dialect(*dialect, *tree);
            if (!text) {
              // Clearing the vector ends the life of `tree` and the loop's iterators, so the
              // return must follow directly. The error is held in `text`, apart from the trees,
              // and survives.
              trees->clear();  // the trees read from dicts are freed here too
              return std::unexpected(std::move(text.error()));
            }
            out.push_back(std::move(*text));
            tree = nullptr;  // each tree is dropped once written
          }
          return out;
        });
        if (!texts) return python_error_for_generate(texts.error());
        return texts_to_list(*texts);
      },
      nullptr);
}

// Unlike generate(), which returns a list with one text per tree, this returns a single str
// holding all the statements.
PyObject* fn_format_sql(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(FormatSignature::parameters, args, nargs, kwnames);
        std::string_view sql, dialect_name = "generic";
        // Left empty when not given, so that the defaults can be filled in at one place below. An
        // explicit 0 is a value, not an absence, and is passed on as 0.
        std::optional<std::uint64_t> max_input_bytes, max_tokens, max_ast_nodes, max_set_op_chain;
        if (!in.bound() || !in.text("sql", sql) || !in.text("dialect", dialect_name) ||
            !in.count("max_input_bytes", max_input_bytes) || !in.count("max_tokens", max_tokens) ||
            !in.count("max_ast_nodes", max_ast_nodes) || !in.count("max_set_op_chain", max_set_op_chain))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        // None takes the default: a format limit cannot be switched off.
        const FormatGuardOptions limits{max_input_bytes.value_or(16777216), max_tokens.value_or(1000000),
                                        max_ast_nodes.value_or(1000000), max_set_op_chain.value_or(256)};
        // The statements are joined (and their texts freed) while the lock is away.
        auto joined = without_lock([&]() -> Result<std::string> {
          // `sql` is a view of text owned by the caller's argument, which stays alive for the
          // whole call, so it can be read here without the lock.
          auto texts = format_sql_text(sql, *dialect, limits);
          if (!texts) return std::unexpected(std::move(texts.error()));
          return join_statements(*texts);
        });
        // The error travels out of the lambda as a value and is turned into an exception only now
        // that the lock is held again.
        if (!joined) return python_error_for_transpile(joined.error());
        return PyUnicode_DecodeUTF8(joined->data(), static_cast<Py_ssize_t>(joined->size()), nullptr);
      },
      nullptr);
}

}  // namespace

constinit const ModuleFunction generate_function{fn_generate, GenerateSignature::doc.data()};
constinit const ModuleFunction format_sql_function{fn_format_sql, FormatSignature::doc.data()};

}  // namespace trelvane::py
