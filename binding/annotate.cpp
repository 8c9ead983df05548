// annotate_types(sql, schema=None, dialect="generic"): the statements as interchange dicts
// with the inferred types filled in.
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "args.h"
#include "call_helpers.h"
#include "errors.h"
#include "expression_object.h"
#include "functions.h"
#include "guard.h"
#include "optimizer/annotate_types.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "schema_reader.h"
#include "semantic/schema_index.h"

namespace trelvane::py {
namespace {

using AnnotateSignature = FunctionSignature<"annotate_types(sql, schema=None, dialect=\"generic\")">;

constexpr std::string_view kDocBody =
    "Parse SQL and annotate the AST with inferred type information.\n"
    "\n"
    "Returns the parsed AST (list of expression dicts) with `inferred_type`\n"
    "fields populated on value-producing nodes (columns, operators, functions,\n"
    "casts, etc.).\n"
    "\n"
    "Args:\n"
    "    sql: SQL string to parse and annotate\n"
    "    schema: Optional schema dict for column type resolution\n"
    "        (same format as `lineage_with_schema`)\n"
    "    dialect: Dialect for parsing (default: \"generic\")\n"
    "\n"
    "Returns:\n"
    "    List of annotated AST expression dicts\n"
    "\n"
    "Example:\n"
    "    >>> ast = annotate_types(\"SELECT 1 + 2.0\")\n"
    "    >>> # The 'add' node will have inferred_type set to a float type";

// Joins the signature head and kDocBody into one array during compilation. The head leaves out the
// last element of AnnotateSignature::doc, so the body follows directly after the kept text. The
// extra element in the array's size is never written and keeps the zero from the initialiser,
// which ends the text for readers of data().
constexpr auto kDoc = [] {
  constexpr std::string_view head(AnnotateSignature::doc.data(), AnnotateSignature::doc.size() - 1);
  std::array<char, head.size() + kDocBody.size() + 1> out{};
  std::size_t n = 0;
  for (char c : head) out[n++] = c;
  for (char c : kDocBody) out[n++] = c;
  return out;
}();

// Returns a new reference, or null when a step fails. An empty vector gives an empty list.
// PyList_New leaves the slots null, and a list may be destroyed in that state, so a failure
// halfway needs no cleanup beyond the Ref.
PyObject* trees_to_dicts(const std::vector<ast::ExprPtr>& trees) {
  PausedCollector paused;
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(trees.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < trees.size(); ++i) {
    PyObject* dict = expression_to_dict(*trees[i]);
    if (!dict) return raise_conversion_error();
    // The list takes over the reference to dict here, so dict must not be released separately.
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict);
  }
  return list.release();
}

PyObject* fn_annotate_types(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded(
      [&]() -> PyObject* {
        ArgumentReader in(AnnotateSignature::parameters, args, nargs, kwnames);
        // The reader leaves an output alone when its argument is absent, so the defaults are set
        // up front. The views borrow from the caller's str objects, which outlive this call.
        std::string_view sql, dialect_name = "generic";
        PyObject* schema_object = nullptr;
        // The reads must follow the order in AnnotateSignature, because a name read out of turn
        // makes the reader throw. The chain stops at the first failure.
        if (!in.bound() || !in.text("sql", sql) || !in.object("schema", schema_object) ||
            !in.text("dialect", dialect_name))
          return nullptr;
        DialectArgument dialect = resolve_dialect_argument(dialect_name);
        if (!dialect) return nullptr;
        const DialectType type = dialect->dialect_type;
        // The thread's kept index of this schema: the calls of one warehouse bring one schema.
        const semantic::SchemaIndex* index = nullptr;
        if (schema_object) {
          std::shared_ptr<const semantic::ValidationSchema> schema = read_schema_argument(schema_object);
          if (!schema) return nullptr;
          index = &semantic::shared_schema_index(std::move(schema), type);
        }
        // Generic is passed to the annotator as no dialect at all, while the parser below still
        // gets the Generic dialect.
        const std::optional<DialectType> annotation_dialect =
            type == DialectType::Generic ? std::nullopt : std::optional<DialectType>(type);
        const Dialect& parser = shared_builtin_dialect(type);
        auto trees = work_on_input(sql.size(), [&] {
          auto statements = parse_sql_with_guard(parser, sql, default_guard_options_for(type));
          // A parse error leaves in the same result object, so nothing is annotated and the error
          // is turned into a Python exception after the work is done.
          if (!statements) return statements;
          // One lookup serves all statements. Without a schema it stays empty and the annotator
          // receives a null pointer.
          std::optional<optimizer::SchemaIndexLookup> lookup;
          if (index) lookup.emplace(*index);
          for (ast::ExprPtr& statement : *statements)
            optimizer::annotate_types_in_tree(*statement, lookup ? &*lookup : nullptr, annotation_dialect);
          return statements;
        }, kLockedBeforeTreeResultBytes);
        if (!trees) return python_error_for_parse(trees.error());
        return trees_to_dicts(*trees);
      },
      nullptr);
}

}  // namespace

// The entry keeps a bare pointer to the text, which holds because kDoc has static storage.
constinit const ModuleFunction annotate_types_function{fn_annotate_types, kDoc.data()};

}  // namespace trelvane::py
